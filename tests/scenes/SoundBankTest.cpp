// Tests of the synthesised sound effects: audible, within full scale, of a fitting length.
#include "scenes/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tt::scenes {
namespace {

TEST(SoundBankAudio, EveryClipIsAudibleBelowFullScaleAndOfAFittingLength) {
  struct Case {
    AudioName name;
    float minSeconds;
    float maxSeconds;
  };
  const Case cases[] = {
      {AudioName::paddle, 0.06f, 0.09f},      {AudioName::table, 0.08f, 0.12f},
      {AudioName::applauseBig, 2.0f, 3.0f},   {AudioName::boo, 1.2f, 1.8f},
      {AudioName::applauseSmall, 0.7f, 1.3f}, {AudioName::button, 0.02f, 0.04f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.name));
    const auto clip = SoundBank::clip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, SoundBank::clip(c.name)) << "made once and shared";
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    int peak = 0;
    double energy = 0;
    for (int16_t s : clip->samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      energy += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(energy / static_cast<double>(clip->samples.size()));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 16000);
    EXPECT_GT(rms, 300.0) << "more than a lone spike";
  }
  EXPECT_EQ(SoundBank::clip(static_cast<AudioName>(6)), nullptr);
}

}  // namespace
}  // namespace tt::scenes
