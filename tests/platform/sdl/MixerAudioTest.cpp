// Tests of the SDL2_mixer backend on the dummy driver: sources' clips play for their length, stop.
#include "platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/AudioName.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/SoundBank.h"

namespace engine::sdl {
namespace {

// Asks SDL for an audio driver (the dummy one unless told) for one test and restores the
// environment after it.
class DummyAudioDriver {
 public:
  explicit DummyAudioDriver(const char* driver = "dummy") {
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) previous_ = v, had_ = true;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~DummyAudioDriver() {
    if (had_) {
      setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::string previous_;
  bool had_ = false;
};

// Passes every call to the mixer and keeps the voices it returned, so the test can ask the
// mixer about the channels the sources were given.
class VoiceLog : public AudioBackend {
 public:
  explicit VoiceLog(std::unique_ptr<MixerAudioBackend> inner) : inner_(std::move(inner)) {}
  int play(const AudioClip& clip, float volume) override {
    const int v = inner_->play(clip, volume);
    voices.push_back(v);
    return v;
  }
  void stop(int voice) override {
    stopped.push_back(voice);
    inner_->stop(voice);
  }
  const char* name() const override { return inner_->name(); }

  std::vector<int> voices;
  std::vector<int> stopped;

 private:
  std::unique_ptr<MixerAudioBackend> inner_;
};

// The device is opened on another thread and the first buffer may come a little late; once
// past a clip's end the channel must be free within a few buffers (1024 frames is 23 ms).
constexpr float kMargin = 0.15f;

TEST(MixerAudio, SoundBankClipsPlayForTheirLengthAndStop) {
  const DummyAudioDriver dummy;
  std::string why;
  auto mixer = MixerAudioBackend::open(why);
  if (!mixer) GTEST_SKIP() << "no mixer even on the dummy driver: " << why;
  EXPECT_STREQ(mixer->name(), "sdl_mixer");

  Engine engine;
  auto log = std::make_unique<VoiceLog>(std::move(mixer));
  VoiceLog& voices = *log;
  engine.setAudioBackend(std::move(log));

  std::vector<AudioSource*> sources;
  for (int i = 0; i < tt::kAudioNameCount; ++i) {
    const auto name = static_cast<tt::AudioName>(i);
    GameObject& object = engine.world().createObject(tt::toString(name));
    auto& source = object.addComponent<AudioSource>();
    source.clip = tt::scenes::SoundBank::clip(name);
    ASSERT_TRUE(source.clip);
    source.volume = i == 0 ? 0.5f : 1.0f;
    sources.push_back(&source);
  }

  // Stop halts a channel: the longest clip, started and stopped at once.
  AudioSource& longest = *sources[static_cast<size_t>(tt::AudioName::applauseBig)];
  longest.play();
  ASSERT_EQ(voices.voices.size(), 1u);
  const int stoppedChannel = voices.voices.back();
  ASSERT_GE(stoppedChannel, 0);
  EXPECT_NE(Mix_Playing(stoppedChannel), 0);
  longest.stop();
  ASSERT_EQ(voices.stopped.size(), 1u);
  EXPECT_EQ(voices.stopped.back(), stoppedChannel);
  EXPECT_EQ(Mix_Playing(stoppedChannel), 0);

  // All six at once, each on its own channel, playing right after play.
  voices.voices.clear();
  const Uint64 started = SDL_GetTicks64();
  for (AudioSource* s : sources) s->play();
  ASSERT_EQ(voices.voices.size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    ASSERT_GE(voices.voices[i], 0) << sources[i]->clip->name;
    EXPECT_NE(Mix_Playing(voices.voices[i]), 0) << sources[i]->clip->name;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(voices.voices[i], voices.voices[j]);
    EXPECT_EQ(Mix_Volume(voices.voices[i], -1), i == 0 ? MIX_MAX_VOLUME / 2 : MIX_MAX_VOLUME);
  }

  // Shortest first: wait until each clip's end plus the margin, then its channel is free.
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return sources[a]->clip->length() < sources[b]->clip->length();
  });
  for (size_t i : order) {
    const float length = sources[i]->clip->length();
    const Uint64 due = started + static_cast<Uint64>((length + kMargin) * 1000.0f);
    const Uint64 now = SDL_GetTicks64();
    if (now < due) SDL_Delay(static_cast<Uint32>(due - now));
    EXPECT_EQ(Mix_Playing(voices.voices[i]), 0)
        << sources[i]->clip->name << " (" << length << " s) still playing";
    // Clips well short of their end still sound: no channel is freed early.
    const float elapsed = static_cast<float>(SDL_GetTicks64() - started) / 1000.0f;
    for (size_t j : order) {
      if (sources[j]->clip->length() > elapsed + kMargin) {
        EXPECT_NE(Mix_Playing(voices.voices[j]), 0)
            << sources[j]->clip->name << " ended before " << elapsed << " s";
      }
    }
  }
  // The longest clip is 2.5 s: the whole test stays under 3 s.
  EXPECT_LT(SDL_GetTicks64() - started, 3000u);
}

// A driver that does not exist stands for a machine with no sound device: the mixer falls back
// to the dummy driver and says so in one error line.
TEST(MixerAudio, NoDeviceFallsBackToTheDummyDriver) {
  const DummyAudioDriver dummy("no-such-driver");
  std::vector<std::string> errors;
  LogSink previous = setLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  std::string why;
  auto mixer = MixerAudioBackend::open(why);
  setLogSink(std::move(previous));
  if (!mixer) GTEST_SKIP() << "no mixer even on the dummy driver: " << why;
  EXPECT_TRUE(mixer->silent());
  EXPECT_STREQ(mixer->name(), "sdl_mixer (dummy)");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no sound device"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("runs silent"), std::string::npos) << errors[0];
  // Silent, but the same path: a clip still occupies its channel until stopped.
  const int channel = mixer->play(*tt::scenes::SoundBank::clip(tt::AudioName::boo), 1.0f);
  ASSERT_GE(channel, 0);
  EXPECT_NE(Mix_Playing(channel), 0);
  mixer->stop(channel);
  EXPECT_EQ(Mix_Playing(channel), 0);
}

}  // namespace
}  // namespace engine::sdl
