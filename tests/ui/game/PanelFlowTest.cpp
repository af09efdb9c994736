// The ways out of a match and back into it, played in the real scenes by clicking the panels'
// buttons where they show on screen: pause and resume, Home, Retry, Next, the last opponent's
// layout, and the revive offer's countdown, rewarded video and refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Preferences.h"
#include "support/LogCapture.h"
#include "ui/game/MatchUiTest.h"
#include "ui/game/RevivePanelCtrl.h"

namespace tt {
namespace {

using Panel = ShowPanel::Panel;
using State = GameState::State;
using Strings = std::vector<std::string>;

class PanelFlowTest : public test::MatchUiTest {
 protected:
  // A classic match ended by one more rally from `player` : `enemy`; waits for its result panel
  // and for the interstitial advert the panel asks for.
  void finishClassic(int player, int enemy, bool playerWins) {
    gc().playerScore = player;
    gc().enemyScore = enemy;
    endRally(playerWins);
    const char* panel = playerWins ? "PassPanel" : "OverPanel";
    ASSERT_TRUE(frameUntil([&] { return shows(panel); }, 200)) << panel;
    ASSERT_TRUE(waitForAdvert());
  }
  // The challenge run's lost rally at `score`.
  void loseRun(int score) {
    gc().playerScore = score;
    endRally(false);
    frame();
  }
  bool paused() { return engine_.time().timeScale() == 0.0f; }
};

// Pause stops the ball's physics, the banner's tween, a delayed call and the meters; Resume
// brings them all back and the back key pauses again.
TEST_F(PanelFlowTest, PauseFreezesTheMatchAndResumeRestoresIt) {
  start("SCENE_CLASSIC_EN");
  frame(10);
  ui().isIncreasePlayer = true;
  display().showPlayerSpin();  // its marker hides after 0.5 s of game time
  ASSERT_TRUE(click("GamePanel/PauseBtn"));
  ASSERT_TRUE(paused());
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::PausePanel);
  EXPECT_TRUE(engine::HostServices::get().bannerVisible()) << "the banner advert shows";
  EXPECT_EQ(soundsOf("button"), 1);

  auto snapshot = [&] {
    return std::vector<float>{BallController::instance->transform().position().y,
                              msg().imageOf(MsgPanelCtrl::Banner::GameStart)->color.a,
                              display().playerSpinValue, static_cast<float>(engine_.time().time())};
  };
  const std::vector<float> before = snapshot();
  frame(120);
  EXPECT_EQ(snapshot(), before) << "ball, banner, meter and game time all stood still";
  EXPECT_TRUE(shows("GamePanel/PlayerInfoBG/PlayerSpin/SpinFlag")) << "the delayed hide waits";
  EXPECT_TRUE(ui().isShowWarning) << "the frozen banner still holds the paddle";
  EXPECT_EQ(GameState::state, State::inGame);

  trace_.clear();
  ASSERT_TRUE(click("PausePanel/PauseBG/ResumeBtn"));
  EXPECT_FALSE(paused());
  EXPECT_FALSE(shows("PausePanel"));
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::GamePanel);
  EXPECT_EQ(soundsOf("button"), 1);
  EXPECT_FALSE(engine::HostServices::get().bannerVisible());
  frame(64);
  const std::vector<float> after = snapshot();
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "value " << i;
  EXPECT_FALSE(shows("GamePanel/PlayerInfoBG/PlayerSpin/SpinFlag"));
  backKey();
  EXPECT_TRUE(paused()) << "the back key pauses again";
}

TEST_F(PanelFlowTest, HomeGoesToTheMenuOfTheLanguageWithTheClockRunning) {
  const struct {
    bool english;
    const char* panel;
  } kCases[] = {{true, "PausePanel/PauseBG/HomeBtn"},
                {false, "PausePanel/PauseBG/HomeBtn"},
                {true, "OverPanel/HomeBtn"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.panel);
    GameData::IsEN = c.english;
    engine::HostServices::get().reset();
    engine::HostServices::get().setAnswer(engine::HostServices::Answer::decline);
    start("SCENE_CLASSIC_EN");
    if (std::string(c.panel).starts_with("Pause"))
      ASSERT_TRUE(click("GamePanel/PauseBtn"));
    else
      finishClassic(0, 10, false);
    trace_.clear();
    ASSERT_TRUE(click(c.panel));
    frame(2);
    EXPECT_EQ(loadedScene(), c.english ? "SCENE_MAIN_EN" : "SCENE_MAIN_CN");
    EXPECT_FALSE(paused());
    EXPECT_EQ(soundsOf("button"), 0) << "Home makes no sound";
  }
}

TEST_F(PanelFlowTest, RetryReloadsTheSameModeInTheRunsLanguage) {
  const struct {
    const char* scene;
    bool english;
    bool fromPause;  // else from the over panel
    const char* expected;
  } kCases[] = {{"SCENE_CHALLENGE_EN", true, true, "SCENE_CHALLENGE_EN"},
                {"SCENE_CLASSIC_EN", true, true, "SCENE_CLASSIC_EN"},
                {"SCENE_CLASSIC_EN", false, true, "SCENE_CLASSIC_CN"},
                {"SCENE_CHALLENGE_CN", false, false, "SCENE_CHALLENGE_CN"},
                {"SCENE_CLASSIC_CN", true, false, "SCENE_CLASSIC_EN"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.scene) + (c.fromPause ? " pause" : " over"));
    GameData::IsEN = c.english;
    engine::HostServices::get().reset();
    engine::HostServices::get().setAnswer(engine::HostServices::Answer::decline);
    start(c.scene);
    std::string retry = "PausePanel/PauseBG/RetryBtn";
    if (c.fromPause) {
      ASSERT_TRUE(click("GamePanel/PauseBtn"));
    } else if (std::string(c.scene).find("CHALLENGE") != std::string::npos) {
      loseRun(2);
      ASSERT_TRUE(frameUntil([&] { return shows("OverPanel"); }, 10));
      ASSERT_TRUE(waitForAdvert());
      retry = "OverPanel/RetryBtn";
    } else {
      finishClassic(3, 10, false);
      retry = "OverPanel/RetryBtn";
    }
    trace_.clear();
    ASSERT_TRUE(click(retry));
    frame(2);
    EXPECT_EQ(loadedScene(), c.expected);
    EXPECT_FALSE(paused()) << "a new match runs";
    EXPECT_EQ(ShowPanel::CurrentPanel, Panel::GamePanel);
  }
}

// Next after beating opponent n stores n + 1 before the classic scene loads again.
TEST_F(PanelFlowTest, NextStoresTheFollowingOpponentAndPlaysIt) {
  GameData::oppCountry = 4;
  start("SCENE_CLASSIC_EN");
  finishClassic(10, 3, true);
  trace_.clear();
  ASSERT_TRUE(click("PassPanel/NextBtn"));
  EXPECT_EQ(engine_.preferences().getInt("DeduViro_oppCountry", 0), 5);
  EXPECT_EQ(GameData::oppCountry, 5);
  EXPECT_EQ(soundsOf("button"), 1);
  frame(2);
  EXPECT_EQ(loadedScene(), "SCENE_CLASSIC_EN");
  EXPECT_EQ(GameState::state, State::inGame);
}

// After the last opponent there is no Next and the other two close up around the middle.
TEST_F(PanelFlowTest, TheLastOpponentsPanelHasOnlyHomeAndRetryCentred) {
  const struct {
    int opponent;
    float home, retry;
    bool next;
  } kCases[] = {{9, -170, 0, true}, {10, -70, 70, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.opponent);
    GameData::oppCountry = c.opponent;
    engine::HostServices::get().reset();
    engine::HostServices::get().setAnswer(engine::HostServices::Answer::decline);
    start("SCENE_CLASSIC_EN");
    finishClassic(10, 8, true);
    const auto& home = on<engine::RectTransform>("PassPanel/HomeBtn");
    const auto& retry = on<engine::RectTransform>("PassPanel/RetryBtn");
    EXPECT_EQ(home.anchoredPosition, Vec2(c.home, 0));
    EXPECT_EQ(retry.anchoredPosition, Vec2(c.retry, 0));
    EXPECT_EQ(shows("PassPanel/NextBtn"), c.next);
    // The buttons work where they now are.
    trace_.clear();
    ASSERT_TRUE(click("PassPanel/RetryBtn"));
    frame(2);
    EXPECT_EQ(loadedScene(), "SCENE_CLASSIC_EN");
  }
  finishClassic(11, 10, true);
  ASSERT_TRUE(click("PassPanel/HomeBtn"));
  frame(2);
  EXPECT_EQ(loadedScene(), "SCENE_MAIN_EN");
}

// The offer counts down five seconds: No appears once less than three remain (2.1 s after it
// opens) and the over panel comes at zero.
TEST_F(PanelFlowTest, ReviveCountdownShowsNoAfterTwoSecondsAndEndsInTheOverPanel) {
  start("SCENE_CHALLENGE_EN");
  trace_.clear();
  loseRun(GameController::REVIVE_SCORE);
  ASSERT_EQ(panelsOpened(), Strings{"RevivePanel"});
  const double opened = trace_.of("panel")[0].num("t");
  EXPECT_FALSE(shows("RevivePanel/ReviveBG/XBtn"));
  ASSERT_TRUE(frameUntil([&] { return shows("RevivePanel/ReviveBG/XBtn"); }, 400));
  EXPECT_NEAR(now() - opened, 2.1, 0.04);
  EXPECT_NEAR(on<engine::Image>("RevivePanel/ReviveBG/ReviveBtn").fillAmount(), 0.6f, 0.02f)
      << "the Yes button's fill shows the time left";
  ASSERT_TRUE(frameUntil([&] { return !shows("RevivePanel"); }, 400));
  EXPECT_NEAR(now() - opened, 5.1, 0.04);
  EXPECT_EQ(panelsOpened(), (Strings{"RevivePanel", "OverPanel"}));
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::OtherPanel);
  EXPECT_EQ(soundsOf("button"), 1);
  EXPECT_EQ(GameState::state, State::empty);
}

// Yes and a watched video continue the run once, from its score; the next lost rally ends it,
// and a reward that comes after that changes nothing.
TEST_F(PanelFlowTest, ARewardedReviveContinuesTheRunOnceAndNeverAgain) {
  start("SCENE_CHALLENGE_EN");
  loseRun(7);
  trace_.clear();
  ASSERT_TRUE(click("RevivePanel/ReviveBG/ReviveBtn"));
  ASSERT_TRUE(engine::HostServices::get().fullScreenShowing()) << "the video plays";
  ASSERT_TRUE(waitForAdvert());
  EXPECT_EQ(GameState::state, State::inGame);
  EXPECT_FALSE(shows("RevivePanel"));
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::GamePanel);
  EXPECT_EQ(gc().playerScore, 7) << "the run goes on from its score";
  EXPECT_EQ(msg().shown.back(), "showGameContinue");
  EXPECT_TRUE(gc().player_order) << "the player serves";
  backKey();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::PausePanel) << "the back key pauses the rally again";
  backKey();

  trace_.clear();
  loseRun(9);
  ASSERT_TRUE(frameUntil([&] { return shows("OverPanel"); }, 10));
  EXPECT_EQ(panelsOpened(), Strings{"OverPanel"}) << "no second offer";
  ASSERT_TRUE(waitForAdvert());

  engine::HostServices::get().requestRewardedVideo();
  ASSERT_TRUE(waitForAdvert());
  frame(10);
  EXPECT_EQ(GameState::state, State::empty) << "a late reward does not revive";
  EXPECT_TRUE(shows("OverPanel"));
}

TEST_F(PanelFlowTest, ADeclinedVideoLeavesTheCountdownToEndInTheOverPanel) {
  engine::HostServices::get().setAnswer(engine::HostServices::Answer::decline);
  start("SCENE_CHALLENGE_EN");
  loseRun(6);
  trace_.clear();
  ASSERT_TRUE(click("RevivePanel/ReviveBG/ReviveBtn"));
  ASSERT_TRUE(waitForAdvert());
  EXPECT_TRUE(shows("RevivePanel")) << "still counting";
  ASSERT_TRUE(frameUntil([&] { return shows("OverPanel"); }, 400));
  EXPECT_FALSE(shows("RevivePanel"));
  EXPECT_EQ(GameState::state, State::empty);
  EXPECT_EQ(msg().shown.count("showGameContinue"), 0);
}

// Without a menu scene, Home reports it in one line and the match stays paused behind its panel.
class PanelFlowWithoutMenuTest : public PanelFlowTest {
 protected:
  PanelFlowWithoutMenuTest() { withMenus_ = false; }
};

TEST_F(PanelFlowWithoutMenuTest, HomeLogsOneLineAndStaysPaused) {
  start("SCENE_CLASSIC_EN");
  ASSERT_TRUE(click("GamePanel/PauseBtn"));
  test::LogCapture log;
  trace_.clear();
  ASSERT_TRUE(click("PausePanel/PauseBG/HomeBtn"));
  frame(3);
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("SCENE_MAIN_EN"), std::string::npos) << log.errors()[0];
  EXPECT_EQ(loadedScene(), "");
  EXPECT_TRUE(paused());
  EXPECT_TRUE(shows("PausePanel"));
  ASSERT_TRUE(click("PausePanel/PauseBG/ResumeBtn"));
  EXPECT_FALSE(paused());
}

}  // namespace
}  // namespace tt
