// Tests of the sound controller: the sound setting, dropped and restarted clips, the trace, and
// finding the controller again after a scene change.
#include "data/AudioController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "scenes/SoundBank.h"

namespace tt {
namespace {

// Length of one simulated frame in seconds. Clips only advance when frames run, so the tests
// measure clip lengths in these steps and never wait for real time.
constexpr float kFrame = 1.0f / 60.0f;
// Both sound scenes are built by the same function, so moving from one to the other replaces the
// controller with an equal one. The bare scene holds just a camera.
constexpr const char* kSoundScene = "SCENE_SOUND_A";
constexpr const char* kOtherSoundScene = "SCENE_SOUND_B";
constexpr const char* kBareScene = "SCENE_NO_SOUND";

constexpr AudioName kAllNames[] = {AudioName::paddle,        AudioName::table,
                                   AudioName::applauseBig,   AudioName::boo,
                                   AudioName::applauseSmall, AudioName::button};

// The name field of a trace line of kind "sound", or empty for any other line.
std::string soundName(std::string_view line) {
  if (line.find("\"ev\":\"sound\"") == std::string_view::npos) return {};
  const std::string_view key = "\"name\":\"";
  const size_t at = line.find(key);
  // A sound event without a name comes back as "?", not empty. Empty means "not a sound", and the
  // event would then be dropped from the record instead of failing the comparison.
  if (at == std::string_view::npos) return "?";
  const size_t from = at + key.size();
  // For a line holding "name":"paddle" the key is 8 characters long, so the text from at + 8 up to
  // the next quote is paddle.
  return std::string(line.substr(from, line.find('"', from) - from));
}

class AudioControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting is static and outlives the engine, so the old value is kept here and put back in
    // TearDown for later tests.
    savedSoundOn_ = GameData::soundOn;
    GameData::soundOn = true;
    auto withController = [](engine::World& w) { scenes::buildAudioController(w); };
    engine_.scenes().registerScene(kSoundScene, withController);
    engine_.scenes().registerScene(kOtherSoundScene, withController);
    engine_.scenes().registerScene(kBareScene,
                                   [](engine::World& w) { w.createObject("Main Camera"); });
    // The sink is in place before the first scene loads, so a sound started while loading would be
    // recorded too.
    engine_.trace().setLineSink([this](std::string_view line) {
      if (std::string name = soundName(line); !name.empty()) sounds_.push_back(name);
    });
    ASSERT_TRUE(engine_.scenes().loadSceneNow(kSoundScene));
    engine_.frame(kFrame);
  }
  void TearDown() override { GameData::soundOn = savedSoundOn_; }

  engine::NullAudioBackend& backend() {
    // A cast to a reference throws if the engine runs another backend, so no test can go on with
    // counters that mean nothing.
    return dynamic_cast<engine::NullAudioBackend&>(engine_.audio().backend());
  }
  void runFor(float seconds) {
    // Rounds up to whole frames: 0.51 s is 30.6 frames, so 31 run. Zero or negative time runs
    // none.
    for (int n = static_cast<int>(std::ceil(seconds / kFrame)); n > 0; --n) engine_.frame(kFrame);
  }
  static std::vector<engine::AudioSource*> sourcesOf(const AudioController& c) {
    return {c.paddle, c.table, c.applauseBig, c.boo, c.applauseSmall, c.button};
  }

  engine::Engine engine_;
  std::vector<std::string> sounds_;  // the "name" of every "sound" event, in order

 private:
  bool savedSoundOn_ = false;
};

TEST_F(AudioControllerTest, SoundOffStartsNothingNotEvenTheButton) {
  AudioController& controller = AudioController::Instance();
  GameData::soundOn = false;
  // The loop already includes the button. Asking for it again afterwards shows that its restart
  // path obeys the setting as well.
  for (AudioName name : kAllNames) controller.playWhichClip(name);
  controller.playWhichClip(AudioName::button);
  EXPECT_EQ(backend().plays, 0);
  for (engine::AudioSource* s : sourcesOf(controller)) {
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isPlaying());
  }
  EXPECT_TRUE(sounds_.empty());

  // The same request with sound on does play: the silence above came from the setting.
  GameData::soundOn = true;
  controller.playWhichClip(AudioName::button);
  EXPECT_EQ(backend().plays, 1);
}

TEST_F(AudioControllerTest, RequestWhileAClipPlaysIsDroppedAndPlaysAgainAfterIt) {
  struct Case {
    AudioName name;
    // A pointer to member, so each case can name its source before the controller is known. The
    // button is left out because it restarts instead of dropping requests.
    engine::AudioSource* AudioController::*source;
    const char* clip;  // the clip that must be heard
  };
  const Case cases[] = {
      {AudioName::paddle, &AudioController::paddle, "paddle"},
      {AudioName::table, &AudioController::table, "table"},
      {AudioName::applauseBig, &AudioController::applauseBig, "applauseBig"},
      {AudioName::boo, &AudioController::boo, "boo"},
      {AudioName::applauseSmall, &AudioController::applauseSmall, "applauseSmall"},
  };
  AudioController& controller = AudioController::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const float length = (controller.*c.source)->clip->length();
    // The counter runs on through all five cases, so each case compares with its own starting
    // value.
    const int plays = backend().plays;

    controller.playWhichClip(c.name);
    EXPECT_EQ(backend().plays, plays + 1);
    EXPECT_EQ(backend().lastClip, c.clip);
    EXPECT_TRUE((controller.*c.source)->isPlaying());

    runFor(length * 0.5f);
    controller.playWhichClip(c.name);
    EXPECT_EQ(backend().plays, plays + 1) << "a second request within the clip's length";

    // The two extra frames put the request clearly past the end. A 0.41 s clip gets 13 frames and
    // then 15, which is 28 frames or about 0.47 s.
    runFor(length * 0.5f + 2 * kFrame);
    controller.playWhichClip(c.name);
    EXPECT_EQ(backend().plays, plays + 2) << "a request after the clip has ended";
    // Lets the second play run out, so the next case begins in silence.
    runFor(length + kFrame);
  }
  // Neither a dropped request nor a clip reaching its end counts as a stop.
  EXPECT_EQ(backend().stops, 0);
}

TEST_F(AudioControllerTest, ButtonPressRestartsItsClip) {
  AudioController& controller = AudioController::Instance();
  controller.playWhichClip(AudioName::button);
  engine_.frame(kFrame);
  // Without a clip still playing, the second press would be a plain start and the stop counted
  // below would not happen.
  ASSERT_TRUE(controller.button->isPlaying());
  controller.playWhichClip(AudioName::button);
  EXPECT_EQ(backend().plays, 2);
  EXPECT_EQ(backend().stops, 1);
  EXPECT_EQ(backend().lastClip, "button");
  EXPECT_EQ(sounds_, (std::vector<std::string>{"button", "button"}));
}

TEST_F(AudioControllerTest, TraceHasOneSoundEventPerClipStarted) {
  AudioController& controller = AudioController::Instance();
  controller.playWhichClip(AudioName::paddle);
  controller.playWhichClip(AudioName::paddle);  // dropped: still playing
  controller.playWhichClip(AudioName::button);
  controller.playWhichClip(AudioName::button);  // restarted
  GameData::soundOn = false;
  controller.playWhichClip(AudioName::table);
  GameData::soundOn = true;
  controller.playWhichClip(AudioName::table);
  controller.playWhichClip(static_cast<AudioName>(6));  // names no sound
  controller.playWhichClip(static_cast<AudioName>(-1));
  // Four of the eight requests start a clip: the repeated paddle, the table with sound off and the
  // two values outside the names leave no event.
  EXPECT_EQ(sounds_, (std::vector<std::string>{"paddle", "button", "button", "table"}));
  EXPECT_EQ(backend().plays, 4);
}

TEST_F(AudioControllerTest, InstanceFollowsTheSceneAndMakesAStandInWhereThereIsNone) {
  AudioController& first = AudioController::Instance();
  EXPECT_EQ(first.gameObject().name, "AudioController");
  EXPECT_EQ(&AudioController::Instance(), &first);

  auto load = engine_.scenes().loadSceneAsync(kOtherSoundScene);
  // The limit of 10 frames makes a load that never finishes fail the test instead of hanging it.
  for (int i = 0; i < 10 && !load->isDone; ++i) engine_.frame(kFrame);
  ASSERT_TRUE(load->isDone);

  // The first controller is gone with its scene; the lookup must land on the new one.
  AudioController& second = AudioController::Instance();
  // Compared with what the world finds, not with the first controller's address, since freed
  // memory may be used again for the new one.
  EXPECT_EQ(&second, engine_.world().findObjectOfType<AudioController>());
  EXPECT_EQ(second.gameObject().sceneGeneration(), engine_.scenes().generation());
  second.playWhichClip(AudioName::paddle);
  EXPECT_EQ(backend().plays, 1);

  ASSERT_TRUE(engine_.scenes().loadSceneNow(kBareScene));
  const size_t objects = engine_.world().objectCount();
  AudioController& standIn = AudioController::Instance();
  EXPECT_EQ(standIn.gameObject().name, "");
  EXPECT_EQ(engine_.world().objectCount(), objects + 1);
  // With no sources to play, all six requests must pass quietly. The play count stays at the 1
  // left by the second controller.
  for (engine::AudioSource* s : sourcesOf(standIn)) EXPECT_EQ(s, nullptr);
  for (AudioName name : kAllNames) standIn.playWhichClip(name);
  EXPECT_EQ(backend().plays, 1);
  EXPECT_EQ(&AudioController::Instance(), &standIn);
  EXPECT_EQ(engine_.world().objectCount(), objects + 1) << "the stand-in is made once";
}

}  // namespace
}  // namespace tt
