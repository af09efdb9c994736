// The ten flags painted from shapes at 180x120 (their official constructions scaled to 3:2),
// and the countries' names.
#include "scenes/art/Flags.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/art/Picture.h"

namespace tt::art {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

constexpr int kWidth = 180;
constexpr int kHeight = 120;
constexpr float kW = static_cast<float>(kWidth);
constexpr float kH = static_cast<float>(kHeight);
constexpr float kPi = 3.14159265f;
// The inner radius of a regular five-pointed star, as a share of its outer radius.
constexpr float kStarInner = 0.381966f;

constexpr Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

constexpr Color kWhite = rgb(255, 255, 255);
constexpr Color kBlack = rgb(0, 0, 0);

struct Country {
  const char* english;
  const char* chinese;
  void (*paint)(Picture&);
};

void horizontalThirds(Picture& p, Color top, Color middle, Color bottom) {
  p.fillRect({0, 0, kW, kH / 3}, top);
  p.fillRect({0, kH / 3, kW, kH / 3}, middle);
  p.fillRect({0, 2 * kH / 3, kW, kH / 3}, bottom);
}

// The degrees that turn a star's upward tip towards a point.
float pointing(Vec2 from, Vec2 to) {
  const Vec2 d = to - from;
  return std::atan2(d.x, -d.y) * 180.0f / kPi;
}

// Red with one large and four small yellow stars, on a grid of 30 by 20; the small stars each
// turn a tip towards the large one.
void china(Picture& p) {
  const Color red = rgb(238, 28, 37), yellow = rgb(255, 222, 0);
  p.fillRect({0, 0, kW, kH}, red);
  const float u = kH / 20;
  const Vec2 big{5 * u, 5 * u};
  p.fillStar(big, 3 * u, 3 * u * kStarInner, 5, 0, yellow);
  for (Vec2 cell : {Vec2{10, 2}, Vec2{12, 4}, Vec2{12, 7}, Vec2{10, 9}}) {
    const Vec2 at = cell * u;
    p.fillStar(at, u, u * kStarInner, 5, pointing(at, big), yellow);
  }
}

// White with a red disc of three fifths of the height in the middle.
void japan(Picture& p) {
  p.fillRect({0, 0, kW, kH}, kWhite);
  p.fillCircle({kW / 2, kH / 2}, 0.3f * kH, rgb(188, 0, 45));
}

// White; the red and blue taegeuk (half the height across) turned along the diagonal, and the
// four black trigrams towards the corners: heaven (three whole bars) at the top left, water at
// the top right, fire at the bottom left, earth (three broken bars) at the bottom right.
void southKorea(Picture& p) {
  const Color red = rgb(205, 46, 58), blue = rgb(0, 71, 160);
  p.fillRect({0, 0, kW, kH}, kWhite);
  const Vec2 c{kW / 2, kH / 2};
  const float d = kH / 2, r = d / 2;
  // Along the diagonal towards the top left corner, and across it towards the bottom left.
  const Vec2 up = glm::normalize(Vec2{-kW, -kH});
  const Vec2 left{up.y, -up.x};
  p.fillCircle(c, r, red);
  // The blue half: the half disc on the lower side of the diagonal, less a small half disc
  // near the top left end, plus one near the bottom right end.
  std::vector<Vec2> blueHalf;
  const auto arc = [&](Vec2 centre, float radius, float fromDeg, float toDeg) {
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
      const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / kSteps) * kPi / 180;
      // Angle 0 points along `up`, 90 along `left`.
      blueHalf.push_back(centre + radius * (std::cos(a) * up + std::sin(a) * left));
    }
  };
  arc(c + 0.5f * r * up, 0.5f * r, 0, 180);
  arc(c - 0.5f * r * up, 0.5f * r, 0, -180);
  arc(c, r, 180, 0);
  p.fillPolygon(blueHalf, blue);

  const float bar = d / 12, gap = d / 24, half = d / 4;
  struct Trigram {
    Vec2 towards;
    bool broken[3];  // from the innermost bar out
  };
  const Trigram trigrams[] = {
      {{-kW, -kH}, {false, false, false}},
      {{kW, -kH}, {true, false, true}},
      {{-kW, kH}, {false, true, false}},
      {{kW, kH}, {true, true, true}},
  };
  for (const Trigram& t : trigrams) {
    const Vec2 out = glm::normalize(t.towards);
    const Vec2 across{-out.y, out.x};
    for (int i = 0; i < 3; ++i) {
      const Vec2 mid = c + out * (0.75f * d + 0.5f * bar + static_cast<float>(i) * (bar + gap));
      if (t.broken[i]) {
        p.fillLine(mid - across * half, mid - across * (0.5f * gap), bar, kBlack);
        p.fillLine(mid + across * (0.5f * gap), mid + across * half, bar, kBlack);
      } else {
        p.fillLine(mid - across * half, mid + across * half, bar, kBlack);
      }
    }
  }
}

void germany(Picture& p) { horizontalThirds(p, kBlack, rgb(221, 0, 0), rgb(255, 206, 0)); }

// Blue with a yellow Nordic cross, its upright set towards the hoist (5 : 2 : 9 across).
void sweden(Picture& p) {
  const Color blue = rgb(0, 106, 167), yellow = rgb(254, 204, 0);
  p.fillRect({0, 0, kW, kH}, blue);
  const float bar = kH / 5;
  p.fillRect({0, (kH - bar) / 2, kW, bar}, yellow);
  p.fillRect({kW * 5 / 16, 0, bar, kH}, yellow);
}

void france(Picture& p) {
  p.fillRect({0, 0, kW / 3, kH}, rgb(0, 85, 164));
  p.fillRect({kW / 3, 0, kW / 3, kH}, kWhite);
  p.fillRect({2 * kW / 3, 0, kW / 3, kH}, rgb(239, 65, 53));
}

// The points where two circles cross, the first on the left.
std::array<Vec2, 2> crossings(Vec2 c0, float r0, Vec2 c1, float r1) {
  const Vec2 d = c1 - c0;
  const float l = glm::length(d);
  const float a = (r0 * r0 - r1 * r1 + l * l) / (2 * l);
  const float h = std::sqrt(std::max(0.0f, r0 * r0 - a * a));
  const Vec2 m = c0 + d * (a / l), n = Vec2{-d.y, d.x} / l;
  std::array<Vec2, 2> both{m + n * h, m - n * h};
  if (both[0].x > both[1].x) std::swap(both[0], both[1]);
  return both;
}

// Green with a yellow rhombus 1.7 modules from the edges, the blue globe of 3.5 modules with
// its white band (arcs of 8 and 8.5 modules about a point 2 modules left of the globe's foot on
// the lower edge), and a sky of white stars (14 modules to the height).
void brazil(Picture& p) {
  const Color green = rgb(0, 151, 57), yellow = rgb(254, 221, 0), blue = rgb(1, 33, 105);
  p.fillRect({0, 0, kW, kH}, green);
  const float m = kH / 14, mx = kW / 20;
  const Vec2 rhombus[] = {
      {1.7f * mx, kH / 2}, {kW / 2, 1.7f * m}, {kW - 1.7f * mx, kH / 2}, {kW / 2, kH - 1.7f * m}};
  p.fillPolygon(rhombus, yellow);
  const Vec2 c{kW / 2, kH / 2};
  const float r = 3.5f * m;
  p.fillCircle(c, r, blue);

  const Vec2 bandCentre{c.x - 2 * m, kH};
  std::vector<Vec2> band;
  const auto arc = [&](float radius, bool leftToRight) {
    const std::array<Vec2, 2> ends = crossings(c, r, bandCentre, radius);
    const Vec2 from = ends[leftToRight ? 0 : 1] - bandCentre,
               to = ends[leftToRight ? 1 : 0] - bandCentre;
    const float a0 = std::atan2(from.y, from.x), a1 = std::atan2(to.y, to.x);
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i) {
      const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
      band.push_back(bandCentre + radius * Vec2{std::cos(a), std::sin(a)});
    }
  };
  arc(8.5f * m, true);
  arc(8.0f * m, false);
  p.fillPolygon(band, kWhite);

  // A few of the constellations, as seen on the flag: the Southern Cross below the middle,
  // Scorpius to the right, Canis Major to the left, and Spica alone above the band.
  struct Star {
    float x, y, size;
  };
  const Star sky[] = {
      {0.05f, 0.30f, 2.2f},   {0.05f, 0.68f, 2.2f},  {-0.14f, 0.48f, 1.9f}, {0.22f, 0.44f, 1.7f},
      {0.12f, 0.55f, 1.2f},   {0.48f, 0.22f, 1.6f},  {0.58f, 0.33f, 1.4f},  {0.62f, 0.47f, 1.4f},
      {0.52f, 0.58f, 1.3f},   {-0.58f, 0.08f, 1.8f}, {-0.46f, 0.24f, 1.4f}, {-0.64f, 0.30f, 1.4f},
      {-0.75f, -0.08f, 1.6f}, {0.28f, 0.80f, 1.2f},  {-0.28f, 0.78f, 1.3f}, {0.56f, -0.36f, 2.0f},
  };
  for (const Star& s : sky) {
    p.fillStar(c + r * Vec2{s.x, s.y}, s.size, s.size * 0.45f, 5, 0, kWhite);
  }
}

// Red, white and black, with the golden eagle of Saladin in the white band: facing the hoist,
// wings lowered, a shield on its breast and a plaque under its claws.
void egypt(Picture& p) {
  horizontalThirds(p, rgb(206, 17, 38), kWhite, kBlack);
  const Color gold = rgb(192, 147, 0), dark = rgb(140, 100, 0);
  const Vec2 c{kW / 2, kH / 2};
  const float s = 0.95f;
  const auto at = [&](float x, float y) { return c + s * Vec2{x, y}; };
  // Each wing raised at the shoulder and spread, its lower edge cut in feathers.
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 wing[] = {at(side * 5, -10), at(side * 13, -14), at(side * 19, -8), at(side * 21, 1),
                         at(side * 20, 9),  at(side * 17, 6),   at(side * 16, 11), at(side * 13, 7),
                         at(side * 11, 12), at(side * 9, 7),    at(side * 7, 9),   at(side * 5, 4)};
    p.fillPolygon(wing, gold);
  }
  const Vec2 body[] = {at(-6, -10), at(6, -10), at(7, 6), at(4, 12), at(-4, 12), at(-7, 6)};
  p.fillPolygon(body, gold);
  // The head turned towards the hoist, with a hooked beak.
  const Vec2 neck[] = {at(-5, -10), at(3, -10), at(1, -14), at(-5, -13)};
  p.fillPolygon(neck, gold);
  p.fillCircle(at(-2, -15.5f), 3.7f * s, gold);
  const Vec2 beak[] = {at(-4.5f, -17.5f), at(-9, -16), at(-8.5f, -13.5f), at(-4.5f, -13.5f)};
  p.fillPolygon(beak, gold);
  p.fillCircle(at(-3, -16.3f), 0.8f * s, dark);
  // The shield: the flag's colours upright, edged in dark gold.
  const Rect shield{c.x - 3.5f * s, c.y - 6 * s, 7 * s, 10 * s};
  p.fillRoundedRect(shield, 2.5f * s, dark);
  const Rect inner{shield.x + s, shield.y + s, shield.width - 2 * s, shield.height - 2 * s};
  p.fillRoundedRect(inner, 1.8f * s, kWhite);
  p.fillRect({inner.x, inner.y, inner.width / 3, inner.height - s}, rgb(206, 17, 38));
  p.fillRect({inner.x + 2 * inner.width / 3, inner.y, inner.width / 3, inner.height - s}, kBlack);
  // Tail, claws and the plaque.
  const Vec2 tail[] = {at(-4, 11), at(4, 11), at(7, 16.5f), at(0, 15), at(-7, 16.5f)};
  p.fillPolygon(tail, gold);
  p.fillRoundedRect({c.x - 12 * s, c.y + 15.5f * s, 24 * s, 4.5f * s}, 1.2f * s, gold);
  p.fillRect({c.x - 9 * s, c.y + 17.4f * s, 18 * s, 0.8f * s}, dark);
}

// Saffron, white and green, with the navy wheel of 24 spokes, three quarters of the white
// band across, in the middle.
void india(Picture& p) {
  horizontalThirds(p, rgb(255, 153, 51), kWhite, rgb(19, 136, 8));
  const Color navy = rgb(0, 0, 128);
  const Vec2 c{kW / 2, kH / 2};
  const float r = 0.375f * kH / 3;
  p.strokeCircle(c, r - 0.8f, 1.6f, navy);
  p.fillCircle(c, 0.16f * r, navy);
  for (int i = 0; i < 24; ++i) {
    const float a = static_cast<float>(i) * kPi / 12;
    const Vec2 d{std::sin(a), -std::cos(a)};
    p.fillLine(c + d * (0.1f * r), c + d * (r - 1), 0.9f, navy);
  }
}

// Thirteen stripes, red at top and bottom; the blue canton over the top seven with fifty
// white stars in nine rows of six and five.
void unitedStates(Picture& p) {
  const Color red = rgb(178, 34, 52), blue = rgb(60, 59, 110);
  const float stripe = kH / 13;
  p.fillRect({0, 0, kW, kH}, kWhite);
  for (int i = 0; i < 13; i += 2) {
    p.fillRect({0, static_cast<float>(i) * stripe, kW, stripe}, red);
  }
  const float cw = 0.42f * kW, ch = 7 * stripe;
  p.fillRect({0, 0, cw, ch}, blue);
  for (int row = 0; row < 9; ++row) {
    const bool six = row % 2 == 0;
    for (int k = 0; k < (six ? 6 : 5); ++k) {
      const float x = cw * static_cast<float>(2 * k + (six ? 1 : 2)) / 12;
      const float y = ch * static_cast<float>(row + 1) / 10;
      p.fillStar({x, y}, 2.9f, 2.9f * kStarInner, 5, 0, kWhite);
    }
  }
}

// The numbering is fixed: stored preferences and the unlocking order refer to it.
constexpr Country kCountries[kCountryCount] = {
    {"China", "中国", china},
    {"Japan", "日本", japan},
    {"South Korea", "韩国", southKorea},
    {"Germany", "德国", germany},
    {"Sweden", "瑞典", sweden},
    {"France", "法国", france},
    {"Brazil", "巴西", brazil},
    {"Egypt", "埃及", egypt},
    {"India", "印度", india},
    {"United States", "美国", unitedStates},
};

int slot(int country) {
  return country >= 1 && country <= kCountryCount ? country - 1 : kCountryCount - 1;
}

using FlagSet = std::array<std::shared_ptr<const engine::Texture>, kCountryCount>;

// Painted on first use; the initialisation of a local static is safe across threads.
const FlagSet& flags() {
  static const FlagSet all = [] {
    FlagSet set;
    for (int i = 0; i < kCountryCount; ++i) {
      Picture p(kWidth, kHeight);
      kCountries[i].paint(p);
      // A thin dark edge keeps the white flags apart from a light background.
      p.strokeRoundedRect({0, 0, kW, kH}, 0, 1, {0, 0, 0, 0.35f});
      set[static_cast<size_t>(i)] = p.toTexture(std::string("flag ") + kCountries[i].english);
    }
    return set;
  }();
  return all;
}

}  // namespace

std::shared_ptr<const engine::Texture> flag(int country) {
  return flags()[static_cast<size_t>(slot(country))];
}

const char* countryName(int country, bool english) {
  const Country& c = kCountries[slot(country)];
  return english ? c.english : c.chinese;
}

}  // namespace tt::art
