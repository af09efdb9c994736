// Painting of the generated pictures: a shape becomes closed outlines, the outlines become the
// exact area each pixel has inside them (a signed-area accumulation rasterizer), and that
// coverage blends the shape's colour into the pixels.
#include "scenes/art/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace tt::art {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;
// The widest gap allowed between a circle and the polygon that stands for it, in pixels.
constexpr float kArcError = 0.02f;
constexpr int kMaxSide = 4096;
// Shapes reaching beyond this are refused: nothing sensible lies there, and the arithmetic of
// the rasterizer stays well inside float precision.
constexpr float kFarAway = 1.0e6f;

// A colour channel brought into 0..1; NaN becomes 0.
float unit(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

Color sanitized(Color c) { return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)}; }

uint8_t toByte(float v) { return static_cast<uint8_t>(unit(v) * 255.0f + 0.5f); }

// Closed outlines; one running the other way round inside another cuts a hole in it.
class Outline {
 public:
  void begin() { starts_.push_back(points_.size()); }
  void add(Vec2 p) { points_.push_back(p); }
  // Points on a circle from angle a0 to a1 (radians, 0 straight up, growing clockwise on the
  // screen); a1 below a0 runs the other way. Both ends included.
  void arc(Vec2 c, float r, float a0, float a1) {
    const float full = std::ceil(kPi * std::sqrt(std::max(r, 0.0f) / (2.0f * kArcError)));
    const float steps = std::clamp(full * std::abs(a1 - a0) / (2.0f * kPi), 1.0f, 1024.0f);
    const int n = static_cast<int>(std::ceil(steps));
    // The corners between the ends stand a little outside the circle, so that the chords
    // enclose the circle's area; the ends stay on it, where straight edges may join.
    const float step = std::abs(a1 - a0) / static_cast<float>(n);
    const float reach = step > 1e-4f ? r * std::sqrt(step / std::sin(step)) : r;
    for (int i = 0; i <= n; ++i) {
      const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
      const float d = i == 0 || i == n ? r : reach;
      add({c.x + d * std::sin(a), c.y - d * std::cos(a)});
    }
  }
  void reverseLast() {
    std::reverse(points_.begin() + static_cast<std::ptrdiff_t>(starts_.back()), points_.end());
  }

  size_t contours() const { return starts_.size(); }
  size_t begin(size_t k) const { return starts_[k]; }
  size_t end(size_t k) const { return k + 1 < starts_.size() ? starts_[k + 1] : points_.size(); }
  Vec2 point(size_t i) const { return points_[i]; }
  bool empty() const { return points_.empty(); }

  // The smallest rect around every point; false when a point is not a usable number.
  bool bounds(Vec2& lo, Vec2& hi) const {
    lo = hi = points_.front();
    for (const Vec2& p : points_) {
      if (!(std::abs(p.x) <= kFarAway && std::abs(p.y) <= kFarAway)) return false;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return true;
  }

 private:
  std::vector<Vec2> points_;
  std::vector<size_t> starts_;
};

void addRect(Outline& o, Rect r) {
  o.begin();
  o.add({r.x, r.y});
  o.add({r.x + r.width, r.y});
  o.add({r.x + r.width, r.y + r.height});
  o.add({r.x, r.y + r.height});
}

void addRoundedRect(Outline& o, Rect r, float radius) {
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
  if (!(radius >= 0.05f)) {
    addRect(o, r);
    return;
  }
  const float left = r.x + radius, right = r.x + r.width - radius;
  const float top = r.y + radius, bottom = r.y + r.height - radius;
  o.begin();
  o.arc({right, top}, radius, 0.0f, 0.5f * kPi);
  o.arc({right, bottom}, radius, 0.5f * kPi, kPi);
  o.arc({left, bottom}, radius, kPi, 1.5f * kPi);
  o.arc({left, top}, radius, 1.5f * kPi, 2.0f * kPi);
}

void addCircle(Outline& o, Vec2 c, float r) {
  o.begin();
  o.arc(c, r, 0.0f, 2.0f * kPi);
}

// The exact coverage of a window of the picture by outlines. Each edge adds, to the cells of
// the rows it crosses, the signed area it sweeps towards the right; summing a row from the left
// then gives each pixel's covered area (font-rs's accumulation method).
class Coverage {
 public:
  // False when the outlines leave nothing of the picture to paint.
  bool build(const Outline& o, int pictureWidth, int pictureHeight) {
    if (o.empty()) return false;
    Vec2 lo, hi;
    if (!o.bounds(lo, hi)) return false;
    const float w = static_cast<float>(pictureWidth), h = static_cast<float>(pictureHeight);
    x0_ = static_cast<int>(std::clamp(std::floor(lo.x), 0.0f, w));
    y0_ = static_cast<int>(std::clamp(std::floor(lo.y), 0.0f, h));
    w_ = static_cast<int>(std::clamp(std::ceil(hi.x), 0.0f, w)) - x0_;
    h_ = static_cast<int>(std::clamp(std::ceil(hi.y), 0.0f, h)) - y0_;
    if (w_ <= 0 || h_ <= 0) return false;
    stride_ = w_ + 2;
    cells_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(h_), 0.0f);
    const Vec2 origin{static_cast<float>(x0_), static_cast<float>(y0_)};
    for (size_t k = 0; k < o.contours(); ++k) {
      const size_t first = o.begin(k), last = o.end(k);
      if (last - first < 2) continue;
      for (size_t i = first; i < last; ++i) {
        const size_t j = i + 1 < last ? i + 1 : first;
        addEdge(o.point(i) - origin, o.point(j) - origin);
      }
    }
    return true;
  }

  int left() const { return x0_; }
  int top() const { return y0_; }
  int width() const { return w_; }
  int height() const { return h_; }
  // A row's cells: summed from the left they give each pixel's signed covered area.
  const float* row(int y) const {
    return &cells_[static_cast<size_t>(y) * static_cast<size_t>(stride_)];
  }

 private:
  // An edge in window coordinates. Beyond the window's left or right side it is laid along
  // that side: what lies right of it is covered the same, and nothing is lost to the clip.
  void addEdge(Vec2 a, Vec2 b) {
    if (a.y == b.y) return;
    const float right = static_cast<float>(w_);
    float cuts[2];
    int n = 0;
    for (float side : {0.0f, right}) {
      if ((a.x - side) * (b.x - side) < 0.0f) cuts[n++] = (side - a.x) / (b.x - a.x);
    }
    if (n == 2 && cuts[0] > cuts[1]) std::swap(cuts[0], cuts[1]);
    const auto inside = [right](Vec2 p) { return Vec2{std::clamp(p.x, 0.0f, right), p.y}; };
    Vec2 from = a;
    for (int i = 0; i < n; ++i) {
      const Vec2 at = a + (b - a) * cuts[i];
      accumulate(inside(from), inside(at));
      from = at;
    }
    accumulate(inside(from), inside(b));
  }

  void accumulate(Vec2 p0, Vec2 p1) {
    if (p0.y == p1.y) return;
    float dir = 1.0f;
    if (p0.y > p1.y) {
      std::swap(p0, p1);
      dir = -1.0f;
    }
    const float right = static_cast<float>(w_), bottom = static_cast<float>(h_);
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    const int yStart = static_cast<int>(std::clamp(std::floor(p0.y), 0.0f, bottom));
    const int yEnd = static_cast<int>(std::clamp(std::ceil(p1.y), 0.0f, bottom));
    float x = p0.x + (std::max(p0.y, static_cast<float>(yStart)) - p0.y) * dxdy;
    for (int y = yStart; y < yEnd; ++y) {
      const float dy =
          std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
      const float xNext = x + dxdy * dy;
      const float d = dy * dir;
      // Rounding may carry an end a hair outside the window.
      const float xa = std::clamp(std::min(x, xNext), 0.0f, right);
      const float xb = std::clamp(std::max(x, xNext), 0.0f, right);
      float* row = &cells_[static_cast<size_t>(y) * static_cast<size_t>(stride_)];
      const float xaFloor = std::floor(xa);
      const int x0i = static_cast<int>(xaFloor);
      const int x1i = static_cast<int>(std::ceil(xb));
      if (x1i <= x0i + 1) {
        // Within one cell: the share right of the edge's mean x goes to the next cell.
        const float xm = 0.5f * (xa + xb) - xaFloor;
        row[x0i] += d - d * xm;
        row[x0i + 1] += d * xm;
      } else {
        const float s = 1.0f / (xb - xa);
        const float x0f = xa - xaFloor;
        const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
        const float x1f = xb - static_cast<float>(x1i) + 1.0f;
        const float am = 0.5f * s * x1f * x1f;
        row[x0i] += d * a0;
        if (x1i == x0i + 2) {
          row[x0i + 1] += d * (1.0f - a0 - am);
        } else {
          const float a1 = s * (1.5f - x0f);
          row[x0i + 1] += d * (a1 - a0);
          for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
          const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
          row[x1i - 1] += d * (1.0f - a2 - am);
        }
        row[x1i] += d * am;
      }
      x = xNext;
    }
  }

  int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0, stride_ = 0;
  // Kept from one shape to the next, so painting many shapes does not keep asking for memory.
  static thread_local std::vector<float> cells_;
};

// A colour ready for blending: its channels in 0..1 and as bytes.
struct Ink {
  Color c;
  uint8_t bytes[4];
  explicit Ink(Color colour = {0, 0, 0, 0})
      : c(colour), bytes{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)} {}
};

thread_local std::vector<float> Coverage::cells_;

// Straight-alpha "source over" of the ink at the given coverage, or the cut of Erase. Over an
// empty or an opaque pixel (nearly all of them) it needs no division.
[[gnu::always_inline]] inline void blendPixel(uint8_t* d, const Ink& ink, float coverage,
                                              Picture::Blend blend) {
  const float sa = ink.c.a * coverage;
  const int a = static_cast<int>(sa * 255.0f + 0.5f);
  if (a <= 0) return;
  if (blend == Picture::Blend::Erase) {
    d[3] = static_cast<uint8_t>((d[3] * (255 - a) + 127) / 255);
    return;
  }
  if (a >= 255 || d[3] == 0) {
    std::copy_n(ink.bytes, 3, d);
    d[3] = static_cast<uint8_t>(a);
    return;
  }
  if (d[3] == 255) {
    for (int i = 0; i < 3; ++i)
      d[i] = static_cast<uint8_t>((ink.bytes[i] * a + d[i] * (255 - a) + 127) / 255);
    return;
  }
  const Color& c = ink.c;
  const float da = static_cast<float>(d[3]) * (1.0f / 255.0f);
  const float oa = sa + da * (1.0f - sa);
  const float inv = 1.0f / oa;
  const float kd = (1.0f - sa) * da * (1.0f / 255.0f);
  d[0] = toByte((c.r * sa + static_cast<float>(d[0]) * kd) * inv);
  d[1] = toByte((c.g * sa + static_cast<float>(d[1]) * kd) * inv);
  d[2] = toByte((c.b * sa + static_cast<float>(d[2]) * kd) * inv);
  d[3] = toByte(oa);
}

// Two colours mixed as premultiplied ones, so a fade towards transparent keeps its hue.
Color mix(const Color& a, const Color& b, float t) {
  const float alpha = a.a + (b.a - a.a) * t;
  if (alpha <= 0.0f) return {0, 0, 0, 0};
  const auto channel = [&](float ca, float cb) {
    return (ca * a.a + (cb * b.a - ca * a.a) * t) / alpha;
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), alpha};
}

// Whether eight cells are all zero (of either sign).
bool blank(const float* cells) {
  uint32_t bits[8];
  std::memcpy(bits, cells, sizeof bits);
  uint32_t any = 0;
  for (uint32_t b : bits) any |= b;
  return (any & 0x7fffffffu) == 0;
}

// shade(y) gives the colour of a pixel row.
template <class Shade>
void paint(engine::Texture& t, const Outline& o, Picture::Blend blend, Shade&& shade) {
  Coverage coverage;
  if (!coverage.build(o, t.width, t.height)) return;
  const size_t stride = static_cast<size_t>(t.width) * 4;
  const int n = coverage.width();
  constexpr float kNothing = 0.5f / 255.0f;
  for (int y = 0; y < coverage.height(); ++y) {
    const int py = coverage.top() + y;
    const Ink ink(shade(py));
    const float* cells = coverage.row(y);
    uint8_t* px =
        &t.rgba[static_cast<size_t>(py) * stride + static_cast<size_t>(coverage.left()) * 4];
    float sum = 0.0f;
    int x = 0;
    while (x < n) {
      // Away from the edges the coverage stays as it is: whole runs of pixels at once.
      if (x + 8 <= n && blank(cells + x)) {
        const float c = std::min(1.0f, std::abs(sum));
        if (c > kNothing) {
          for (int k = 0; k < 8; ++k) blendPixel(px + 4 * k, ink, c, blend);
        }
        x += 8;
        px += 32;
        continue;
      }
      sum += cells[x];
      const float c = std::min(1.0f, std::abs(sum));
      if (c > kNothing) blendPixel(px, ink, c, blend);
      ++x;
      px += 4;
    }
  }
}

void paintSolid(engine::Texture& t, const Outline& o, Picture::Blend blend, Color c) {
  c = sanitized(c);
  if (c.a <= 0.0f) return;
  paint(t, o, blend, [c](int) { return c; });
}

// A vertical blend over the rows from top to top + height, evaluated at pixel centres.
void paintVertical(engine::Texture& t, const Outline& o, Picture::Blend blend, float top,
                   float height, Color from, Color to) {
  from = sanitized(from);
  to = sanitized(to);
  paint(t, o, blend, [=](int y) {
    const float f = height > 0.0f ? (static_cast<float>(y) + 0.5f - top) / height : 0.0f;
    return mix(from, to, std::clamp(f, 0.0f, 1.0f));
  });
}

bool usable(Rect r) { return r.width > 0.0f && r.height > 0.0f; }

}  // namespace

Picture::Picture(int width, int height, engine::Color background) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
    engine::logError("picture: size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is outside 0.." + std::to_string(kMaxSide) + "; clamped");
  }
  texture_.width = std::clamp(width, 0, kMaxSide);
  texture_.height = std::clamp(height, 0, kMaxSide);
  texture_.rgba.resize(static_cast<size_t>(texture_.width) * static_cast<size_t>(texture_.height) *
                       4);
  const Color b = sanitized(background);
  const uint8_t px[4] = {toByte(b.r), toByte(b.g), toByte(b.b), toByte(b.a)};
  for (size_t i = 0; i < texture_.rgba.size(); i += 4) std::copy_n(px, 4, &texture_.rgba[i]);
}

int Picture::width() const { return texture_.width; }
int Picture::height() const { return texture_.height; }

void Picture::fillRect(Rect r, Color c) {
  if (!usable(r)) return;
  Outline o;
  addRect(o, r);
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillRoundedRect(Rect r, float radius, Color c) {
  if (!usable(r)) return;
  Outline o;
  addRoundedRect(o, r, radius);
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillRoundedRect(Rect r, float radius, Color top, Color bottom) {
  if (!usable(r)) return;
  Outline o;
  addRoundedRect(o, r, radius);
  paintVertical(texture_, o, blend_, r.y, r.height, top, bottom);
}

void Picture::strokeRoundedRect(Rect r, float radius, float lineWidth, Color c) {
  if (!usable(r) || !(lineWidth > 0.0f)) return;
  // The inner edge follows the outer one, also where the corners had to be made smaller.
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
  Outline o;
  addRoundedRect(o, r, radius);
  const Rect inner{r.x + lineWidth, r.y + lineWidth, r.width - 2 * lineWidth,
                   r.height - 2 * lineWidth};
  if (usable(inner)) {
    addRoundedRect(o, inner, radius - lineWidth);
    o.reverseLast();
  }
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillCircle(Vec2 centre, float radius, Color c) {
  if (!(radius > 0.0f)) return;
  Outline o;
  addCircle(o, centre, radius);
  paintSolid(texture_, o, blend_, c);
}

void Picture::strokeCircle(Vec2 centre, float radius, float lineWidth, Color c) {
  if (!(lineWidth > 0.0f) || !(radius + 0.5f * lineWidth > 0.0f)) return;
  Outline o;
  addCircle(o, centre, radius + 0.5f * lineWidth);
  if (radius - 0.5f * lineWidth > 0.0f) {
    addCircle(o, centre, radius - 0.5f * lineWidth);
    o.reverseLast();
  }
  paintSolid(texture_, o, blend_, c);
}

void Picture::strokeArc(Vec2 centre, float radius, float lineWidth, float fromDegrees,
                        float toDegrees, Color c) {
  if (!(toDegrees > fromDegrees)) return;
  if (toDegrees - fromDegrees >= 360.0f) {
    strokeCircle(centre, radius, lineWidth, c);
    return;
  }
  const float outer = radius + 0.5f * lineWidth, inner = std::max(0.0f, radius - 0.5f * lineWidth);
  if (!(lineWidth > 0.0f) || !(outer > 0.0f)) return;
  Outline o;
  o.begin();
  o.arc(centre, outer, fromDegrees * kDegrees, toDegrees * kDegrees);
  o.arc(centre, inner, toDegrees * kDegrees, fromDegrees * kDegrees);
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillPolygon(std::span<const Vec2> points, Color c) {
  if (points.size() < 3) return;
  Outline o;
  o.begin();
  for (const Vec2& p : points) o.add(p);
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillStar(Vec2 centre, float outerRadius, float innerRadius, int points,
                       float rotationDegrees, Color c) {
  if (points < 2 || points > 1000 || !(outerRadius > 0.0f)) return;
  Outline o;
  o.begin();
  for (int i = 0; i < 2 * points; ++i) {
    const float a = rotationDegrees * kDegrees + static_cast<float>(i) * kPi / points;
    const float r = i % 2 == 0 ? outerRadius : innerRadius;
    o.add({centre.x + r * std::sin(a), centre.y - r * std::cos(a)});
  }
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillLine(Vec2 a, Vec2 b, float lineWidth, Color c) {
  const Vec2 along = b - a;
  const float length = glm::length(along);
  if (!(length > 0.0f) || !(lineWidth > 0.0f)) return;
  const Vec2 side = Vec2{-along.y, along.x} * (0.5f * lineWidth / length);
  Outline o;
  o.begin();
  o.add(a + side);
  o.add(b + side);
  o.add(b - side);
  o.add(a - side);
  paintSolid(texture_, o, blend_, c);
}

void Picture::fillGradient(Rect r, Color top, Color bottom) {
  if (!usable(r)) return;
  Outline o;
  addRect(o, r);
  paintVertical(texture_, o, blend_, r.y, r.height, top, bottom);
}

void Picture::drawTexture(const engine::Texture& source, int x, int y) {
  if (source.rgba.size() < static_cast<size_t>(source.width) * source.height * 4) return;
  const int fromX = std::max(0, -x), toX = std::min(source.width, texture_.width - x);
  const int fromY = std::max(0, -y), toY = std::min(source.height, texture_.height - y);
  for (int sy = fromY; sy < toY; ++sy) {
    for (int sx = fromX; sx < toX; ++sx) {
      const uint8_t* s = &source.rgba[(static_cast<size_t>(sy) * source.width + sx) * 4];
      if (s[3] == 0) continue;
      const Ink ink(Color{s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f});
      blendPixel(&texture_.rgba[(static_cast<size_t>(sy + y) * texture_.width + sx + x) * 4], ink,
                 1.0f, blend_);
    }
  }
}

Color Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= texture_.width || y >= texture_.height) return {0, 0, 0, 0};
  const uint8_t* p = &texture_.rgba[(static_cast<size_t>(y) * texture_.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<engine::Texture> Picture::toTexture(std::string name) const {
  auto t = std::make_shared<engine::Texture>(texture_);
  t->name = std::move(name);
  return t;
}

}  // namespace tt::art
