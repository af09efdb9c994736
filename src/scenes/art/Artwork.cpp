// Painting and caching of the interface's shared artwork.
#include "scenes/art/Artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "platform/Log.h"
#include "scenes/art/Picture.h"

namespace tt::art {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

constexpr int kMaxSide = 2048;
constexpr float kPi = 3.14159265f;

enum class Kind { button, panel, banner, meterFrame, meterFill, icon };

uint32_t packed(Color c) {
  const auto byte = [](float v) {
    return static_cast<uint32_t>(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

using Key = std::tuple<Kind, int, int, int, uint32_t>;

// Every painted picture of the run, by what it was asked for with.
struct Cache {
  std::mutex mutex;
  std::map<Key, std::shared_ptr<const engine::Texture>> textures;
};
Cache& cache() {
  static Cache c;
  return c;
}

// Paints on the first request of a key; later requests share the texture.
template <class Painter>
std::shared_ptr<const engine::Texture> cached(const Key& key, Painter&& painter) {
  Cache& c = cache();
  const std::lock_guard<std::mutex> lock(c.mutex);
  auto& slot = c.textures[key];
  if (!slot) slot = painter();
  return slot;
}

int side(int pixels, const char* what) {
  if (pixels >= 1 && pixels <= kMaxSide) return pixels;
  engine::logError(std::string("artwork: ") + what + " of " + std::to_string(pixels) +
                   " pixels is outside 1.." + std::to_string(kMaxSide) + "; clamped");
  return std::clamp(pixels, 1, kMaxSide);
}

// Towards white or black by the share t, keeping the opacity.
Color lighter(Color c, float t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
Color darker(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

std::string sizeName(const char* what, int w, int h) {
  return std::string(what) + " " + std::to_string(w) + "x" + std::to_string(h);
}

// Pictures whose columns are all alike between their rounded ends are painted narrow and drawn
// stretched: the ends (the corner radius and a few pixels more) at each side, and a few alike
// columns between them that stretch to the full width. A picture not much wider than its ends
// is painted whole.
constexpr int kMiddleColumns = 4;

int endColumns(float radius) { return static_cast<int>(std::ceil(radius)) + 4; }

int paintedWidth(int w, int ends) { return std::min(w, 2 * ends + kMiddleColumns); }

std::shared_ptr<const engine::Texture> finish(const Picture& p, int w, int ends, std::string name) {
  auto t = p.toTexture(std::move(name));
  if (p.width() < w) t->sliceLeft = t->sliceRight = ends;
  return t;
}

std::shared_ptr<const engine::Texture> paintButton(int w, int h, Color colour) {
  const float fh = static_cast<float>(h);
  const float radius = std::min(fh * 0.3f, 18.0f);
  const int ends = endColumns(radius);
  Picture p(paintedWidth(w, ends), h);
  const float fw = static_cast<float>(p.width());
  const float lip = std::max(2.0f, std::round(fh * 0.1f));
  const Rect face{0, 0, fw, fh - lip};
  p.fillRoundedRect({0, 0, fw, fh}, radius, darker(colour, 0.45f));
  p.fillRoundedRect(face, radius, lighter(colour, 0.22f), darker(colour, 0.08f));
  // A soft sheen over the upper half, and a rim a little darker than the face.
  p.fillRoundedRect({2, 2, fw - 4, 0.45f * face.height}, std::max(0.0f, radius - 2),
                    {1, 1, 1, 0.16f}, {1, 1, 1, 0.02f});
  p.strokeRoundedRect(face, radius, std::max(1.0f, fh / 30),
                      withAlpha(darker(colour, 0.35f), 0.9f));
  return finish(p, w, ends, sizeName("button", w, h));
}

std::shared_ptr<const engine::Texture> paintPanel(int w, int h) {
  const float fh = static_cast<float>(h);
  const float radius = std::clamp(std::min(static_cast<float>(w), fh) * 0.08f, 6.0f, 20.0f);
  const int ends = endColumns(radius);
  Picture p(paintedWidth(w, ends), h);
  const float fw = static_cast<float>(p.width());
  const Rect all{0, 0, fw, fh};
  p.fillRoundedRect(all, radius, lighter(palette::panel, 0.06f), darker(palette::panel, 0.25f));
  p.strokeRoundedRect(all, radius, 2, palette::edge);
  // A faint inner line gives the card an edge of some thickness.
  p.strokeRoundedRect({3, 3, fw - 6, fh - 6}, std::max(0.0f, radius - 3), 1, {1, 1, 1, 0.07f});
  return finish(p, w, ends, sizeName("panel", w, h));
}

std::shared_ptr<const engine::Texture> paintBanner(int w, int h, Color colour) {
  const float fh = static_cast<float>(h);
  const float radius = fh / 2;
  const int ends = endColumns(radius);
  Picture p(paintedWidth(w, ends), h);
  const float fw = static_cast<float>(p.width());
  const Rect all{0, 0, fw, fh};
  const float rim = std::max(1.5f, fh / 24);
  p.fillRoundedRect(all, radius, lighter(colour, 0.15f), darker(colour, 0.3f));
  p.fillRoundedRect({rim, rim, fw - 2 * rim, 0.42f * fh}, radius - rim, {1, 1, 1, 0.18f},
                    {1, 1, 1, 0.03f});
  p.strokeRoundedRect(all, radius, rim, palette::gold);
  const float in = 2.5f * rim;
  p.strokeRoundedRect({in, in, fw - 2 * in, fh - 2 * in}, radius - in, 1, {1, 1, 1, 0.3f});
  return finish(p, w, ends, sizeName("banner", w, h));
}

std::shared_ptr<const engine::Texture> paintMeterFrame(int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  Picture p(w, h);
  const Rect all{0, 0, fw, fh};
  p.fillRoundedRect(all, fh / 2, {0, 0, 0, 0.6f}, {0.05f, 0.08f, 0.16f, 0.5f});
  p.strokeRoundedRect(all, fh / 2, 1.5f, withAlpha(palette::edge, 0.75f));
  return p.toTexture(sizeName("spin meter frame", w, h));
}

std::shared_ptr<const engine::Texture> paintMeterFill(int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  Picture p(w, h);
  p.fillRoundedRect({0, 0, fw, fh}, fh / 2, palette::meterLow, palette::meterHigh);
  p.fillRoundedRect({1, 1, fw - 2, 0.4f * fh}, 0.2f * fh, {1, 1, 1, 0.45f}, {1, 1, 1, 0.1f});
  return p.toTexture(sizeName("spin meter fill", w, h));
}

// An icon's shapes on a unit square scaled to the picture, shifted by a few pixels for the
// shadow pass.
class Glyph {
 public:
  Glyph(Picture& p, float size, Color c, Vec2 shift) : p_(p), s_(size), c_(c), shift_(shift) {}

  Vec2 at(float x, float y) const { return Vec2{x, y} * s_ + shift_; }
  Rect rect(float x, float y, float w, float h) const {
    return {x * s_ + shift_.x, y * s_ + shift_.y, w * s_, h * s_};
  }
  float len(float v) const { return v * s_; }

  void roundedRect(float x, float y, float w, float h, float r) {
    p_.fillRoundedRect(rect(x, y, w, h), len(r), c_);
  }
  void polygon(std::initializer_list<Vec2> unitPoints) {
    Vec2 points[16];
    size_t n = 0;
    for (Vec2 u : unitPoints) points[n++] = at(u.x, u.y);
    p_.fillPolygon(std::span<const Vec2>(points, n), c_);
  }
  void line(float x0, float y0, float x1, float y1, float w) {
    p_.fillLine(at(x0, y0), at(x1, y1), len(w), c_);
  }
  void circle(float x, float y, float r) { p_.fillCircle(at(x, y), len(r), c_); }
  void arc(float x, float y, float r, float w, float from, float to) {
    p_.strokeArc(at(x, y), len(r), len(w), from, to, c_);
  }
  void frame(float x, float y, float w, float h, float r, float lineWidth) {
    p_.strokeRoundedRect(rect(x, y, w, h), len(r), len(lineWidth), c_);
  }
  void star(float x, float y, float outer, float inner) {
    p_.fillStar(at(x, y), len(outer), len(inner), 5, 0, c_);
  }
  // Shapes painted inside cut holes instead.
  template <class Shapes>
  void erase(Shapes&& shapes) {
    p_.setBlend(Picture::Blend::Erase);
    const Color keep = c_;
    c_ = {0, 0, 0, 1};
    shapes();
    c_ = keep;
    p_.setBlend(Picture::Blend::Over);
  }

 private:
  Picture& p_;
  float s_;
  Color c_;
  Vec2 shift_;
};

// A slash from the top left to the bottom right, with a gap cut round it.
void slash(Glyph& g) {
  g.erase([&] { g.line(0.12f, 0.12f, 0.88f, 0.88f, 0.2f); });
  g.line(0.14f, 0.14f, 0.86f, 0.86f, 0.08f);
}

void speaker(Glyph& g) {
  g.polygon(
      {{0.1f, 0.38f}, {0.27f, 0.38f}, {0.47f, 0.2f}, {0.47f, 0.8f}, {0.27f, 0.62f}, {0.1f, 0.62f}});
}

void phone(Glyph& g) {
  g.frame(0.34f, 0.16f, 0.32f, 0.68f, 0.07f, 0.07f);
  g.circle(0.5f, 0.73f, 0.035f);
  for (float side : {-1.0f, 1.0f}) {
    g.line(0.5f + side * 0.28f, 0.36f, 0.5f + side * 0.28f, 0.64f, 0.06f);
    g.line(0.5f + side * 0.4f, 0.42f, 0.5f + side * 0.4f, 0.58f, 0.06f);
  }
}

void camera(Glyph& g) {
  g.roundedRect(0.34f, 0.2f, 0.3f, 0.16f, 0.04f);
  g.roundedRect(0.1f, 0.3f, 0.8f, 0.52f, 0.09f);
  g.erase([&] { g.circle(0.5f, 0.56f, 0.17f); });
  g.circle(0.5f, 0.56f, 0.1f);
}

void paintGlyph(Glyph& g, Icon which) {
  switch (which) {
    case Icon::pause:
      g.roundedRect(0.27f, 0.2f, 0.15f, 0.6f, 0.04f);
      g.roundedRect(0.58f, 0.2f, 0.15f, 0.6f, 0.04f);
      break;
    case Icon::play:
      g.polygon({{0.3f, 0.18f}, {0.82f, 0.5f}, {0.3f, 0.82f}});
      break;
    case Icon::lock:
      g.arc(0.5f, 0.45f, 0.18f, 0.09f, -90, 90);
      g.line(0.32f, 0.45f, 0.32f, 0.52f, 0.09f);
      g.line(0.68f, 0.45f, 0.68f, 0.52f, 0.09f);
      g.roundedRect(0.2f, 0.45f, 0.6f, 0.43f, 0.08f);
      g.erase([&] {
        g.circle(0.5f, 0.61f, 0.065f);
        g.polygon({{0.47f, 0.63f}, {0.53f, 0.63f}, {0.555f, 0.77f}, {0.445f, 0.77f}});
      });
      break;
    case Icon::home:
      g.polygon({{0.5f, 0.13f},
                 {0.91f, 0.5f},
                 {0.78f, 0.5f},
                 {0.78f, 0.86f},
                 {0.59f, 0.86f},
                 {0.59f, 0.63f},
                 {0.41f, 0.63f},
                 {0.41f, 0.86f},
                 {0.22f, 0.86f},
                 {0.22f, 0.5f},
                 {0.09f, 0.5f}});
      break;
    case Icon::retry: {
      constexpr float kEnd = 315;
      g.arc(0.5f, 0.53f, 0.27f, 0.11f, 45, kEnd);
      // The arrow head at the end of the arc, pointing on round it (clockwise).
      const float a = kEnd * kPi / 180;
      const Vec2 c{0.5f, 0.53f}, out{std::sin(a), -std::cos(a)}, on{std::cos(a), std::sin(a)};
      const Vec2 end = c + out * 0.27f;
      const Vec2 tip = end + on * 0.17f, b0 = end + out * 0.16f, b1 = end - out * 0.16f;
      g.polygon({{tip.x, tip.y}, {b0.x, b0.y}, {b1.x, b1.y}});
      break;
    }
    case Icon::next:
      g.polygon({{0.22f, 0.2f}, {0.66f, 0.5f}, {0.22f, 0.8f}});
      g.roundedRect(0.67f, 0.2f, 0.12f, 0.6f, 0.03f);
      break;
    case Icon::back:
      g.polygon({{0.12f, 0.5f},
                 {0.46f, 0.18f},
                 {0.46f, 0.38f},
                 {0.88f, 0.38f},
                 {0.88f, 0.62f},
                 {0.46f, 0.62f},
                 {0.46f, 0.82f}});
      break;
    case Icon::star:
      g.star(0.5f, 0.54f, 0.46f, 0.2f);
      break;
    case Icon::check:
      g.polygon({{0.12f, 0.52f},
                 {0.24f, 0.4f},
                 {0.41f, 0.57f},
                 {0.76f, 0.22f},
                 {0.88f, 0.34f},
                 {0.41f, 0.81f}});
      break;
    case Icon::soundOn:
      speaker(g);
      g.arc(0.5f, 0.5f, 0.14f, 0.07f, 45, 135);
      g.arc(0.5f, 0.5f, 0.29f, 0.07f, 40, 140);
      break;
    case Icon::soundOff:
      speaker(g);
      g.line(0.6f, 0.38f, 0.84f, 0.62f, 0.08f);
      g.line(0.6f, 0.62f, 0.84f, 0.38f, 0.08f);
      break;
    case Icon::vibrateOn:
      phone(g);
      break;
    case Icon::vibrateOff:
      phone(g);
      slash(g);
      break;
    case Icon::cameraOn:
      camera(g);
      break;
    case Icon::cameraOff:
      camera(g);
      slash(g);
      break;
  }
}

std::shared_ptr<const engine::Texture> paintIcon(Icon which, int size, Color colour) {
  const float s = static_cast<float>(size);
  Picture p(size, size);
  // The glyph a little smaller than the square, so the shadow below it stays inside.
  const float inner = s * 0.92f;
  const Vec2 origin{0.04f * s, 0.02f * s};
  Glyph shadow(p, inner, {0, 0, 0, 0.3f * std::clamp(colour.a, 0.0f, 1.0f)},
               origin + Vec2{0, 0.04f * s});
  paintGlyph(shadow, which);
  Glyph glyph(p, inner, colour, origin);
  paintGlyph(glyph, which);
  return p.toTexture(std::string("icon ") + toString(which) + " " + std::to_string(size));
}

}  // namespace

const char* toString(Icon icon) {
  switch (icon) {
    case Icon::pause:
      return "pause";
    case Icon::play:
      return "play";
    case Icon::lock:
      return "lock";
    case Icon::home:
      return "home";
    case Icon::retry:
      return "retry";
    case Icon::next:
      return "next";
    case Icon::back:
      return "back";
    case Icon::star:
      return "star";
    case Icon::check:
      return "check";
    case Icon::soundOn:
      return "soundOn";
    case Icon::soundOff:
      return "soundOff";
    case Icon::vibrateOn:
      return "vibrateOn";
    case Icon::vibrateOff:
      return "vibrateOff";
    case Icon::cameraOn:
      return "cameraOn";
    case Icon::cameraOff:
      return "cameraOff";
  }
  return "unknown";
}

size_t Artwork::paintedCount() {
  Cache& c = cache();
  const std::lock_guard<std::mutex> lock(c.mutex);
  return c.textures.size();
}

std::shared_ptr<const engine::Texture> Artwork::button(int width, int height, Color colour) {
  const int w = side(width, "button width"), h = side(height, "button height");
  return cached({Kind::button, w, h, 0, packed(colour)}, [&] { return paintButton(w, h, colour); });
}

std::shared_ptr<const engine::Texture> Artwork::panel(int width, int height) {
  const int w = side(width, "panel width"), h = side(height, "panel height");
  return cached({Kind::panel, w, h, 0, 0}, [&] { return paintPanel(w, h); });
}

std::shared_ptr<const engine::Texture> Artwork::banner(int width, int height, Color colour) {
  const int w = side(width, "banner width"), h = side(height, "banner height");
  return cached({Kind::banner, w, h, 0, packed(colour)}, [&] { return paintBanner(w, h, colour); });
}

std::shared_ptr<const engine::Texture> Artwork::spinMeterFrame(int width, int height) {
  const int w = side(width, "spin meter width"), h = side(height, "spin meter height");
  return cached({Kind::meterFrame, w, h, 0, 0}, [&] { return paintMeterFrame(w, h); });
}

std::shared_ptr<const engine::Texture> Artwork::spinMeterFill(int width, int height) {
  const int w = side(width, "spin meter width"), h = side(height, "spin meter height");
  return cached({Kind::meterFill, w, h, 0, 0}, [&] { return paintMeterFill(w, h); });
}

std::shared_ptr<const engine::Texture> Artwork::icon(Icon which, int size, Color colour) {
  const int s = side(size, "icon size");
  return cached({Kind::icon, s, s, static_cast<int>(which), packed(colour)},
                [&] { return paintIcon(which, s, colour); });
}

}  // namespace tt::art
