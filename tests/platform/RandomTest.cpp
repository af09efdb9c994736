// Tests of the shared random generator: inclusive integer ends, closed float ranges, seeding.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

// Each range holds at most ten values, so 2000 draws leave practically no chance of missing one,
// and the fixed seed makes a result repeatable.
TEST(Random, IntegerDrawsHitEveryValueIncludingBothEnds) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 1}, {1, 3}, {-2, 2}, {5, 5}, {3, 1}, {-1, 0}, {0, 9}, {1, 10}};
  Random r(7);
  for (const Case& c : cases) {
    // The ends may come reversed: {3, 1} must cover the same 1 to 3 as {1, 3}.
    const int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.range(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
      seen.insert(v);
    }
    // With the bounds checked on each draw, this count proves that no value was skipped: {-2, 2}
    // needs 2 - (-2) + 1 = 5 distinct values.
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << c.a << ".." << c.b;
  }
}

TEST(Random, IntegerDrawsAtTheLimitsOfInt) {
  struct Case {
    int a, b;
    bool bothEnds;  // a two-value range must show both
  };
  // The width of the full int range does not fit in an int, so these cases carry a flag instead of
  // computing hi - lo + 1.
  const Case cases[] = {{INT_MIN, INT_MAX, false},
                        {INT_MAX - 1, INT_MAX, true},
                        {INT_MIN, INT_MIN + 1, true},
                        {INT_MAX, INT_MIN, false}};
  Random r(11);
  for (const Case& c : cases) {
    const int lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      const int v = r.range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seen.insert(v);
    }
    if (c.bothEnds)
      EXPECT_EQ(seen.size(), 2u) << c.a << ".." << c.b;
    else
      EXPECT_GT(seen.size(), 190u);  // a wide range: draws are spread, not stuck
  }
}

TEST(Random, FloatDrawsStayInTheClosedRangeAndReachAcrossIt) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0, 1},           {-1, 1},         {0.5f, 0.5f},  {3, -3},
                        {0.001f, 0.002f}, {-0.85f, 0.85f}, {1.25f, 1.65f}};
  Random r(3);
  for (const Case& c : cases) {
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    // Starting from the opposite ends lets the first draw replace both.
    float least = hi, most = lo;
    for (int i = 0; i < 5000; ++i) {
      const float v = r.range(c.a, c.b);
      ASSERT_GE(v, lo) << c.a << ".." << c.b;
      ASSERT_LE(v, hi) << c.a << ".." << c.b;
      least = std::min(least, v);
      most = std::max(most, v);
    }
    // For {3, -3} the lowest draw must come within 0.06 of -3. For {0.5, 0.5} the allowance is
    // zero, so the draw must be exact.
    EXPECT_LE(least - lo, (hi - lo) * 0.01f) << c.a << ".." << c.b;
    EXPECT_LE(hi - most, (hi - lo) * 0.01f) << c.a << ".." << c.b;
  }
  for (int i = 0; i < 5000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

// Mixes integer and float draws so that both kinds must repeat. The generator is taken by
// reference and moves on, which is why the caller has to reseed before comparing again.
std::vector<float> draws(Random& r) {
  std::vector<float> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back(static_cast<float>(r.range(0, 1000)));
    out.push_back(r.range(-1.0f, 1.0f));
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  for (const int32_t seed : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
    Random a(seed), b(seed);
    const std::vector<float> first = draws(a);
    EXPECT_EQ(first, draws(b)) << seed;
    // Reseeding starts the sequence again.
    a.setSeed(seed);
    EXPECT_EQ(first, draws(a)) << seed;
    // Flipping the lowest bit gives a neighbouring seed, such as 43 for 42, without the overflow
    // that adding 1 to INT_MAX would cause.
    Random other(seed ^ 1);
    EXPECT_NE(first, draws(other)) << seed;
    // Of 400 values some integers may repeat, but a stuck generator would fall far below 300.
    EXPECT_GT(std::set<float>(first.begin(), first.end()).size(), 300u) << seed;
  }
}

}  // namespace
}  // namespace engine
