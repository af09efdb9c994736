// Clock-reseeded draws and the percentage test of the game's random helper.
#include "match/MathUtil.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/Engine.h"

namespace tt {
namespace {

// Checks the random helper against an engine whose clock moves only when a test sets it. RandomNum
// takes its seed from the clock's ticks on each call, so the tests steer draws through
// clock_->ticks, while the percentage test draws on from the shared generator without reseeding.
class MathUtilTest : public ::testing::Test {
 protected:
  MathUtilTest() {
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine_.setClock(std::move(clock));
  }
  engine::Engine engine_;
  // Non-owning: the engine holds the clock after the move, so this pointer is good only while
  // engine_ keeps it.
  engine::ManualClock* clock_;
};

TEST_F(MathUtilTest, TwoDrawsWithinOneTickReturnTheSameValue) {
  clock_->ticks = 638712345678901234LL;
  const float a = MathUtil::RandomNum(-0.5f, 0.5f);
  engine_.random().nextU32();  // another component drawing in between changes nothing
  const float b = MathUtil::RandomNum(-0.5f, 0.5f);
  EXPECT_EQ(a, b);
  clock_->ticks += 1;
  const float c = MathUtil::RandomNum(-0.5f, 0.5f);
  clock_->ticks += 1;
  const float d = MathUtil::RandomNum(-0.5f, 0.5f);
  // Neighbouring seeds could collide once by chance, so this fails only when all three draws
  // match.
  EXPECT_FALSE(a == c && c == d) << "the tick count must change the seed";
}

TEST_F(MathUtilTest, ReseedsTheSharedGeneratorFromTheLow32BitsOfTheTicks) {
  // Two tick counts with the same low 32 bits seed identically.
  const int64_t low = 0x12345678;
  clock_->ticks = (int64_t{7} << 32) | low;
  MathUtil::RandomNum(0, 1);
  const uint32_t after1 = engine_.random().nextU32();
  clock_->ticks = (int64_t{99} << 32) | low;
  MathUtil::RandomNum(0, 1);
  const uint32_t after2 = engine_.random().nextU32();
  EXPECT_EQ(after1, after2);
  // And later draws continue from that seed: the same as seeding by hand.
  engine::Random byHand(static_cast<int32_t>(low));
  // Uses up one draw, as RandomNum did, so both generators stand at the same position.
  byHand.range(0.0f, 1.0f);
  EXPECT_EQ(after1, byHand.nextU32());
}

TEST_F(MathUtilTest, DrawsStayInTheClosedRangeAndReachNearBothEnds) {
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 5000; ++i) {
    // Without a new tick count all 5000 draws would be equal; 5000 * 7919 stays below 2^32, so no
    // seed repeats.
    clock_->ticks += 7919;
    const float v = MathUtil::RandomNum(2.0f, 3.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 3.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 2.01f);
  EXPECT_GT(hi, 2.99f);
  EXPECT_EQ(MathUtil::RandomNum(1.5f, 1.5f), 1.5f);
}

TEST_F(MathUtilTest, ProbabilityTestAtTheEdgesAndInBetween) {
  engine_.random().setSeed(42);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_TRUE(MathUtil::isProbalilityTrue(1.0f));
    EXPECT_FALSE(MathUtil::isProbalilityTrue(0.0f));
    EXPECT_FALSE(MathUtil::isProbalilityTrue(-0.5f));
    EXPECT_TRUE(MathUtil::isProbalilityTrue(1.5f));
    if (MathUtil::isProbalilityTrue(0.3f)) ++hits;
  }
  // Allows 500 to 700 hits; reseeding from the unmoved clock would give 0 or 2000.
  EXPECT_NEAR(hits / 2000.0, 0.3, 0.05);
}

}  // namespace
}  // namespace tt
