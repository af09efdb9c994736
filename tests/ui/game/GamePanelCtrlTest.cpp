// Tests of the in-game display in the real scenes: scores and flags on screen, the spin meters'
// filling, threshold and emptying, the groups' placement by screen ratio, and the double tap
// that arms a spin return, played end to end with the bot.
#include "ui/game/GamePanelCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "match/GameState.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "scenes/art/Flags.h"
#include "ui/game/MatchUiTest.h"

namespace tt {
namespace {

using State = GameState::State;

class GamePanelCtrlTest : public test::MatchUiTest {
 protected:
  engine::Image& meter(bool player) {
    return on<engine::Image>(player ? "GamePanel/PlayerInfoBG/PlayerSpin"
                                    : "GamePanel/EnemyInfoBG/EnemySpin");
  }
  const std::string& textAt(const char* path) { return on<engine::Text>(path).text; }
};

TEST_F(GamePanelCtrlTest, ScoresFlagsAndNamesAreOnTheBoard) {
  GameData::ownCountry = 3;
  GameData::oppCountry = 7;
  start("SCENE_CLASSIC_EN");
  EXPECT_EQ(on<engine::Image>("GamePanel/PlayerInfoBG/PlayerCountry").sprite, art::flag(3));
  EXPECT_EQ(on<engine::Image>("GamePanel/EnemyInfoBG/EnemyCountry").sprite, art::flag(7));
  EXPECT_EQ(textAt("GamePanel/PlayerInfoBG/PlayerName"), art::countryName(3, true));
  EXPECT_EQ(textAt("GamePanel/EnemyInfoBG/EnemyName"), art::countryName(7, true));
  EXPECT_FALSE(shows("GamePanel/BestBG")) << "the classic match has no run score";
  for (bool playerWins : {true, true, false}) {
    endRally(playerWins);
    frame();
  }
  EXPECT_EQ(textAt("GamePanel/PlayerInfoBG/PlayerScore"), "2");
  EXPECT_EQ(textAt("GamePanel/EnemyInfoBG/EnemyScore"), "1");
}

TEST_F(GamePanelCtrlTest, ChallengeShowsTheRunScoreAndTheStoredBest) {
  engine_.preferences().setInt("BEST", 12);
  start("SCENE_CHALLENGE_CN");
  EXPECT_TRUE(shows("GamePanel/BestBG"));
  EXPECT_FALSE(shows("GamePanel/EnemyInfoBG"));
  EXPECT_FALSE(shows("GamePanel/PlayerInfoBG/PlayerScore"));
  EXPECT_TRUE(shows("GamePanel/PlayerInfoBG/PlayerSpin")) << "the meter shows the double tap";
  EXPECT_EQ(textAt("GamePanel/BestBG/BestScore"), "12");
  EXPECT_EQ(textAt("GamePanel/PlayerInfoBG/PlayerName"),
            art::countryName(GameData::ownCountry, false));
  for (int i = 0; i < 13; ++i) gc().addBestScore();
  EXPECT_EQ(textAt("GamePanel/BestBG/CurrentScore"), "13");
  EXPECT_EQ(textAt("GamePanel/BestBG/BestScore"), "13");
}

TEST_F(GamePanelCtrlTest, NoStoredBestShowsZero) {
  start("SCENE_CHALLENGE_EN");
  EXPECT_EQ(textAt("GamePanel/BestBG/BestScore"), "0");
}

// A meter fills at a tenth a second of play, only in inGame, and the drawn fill is its value.
TEST_F(GamePanelCtrlTest, MetersFillATenthASecondOnlyDuringPlay) {
  start("SCENE_CLASSIC_EN");
  ui().isIncreasePlayer = true;
  ui().isIncreaseEnemy = false;
  frame(192);  // 3 s
  EXPECT_NEAR(display().playerSpinValue, 0.3f, 1e-3f);
  EXPECT_EQ(display().enemySpinValue, 0.0f);
  EXPECT_FLOAT_EQ(meter(true).fillAmount(), display().playerSpinValue);
  EXPECT_FALSE(ui().isPlayerSpin);
  frame(32);  // 3.5 s: past a third
  EXPECT_TRUE(ui().isPlayerSpin);
  EXPECT_EQ(meter(true).color, display().meterReadyColor) << "a ready meter shows it";

  ui().isIncreaseEnemy = true;
  for (State s : {State::empty, State::pause}) {
    GameState::set(s);
    const float before = display().playerSpinValue;
    frame(64);
    EXPECT_EQ(display().playerSpinValue, before) << GameState::name(s);
    EXPECT_EQ(display().enemySpinValue, 0.0f) << GameState::name(s);
  }
}

TEST_F(GamePanelCtrlTest, SpinIsReadyFromExactlyAThirdAndAFullMeterStops) {
  start("SCENE_CLASSIC_EN");
  const struct {
    float value;
    bool ready;
  } kCases[] = {{0.3299f, false}, {0.33f, true}, {0.5f, true}, {0.1f, false}};
  for (const auto& c : kCases) {
    display().playerSpinValue = c.value;
    display().enemySpinValue = c.value;
    frame();
    EXPECT_EQ(ui().isPlayerSpin, c.ready) << c.value;
    EXPECT_EQ(ui().isEnemySpin, c.ready) << c.value;
  }
  display().playerSpinValue = 0.99f;
  ui().isIncreasePlayer = true;
  frame(64);
  EXPECT_EQ(display().playerSpinValue, 1.0f);
  EXPECT_EQ(meter(true).fillAmount(), 1.0f);
}

TEST_F(GamePanelCtrlTest, EveryRallyEndEmptiesBothMeters) {
  start("SCENE_CLASSIC_EN");
  for (bool playerWins : {true, false}) {
    ui().isIncreasePlayer = ui().isIncreaseEnemy = true;
    frame(64);
    ASSERT_GT(meter(true).fillAmount(), 0.0f);
    ASSERT_GT(meter(false).fillAmount(), 0.0f);
    endRally(playerWins);
    frame();
    EXPECT_EQ(meter(true).fillAmount(), 0.0f);
    EXPECT_EQ(meter(false).fillAmount(), 0.0f);
    EXPECT_FALSE(ui().isIncreasePlayer || ui().isIncreaseEnemy) << "filling stops till a touch";
    frame(64);
    EXPECT_EQ(display().playerSpinValue, 0.0f);
  }
}

// Pause and Resume are two quick taps with the clock stopped between them; on buttons they are
// no double tap.
TEST_F(GamePanelCtrlTest, TapsOnButtonsDoNotArmSpin) {
  start("SCENE_CLASSIC_EN");
  display().playerSpinValue = 0.6f;
  frame();
  ASSERT_TRUE(ui().isPlayerSpin);
  ASSERT_TRUE(click("GamePanel/PauseBtn"));
  ASSERT_TRUE(click("PausePanel/PauseBG/ResumeBtn"));
  EXPECT_FALSE(gc().Player_SpinMode_On);
  EXPECT_EQ(gc().Touch_cishu, 0);
  EXPECT_FALSE(shows("GamePanel/PlayerInfoBG/PlayerSpin/SpinFlag"));
}

// Wide screens keep the two groups clear of the edge; anchored y stays.
TEST_F(GamePanelCtrlTest, GroupsMoveInOnWideScreens) {
  auto& device = dynamic_cast<engine::FixedDevice&>(engine_.device());
  const struct {
    int width, height;
    float x;
  } kCases[] = {{2400, 1080, 50}, {2160, 1080, 10}, {2000, 1066, 0}, {1280, 720, 0}};
  for (const auto& c : kCases) {
    device.width_ = c.width;
    device.height_ = c.height;
    start("SCENE_CLASSIC_EN");
    for (const char* group : {"GamePanel/PlayerInfoBG", "GamePanel/EnemyInfoBG"}) {
      const auto& r = on<engine::RectTransform>(group);
      EXPECT_EQ(r.anchoredPosition.x, c.x) << c.width << "x" << c.height << " " << group;
    }
    EXPECT_NE(on<engine::RectTransform>("GamePanel/PlayerInfoBG").anchoredPosition.y,
              on<engine::RectTransform>("GamePanel/EnemyInfoBG").anchoredPosition.y);
  }
}

// The double tap, played: the bot rallies until the player's meter is a third full, then two
// quick taps where its finger is arm a spin shot (classic) or only flash the marker (challenge),
// and the player's next return says whether it carried spin.
class DoubleTapSpinTest : public GamePanelCtrlTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(DoubleTapSpinTest, ArmsASpinReturnInClassicAndOnlyFlashesInChallenge) {
  const bool challenge = std::string(GetParam()).find("CHALLENGE") != std::string::npos;
  // Matches with the bot, one seed after another, until a rally runs long enough to fill the
  // meter past a third with the ball going away from the player.
  uint32_t seed = 11;
  std::unique_ptr<app::AutoplayBot> bot;
  auto restart = [&] {
    // The game reseeds some draws from the clock: a frame clock makes each match repeatable.
    engine_.setClock(std::make_unique<engine::headless::FrameClock>(
        engine_.time(), engine::headless::startTicksForSeed(seed)));
    engine_.random().setSeed(static_cast<int32_t>(seed));
    start(GetParam());
    bot = std::make_unique<app::AutoplayBot>(engine_, 1.0f, seed);
    ++seed;
  };
  auto play = [&] {
    bot->beforeFrame();
    frame();
  };
  restart();
  // The opponent may miss the shot the taps were made in; then the next long rally is tried.
  std::string spin;
  for (int attempt = 0; attempt < 20 && spin.empty(); ++attempt) {
    bool ready = false;
    for (int i = 0; i < 200000 && !ready; ++i) {
      if (GameState::state != GameState::State::inGame &&
          GameState::state != GameState::State::reset)
        restart();
      play();
      ready = ui().isPlayerSpin && BallController::Move_dir_forward && !gc().Player_SpinMode_On &&
              engine_.input().touchCount() > 0;
    }
    ASSERT_TRUE(ready) << "no rally filled the player's meter";
    const float before = display().playerSpinValue;
    const Vec2 finger = engine_.input().getTouch(0).position;
    trace_.clear();
    for (auto type : {engine::InputEvent::Type::TouchUp, engine::InputEvent::Type::TouchDown,
                      engine::InputEvent::Type::TouchUp, engine::InputEvent::Type::TouchDown}) {
      engine_.input().push({type, finger});
      frame();
    }
    EXPECT_EQ(gc().Player_SpinMode_On, !challenge);
    EXPECT_TRUE(shows("GamePanel/PlayerInfoBG/PlayerSpin/SpinFlag"));
    EXPECT_LT(display().playerSpinValue, before + 0.1f * 4 * kFrame) << "the tap took some meter";
    frame(40);  // 0.625 s: the marker has gone again
    EXPECT_FALSE(shows("GamePanel/PlayerInfoBG/PlayerSpin/SpinFlag"));

    // The bot takes over again; the player's next return shows whether it carried spin.
    for (int i = 0; i < 600 && spin.empty(); ++i) {
      play();
      for (const auto& h : trace_.of("hit"))
        if (h.str("by") == "player") spin = h.raw("spin");
      if (!trace_.of("point").empty()) break;
    }
  }
  ASSERT_FALSE(spin.empty()) << "no rally went on to the player's next return";
  EXPECT_EQ(spin, challenge ? "false" : "true");
}

INSTANTIATE_TEST_SUITE_P(Scenes, DoubleTapSpinTest,
                         ::testing::Values("SCENE_CLASSIC_EN", "SCENE_CHALLENGE_EN"));

}  // namespace
}  // namespace tt
