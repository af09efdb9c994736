// The menu as a player works it: forward and back through the panels, the back key, help's two
// taps, quitting, the locks, the settings and the tall-screen placements.
#include <gtest/gtest.h>

#include "data/GameData.h"
#include "platform/UiGraphics.h"
#include "ui/menu/EnemyCountryCtrl.h"
#include "ui/menu/MenuTestScene.h"

namespace tt::test {
namespace {

using Panel = ShowPanel::Panel;

class MenuFlowTest : public MenuFixture {};

TEST_F(MenuFlowTest, OpensOnTheMainPanelWithTheTitle) {
  openMenu();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::MainPanel);
  EXPECT_TRUE(active("TitleImg"));
  EXPECT_TRUE(active("MainPanel"));
  EXPECT_NEAR(x("MainPanel"), 0, 1);  // slid in from its scene position
  for (const char* p : {"LevelPanel", "SetPanel", "HelpPanel", "QuitPanel", "LoadPanel"})
    EXPECT_FALSE(active(p)) << p;
}

TEST_F(MenuFlowTest, ForwardSlidesRightBackSlidesLeft) {
  openMenu();
  const long sounds = buttonSounds();
  click("MainPanel/StartBtn");
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::LevelPanel);
  EXPECT_FALSE(active("MainPanel"));
  EXPECT_NEAR(x("MainPanel"), 1000, 1);
  EXPECT_TRUE(active("TitleImg"));
  EXPECT_NEAR(x("LevelPanel"), 0, 1);
  EXPECT_EQ(buttonSounds(), sounds + 1);

  click("LevelPanel/BackBtn");
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::MainPanel);
  EXPECT_FALSE(active("LevelPanel"));
  EXPECT_NEAR(x("LevelPanel"), -1000, 1);
  // The main panel slides in again from where it was left.
  EXPECT_NEAR(x("MainPanel"), 0, 1);
}

TEST_F(MenuFlowTest, TheChoicesAreStoredAndAnOpenOpponentStartsTheMatch) {
  openMenu();
  click("MainPanel/StartBtn");
  click("LevelPanel/HardBtn");
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::PlayerCountryPanel);
  EXPECT_FALSE(active("TitleImg"));
  EXPECT_EQ(GameData::readGameLevel(), 2);

  back();  // to the difficulty panel, the title again; the level stays stored
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::LevelPanel);
  EXPECT_TRUE(active("TitleImg"));
  EXPECT_EQ(GameData::readGameLevel(), 2);

  click("LevelPanel/HardBtn");
  click("PlayerCountryPanel/CountryBtn4");
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::EnemyCountryPanel);
  EXPECT_EQ(GameData::readownCountry(), 4);

  // A locked opponent only clicks.
  const long sounds = buttonSounds();
  click("EnemyCountryPanel/CountryBtn2");
  EXPECT_EQ(buttonSounds(), sounds + 1);
  EXPECT_TRUE(active("EnemyCountryPanel"));
  EXPECT_FALSE(active("LoadPanel"));
  EXPECT_FALSE(engine.scenes().loading());

  click("EnemyCountryPanel/CountryBtn1", 0);
  EXPECT_TRUE(active("LoadPanel"));
  EXPECT_FALSE(active("EnemyCountryPanel"));
  EXPECT_EQ(GameData::readoppCountry(), 1);
  // The loading notice leaves the front panel as it was.
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::EnemyCountryPanel);
  frames(5);
  EXPECT_EQ(engine.scenes().activeSceneName(), "SCENE_CLASSIC_EN");
}

TEST_F(MenuFlowTest, ChallengeHidesTheMenuAtOnceAndLoadsTheRun) {
  openMenu(false);
  click("MainPanel/ChallengeBtn", 0);
  EXPECT_TRUE(active("LoadPanel"));
  EXPECT_FALSE(active("TitleImg"));
  EXPECT_FALSE(active("MainPanel"));
  frames(5);
  EXPECT_EQ(engine.scenes().activeSceneName(), "SCENE_CHALLENGE_CN");
}

TEST_F(MenuFlowTest, HelpTurnsAPageThenCloses) {
  openMenu();
  click("MainPanel/HelpBtn");
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::HelpPanel);
  EXPECT_FALSE(active("MainPanel"));
  EXPECT_FALSE(active("TitleImg"));
  EXPECT_TRUE(active("HelpPanel/HelpBG/HelpContentImg1"));
  EXPECT_FALSE(active("HelpPanel/HelpBG/HelpContentImg2"));

  long sounds = buttonSounds();
  click("HelpPanel");
  EXPECT_FALSE(active("HelpPanel/HelpBG/HelpContentImg1"));
  EXPECT_TRUE(active("HelpPanel/HelpBG/HelpContentImg2"));
  click("HelpPanel");
  EXPECT_EQ(buttonSounds(), sounds + 2);
  EXPECT_FALSE(active("HelpPanel"));
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::MainPanel);
  EXPECT_TRUE(active("TitleImg"));

  // Reopened, it starts on page 1 again; the back key closes it without a click.
  click("MainPanel/HelpBtn");
  EXPECT_TRUE(active("HelpPanel/HelpBG/HelpContentImg1"));
  sounds = buttonSounds();
  back();
  EXPECT_EQ(buttonSounds(), sounds);
  EXPECT_FALSE(active("HelpPanel"));
  EXPECT_TRUE(active("MainPanel"));
  EXPECT_TRUE(active("TitleImg"));
}

TEST_F(MenuFlowTest, TheBackKeyAsksBeforeQuitting) {
  openMenu();
  back();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::QuitPanel);
  EXPECT_TRUE(active("QuitPanel"));
  EXPECT_FALSE(active("MainPanel"));
  EXPECT_FALSE(active("TitleImg"));
  back();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::MainPanel);
  EXPECT_FALSE(active("QuitPanel"));
  EXPECT_TRUE(active("TitleImg"));
  EXPECT_FALSE(device_->quitRequested());
  back();
  click("QuitPanel/NoBtn");
  EXPECT_TRUE(active("MainPanel"));
  back();
  click("QuitPanel/YesBtn");
  EXPECT_TRUE(device_->quitRequested());
}

TEST_F(MenuFlowTest, TheStartUpAdvertIsAskedForHalfASecondAfterTheMainPanelOpens) {
  openMenu();
  auto startupCalls = [&] {
    long n = 0;
    for (const auto& l : trace.of("ad"))
      if (l.str("call") == "requestStartupInterstitial") ++n;
    return n;
  };
  // openMenu ran half a second: the first request is in.
  EXPECT_EQ(startupCalls(), 1);
  click("MainPanel/SetBtn");
  click("SetPanel/BackBtn", 0.3f);  // the main panel opens again
  EXPECT_EQ(startupCalls(), 1);
  seconds(0.3f);
  EXPECT_EQ(startupCalls(), 2);
}

TEST_F(MenuFlowTest, AFreshStoreLocksEveryOpponentButTheFirstAtEveryLevel) {
  for (const char* level : {"EasyBtn", "NormalBtn", "HardBtn"}) {
    openMenu();
    click("MainPanel/StartBtn");
    click(std::string("LevelPanel/") + level);
    click("PlayerCountryPanel/CountryBtn1");
    EXPECT_FALSE(active("EnemyCountryPanel/CountryBtn1/Lock")) << level;
    for (int c = 2; c <= 10; ++c) {
      const std::string btn = "EnemyCountryPanel/CountryBtn" + std::to_string(c);
      EXPECT_TRUE(active(btn + "/Lock")) << level << " " << c;
      EXPECT_NEAR(at(btn)->getComponent<engine::Image>()->color.r, EnemyCountryCtrl::kLockedGrey,
                  1e-6f);
    }
  }
}

TEST_F(MenuFlowTest, AnOpponentOpenedAtOneLevelStaysLockedAtTheOthers) {
  GameData::Init();
  GameData::unlockLockIntermediate(3);  // opponent 3 beaten at Intermediate
  struct Case {
    const char* level;
    bool fourOpen;
  };
  for (const Case c : {Case{"EasyBtn", false}, Case{"NormalBtn", true}, Case{"HardBtn", false}}) {
    openMenu();
    click("MainPanel/StartBtn");
    click(std::string("LevelPanel/") + c.level);
    click("PlayerCountryPanel/CountryBtn2");
    EXPECT_EQ(active("EnemyCountryPanel/CountryBtn4/Lock"), !c.fourOpen) << c.level;
    EXPECT_EQ(at("EnemyCountryPanel/CountryBtn4")->getComponent<engine::Image>()->color.r,
              c.fourOpen ? 1.0f : EnemyCountryCtrl::kLockedGrey);
    EXPECT_TRUE(active("EnemyCountryPanel/CountryBtn5/Lock"));
  }
}

TEST_F(MenuFlowTest, SettingsShowTheStoredStateAndStoreEachTap) {
  openMenu();
  click("MainPanel/SetBtn");
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::SetPanel);
  // Defaults: sound on, vibration off, follow camera off.
  EXPECT_TRUE(active("SetPanel/SoundOnBtn"));
  EXPECT_FALSE(active("SetPanel/SoundOffBtn"));
  EXPECT_TRUE(active("SetPanel/VirOffBtn"));
  EXPECT_TRUE(active("SetPanel/FollowOffBtn"));

  long sounds = buttonSounds();
  click("SetPanel/SoundOnBtn");  // heard: the click plays before the sound goes off
  EXPECT_EQ(buttonSounds(), sounds + 1);
  EXPECT_TRUE(active("SetPanel/SoundOffBtn"));
  EXPECT_FALSE(GameData::readSound());
  sounds = buttonSounds();
  click("SetPanel/SoundOffBtn");  // silent
  EXPECT_EQ(buttonSounds(), sounds);
  EXPECT_TRUE(GameData::readSound());

  click("SetPanel/VirOffBtn");
  EXPECT_EQ(trace.count("vibrate"), 1);
  EXPECT_TRUE(GameData::readVibrate());
  click("SetPanel/VirOnBtn");
  EXPECT_EQ(trace.count("vibrate"), 1);
  EXPECT_FALSE(GameData::readVibrate());

  click("SetPanel/FollowOffBtn");
  EXPECT_TRUE(GameData::readFollowCamera());

  back();
  EXPECT_EQ(ShowPanel::CurrentPanel, Panel::MainPanel);
  click("MainPanel/SetBtn");
  EXPECT_TRUE(active("SetPanel/FollowOnBtn"));
  EXPECT_TRUE(active("SetPanel/SoundOnBtn"));
  EXPECT_TRUE(active("SetPanel/VirOffBtn"));
}

// Tall screens move the corner buttons; the thresholds are exact.
struct RatioCase {
  int width, height;
  bool mainMoves, backMoves;
};

class MenuRatioTest : public MenuFixture, public ::testing::WithParamInterface<RatioCase> {
 protected:
  MenuRatioTest() : MenuFixture(GetParam().width, GetParam().height) {}
};

TEST_P(MenuRatioTest, CornerButtonsMoveOnTallScreens) {
  const RatioCase& c = GetParam();
  openMenu();
  auto pos = [&](const char* path) {
    return at(path)->getComponent<engine::RectTransform>()->anchoredPosition;
  };
  EXPECT_EQ(pos("MainPanel/SetBtn") == engine::Vec2(80, 50), c.mainMoves);
  EXPECT_EQ(pos("MainPanel/HelpBtn") == engine::Vec2(150, 50), c.mainMoves);
  click("MainPanel/StartBtn");
  ASSERT_EQ(ShowPanel::CurrentPanel, Panel::LevelPanel);
  EXPECT_EQ(pos("LevelPanel/BackBtn") == engine::Vec2(80, 50), c.backMoves);
}

INSTANTIATE_TEST_SUITE_P(Ratios, MenuRatioTest,
                         // Widths of 1024 keep the float quotient exact near the thresholds.
                         ::testing::Values(RatioCase{1280, 720, false, false},   // 56
                                           RatioCase{1024, 2048, false, false},  // 200
                                           RatioCase{1024, 2059, true, false},   // 201
                                           RatioCase{1024, 2150, true, false},   // 209
                                           RatioCase{1024, 2151, true, true}));  // 210

}  // namespace
}  // namespace tt::test
