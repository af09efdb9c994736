// Tests of the CPU painter: exact coverage at edges, straight-alpha blending, the shapes' insides
// and outsides, and clipping at the picture's edges.
#include "scenes/art/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/LogCapture.h"

namespace tt::art {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr float kByte = 1.0f / 255.0f;

// The painted area in pixels: the sum of every pixel's opacity.
float area(const Picture& p) {
  float sum = 0;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) sum += p.pixel(x, y).a;
  }
  return sum;
}

void expectColor(Color actual, Color expected, float tolerance = 1.5f * kByte) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(Picture, AFilledRectCoversExactlyItsPixelsAndItsEdgesByTheirShare) {
  Picture p(10, 8);
  // Left edge halfway into column 2, right edge a quarter into column 6; rows 3 and 4 whole.
  p.fillRect({2.5f, 3, 3.75f, 2}, kRed);
  struct Case {
    int x, y;
    float alpha;
  };
  const Case cases[] = {
      {3, 3, 1}, {5, 4, 1}, {4, 3, 1}, {2, 3, 0.5f}, {2, 4, 0.5f}, {6, 3, 0.25f},
      {1, 3, 0}, {7, 3, 0}, {4, 2, 0}, {4, 5, 0},    {0, 0, 0},    {9, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
    EXPECT_NEAR(p.pixel(c.x, c.y).a, c.alpha, kByte);
    if (c.alpha > 0) {
      EXPECT_EQ(p.pixel(c.x, c.y).r, 1.0f);
    }
  }
  EXPECT_NEAR(area(p), 3.75f * 2, 0.02f);
}

TEST(Picture, BlendsStraightAlphaSourceOver) {
  struct Case {
    const char* what;
    Color below, above, expected;
  };
  const Case cases[] = {
      {"half red over opaque blue", kBlue, {1, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
      {"half red over nothing keeps its colour", {0, 0, 0, 0}, {1, 0, 0, 0.5f}, {1, 0, 0, 0.5f}},
      {"half red over half blue", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {2 / 3.0f, 0, 1 / 3.0f, 0.75f}},
      {"opaque replaces", {0, 1, 0, 0.3f}, kRed, kRed},
      {"invisible changes nothing", kBlue, {1, 0, 0, 0}, kBlue},
      {"a quarter white over black", {0, 0, 0, 1}, {1, 1, 1, 0.25f}, {0.25f, 0.25f, 0.25f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture p(4, 4, c.below);
    p.fillRect({0, 0, 4, 4}, c.above);
    expectColor(p.pixel(1, 2), c.expected);
  }
}

TEST(Picture, ACircleIsFullInsideEmptyOutsideAndHasItsArea) {
  Picture p(40, 40);
  p.fillCircle({20, 20}, 10, kRed);
  EXPECT_EQ(p.pixel(19, 19).a, 1.0f);
  EXPECT_EQ(p.pixel(20, 13).a, 1.0f);
  EXPECT_EQ(p.pixel(20, 31).a, 0.0f);  // just beyond the bottom
  EXPECT_EQ(p.pixel(28, 28).a, 0.0f);  // towards a corner of the bounding square
  EXPECT_EQ(p.pixel(2, 2).a, 0.0f);
  const float edge = p.pixel(29, 20).a;  // spans the rim at x = 30
  EXPECT_GT(edge, 0.7f);
  EXPECT_LT(edge, 1.0f);
  EXPECT_NEAR(area(p), 3.14159265f * 100, 1.0f);
}

TEST(Picture, AConcavePolygonFillsItsInsideOnlyWhicheverWayRound) {
  // A U: two uprights joined at the bottom, with a notch between them.
  const std::vector<Vec2> u = {{2, 2},  {6, 2},  {6, 12},  {14, 12},
                               {14, 2}, {18, 2}, {18, 18}, {2, 18}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "anticlockwise" : "clockwise");
    std::vector<Vec2> points = u;
    if (reversed) std::reverse(points.begin(), points.end());
    Picture p(20, 20);
    p.fillPolygon(points, kRed);
    EXPECT_EQ(p.pixel(3, 5).a, 1.0f);    // left upright
    EXPECT_EQ(p.pixel(16, 5).a, 1.0f);   // right upright
    EXPECT_EQ(p.pixel(10, 15).a, 1.0f);  // the bottom
    EXPECT_EQ(p.pixel(10, 6).a, 0.0f);   // in the notch
    EXPECT_EQ(p.pixel(10, 11).a, 0.0f);  // at the foot of the notch
    EXPECT_EQ(p.pixel(1, 10).a, 0.0f);
    EXPECT_NEAR(area(p), 16 * 16 - 8 * 10, 0.05f);
  }
}

TEST(Picture, AStarHasItsTipsAndItsNotchesWhereTheRotationPutsThem) {
  const Vec2 c{30, 30};
  struct Case {
    float rotation;
    float tipDegrees;  // clockwise from straight up
  };
  for (const Case& k : {Case{0, 0}, Case{90, 90}, Case{36, 36}}) {
    SCOPED_TRACE(testing::Message() << "rotation " << k.rotation);
    Picture p(60, 60);
    p.fillStar(c, 24, 9, 5, k.rotation, kRed);
    const auto along = [&](float degrees, float r) {
      const float a = degrees * 3.14159265f / 180;
      const Vec2 q = c + r * Vec2{std::sin(a), -std::cos(a)};
      return p.pixel(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y))).a;
    };
    EXPECT_EQ(along(k.tipDegrees, 0), 1.0f);
    EXPECT_GT(along(k.tipDegrees, 18), 0.9f) << "near the tip";
    EXPECT_GT(along(k.tipDegrees + 72, 18), 0.9f) << "the next tip";
    EXPECT_EQ(along(k.tipDegrees + 36, 16), 0.0f) << "between two tips";
    EXPECT_EQ(along(k.tipDegrees, 27), 0.0f) << "beyond the tip";
  }
}

TEST(Picture, StrokesLieWhereTheirOutlinesAre) {
  Picture p(60, 40);
  p.strokeRoundedRect({0, 0, 60, 40}, 8, 3, kRed);  // inside the rect
  EXPECT_EQ(p.pixel(30, 0).a, 1.0f);
  EXPECT_EQ(p.pixel(30, 2).a, 1.0f);
  EXPECT_EQ(p.pixel(30, 4).a, 0.0f);
  EXPECT_EQ(p.pixel(59, 20).a, 1.0f);
  EXPECT_EQ(p.pixel(0, 0).a, 0.0f) << "the corner is rounded off";
  EXPECT_EQ(p.pixel(30, 20).a, 0.0f);

  Picture ring(40, 40);
  ring.strokeCircle({20, 20}, 10, 2, kRed);  // centred on the circle
  EXPECT_EQ(ring.pixel(20, 10).a, 1.0f);
  EXPECT_EQ(ring.pixel(20, 20).a, 0.0f);
  EXPECT_EQ(ring.pixel(20, 6).a, 0.0f);
  EXPECT_NEAR(area(ring), 3.14159265f * (11 * 11 - 9 * 9), 1.0f);

  Picture arc(40, 40);
  arc.strokeArc({20, 20}, 10, 2, 0, 90, kRed);  // the top right quarter
  EXPECT_EQ(arc.pixel(25, 11).a, 1.0f);
  EXPECT_EQ(arc.pixel(12, 27).a, 0.0f);
  EXPECT_EQ(arc.pixel(12, 12).a, 0.0f);
  EXPECT_NEAR(area(arc), 3.14159265f * (11 * 11 - 9 * 9) / 4, 0.5f);
}

TEST(Picture, ShapesBeyondThePictureAreClippedSafely) {
  Picture p(16, 12);
  p.fillCircle({0, 0}, 6, kRed);  // a quarter inside
  EXPECT_EQ(p.pixel(0, 0).a, 1.0f);
  EXPECT_NEAR(area(p), 3.14159265f * 36 / 4, 0.3f);

  Picture q(16, 12);
  q.fillRect({-100, -50, 300, 200}, kRed);
  EXPECT_NEAR(area(q), 16 * 12, 0.01f);
  q.fillRoundedRect({-40, 5, 200, 200}, 30, kBlue);  // across the left, right and bottom
  EXPECT_EQ(q.pixel(0, 11), kBlue);
  EXPECT_EQ(q.pixel(15, 11), kBlue);
  EXPECT_EQ(q.pixel(8, 2), kRed);

  Picture r(16, 12);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  r.fillCircle({-50, -50}, 10, kRed);
  r.fillStar({100, 6}, 8, 3, 5, 0, kRed);
  r.fillLine({-1e30f, 6}, {1e30f, 6}, 2, kRed);
  r.fillCircle({nan, 3}, 4, kRed);
  r.fillRect({0, 0, inf, 4}, {nan, 0, 0, 1});
  const Vec2 wild[] = {{-1e9f, 5}, {1e9f, -1e9f}, {8, 1e9f}};
  r.fillPolygon(wild, kRed);
  r.strokeArc({8, 6}, 5, 2, 90, 10, kRed);  // an empty sweep
  EXPECT_EQ(area(r), 0.0f);
  EXPECT_EQ(r.pixel(-1, 0), (Color{0, 0, 0, 0}));
  EXPECT_EQ(r.pixel(16, 0), (Color{0, 0, 0, 0}));
}

TEST(Picture, GradientsEraseAndLayeredPicturesMeetAsPainted) {
  Picture g(4, 11);
  g.fillGradient({0, 0, 4, 11}, {1, 1, 1, 1}, {0, 0, 0, 1});
  expectColor(g.pixel(2, 0), {0.955f, 0.955f, 0.955f, 1}, 2 * kByte);  // row centre at 0.5 / 11
  expectColor(g.pixel(2, 5), {0.5f, 0.5f, 0.5f, 1}, 2 * kByte);
  expectColor(g.pixel(2, 10), {0.045f, 0.045f, 0.045f, 1}, 2 * kByte);
  // Towards transparent the hue stays and only the opacity falls.
  Picture fade(2, 11);
  fade.fillRoundedRect({0, 0, 2, 11}, 0, kRed, {1, 0, 0, 0});
  expectColor(fade.pixel(0, 5), {1, 0, 0, 0.5f}, 2 * kByte);

  Picture p(20, 20, kBlue);
  p.setBlend(Picture::Blend::Erase);
  p.fillCircle({10, 10}, 4, {0, 0, 0, 1});
  p.fillRect({0, 0, 20, 2}, {0, 0, 0, 0.5f});
  p.setBlend(Picture::Blend::Over);
  EXPECT_EQ(p.pixel(10, 10).a, 0.0f);
  EXPECT_NEAR(p.pixel(10, 0).a, 0.5f, kByte);
  EXPECT_EQ(p.pixel(10, 17), kBlue);

  Picture base(8, 8);
  Picture stamp(4, 4, kRed);
  base.drawTexture(*stamp.toTexture("stamp"), 6, -2);  // hangs over the top right corner
  EXPECT_EQ(base.pixel(7, 0), kRed);
  EXPECT_EQ(base.pixel(6, 1), kRed);
  EXPECT_EQ(base.pixel(5, 0).a, 0.0f);
  EXPECT_EQ(base.pixel(7, 2).a, 0.0f);
}

TEST(Picture, TheTextureHoldsRowsFromTheTopAndStaysAsItWasTaken) {
  Picture p(3, 2, {0, 0, 0, 0});
  p.fillRect({2, 1, 1, 1}, {1, 0.5f, 0, 1});
  const auto t = p.toTexture("sample");
  EXPECT_EQ(t->name, "sample");
  ASSERT_EQ(t->width, 3);
  ASSERT_EQ(t->height, 2);
  ASSERT_EQ(t->rgba.size(), 3u * 2u * 4u);
  const size_t last = (1 * 3 + 2) * 4;  // the bottom right pixel
  EXPECT_EQ(t->rgba[last], 255);
  EXPECT_EQ(t->rgba[last + 1], 128);
  EXPECT_EQ(t->rgba[last + 3], 255);
  EXPECT_EQ(t->rgba[3], 0);
  p.fillRect({0, 0, 3, 2}, kBlue);
  EXPECT_EQ(t->rgba[last + 2], 0) << "painting on does not reach a texture already taken";
}

TEST(Picture, ANegativeOrHugeSizeIsClampedWithOneErrorLine) {
  test::LogCapture log;
  Picture p(-5, 3);
  EXPECT_EQ(p.width(), 0);
  p.fillRect({0, 0, 10, 10}, kRed);
  EXPECT_EQ(p.pixel(0, 0).a, 0.0f);
  EXPECT_EQ(log.errors().size(), 1u);
  Picture q(2, 2);
  EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
}  // namespace tt::art
