// The legacy menu as a player works it: the screens reached by each button and by the back key,
// the input lock after a screen change, help's two taps, the settings pairs, the lock marks, the
// quit question and the loads of the match scenes.
#include "ui/legacy/UI_Playing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameData.h"
#include "platform/Animator.h"
#include "platform/Preferences.h"
#include "platform/UiGraphics.h"
#include "ui/legacy/LegacyMenuTestScene.h"

namespace tt::test {
namespace {

namespace p = legacy_paths;
using S = currentScene;

class UI_PlayingTest : public LegacyMenuFixture {};

TEST_F(UI_PlayingTest, OpensOnTheMainScreenWithEveryOtherScreenOutOfView) {
  AllLines log;
  openMenu();
  EXPECT_EQ(screen(), S::main);
  EXPECT_TRUE(shown(p::kMain1));
  EXPECT_TRUE(shown(p::kMain2));
  for (const char* hidden : {p::kLevel1, p::kLevel2, p::kSet1, p::kSet2, p::kHelp, p::kSelectBack,
                             "Panel/Texture", "Panel/Bg"})
    EXPECT_EQ(y(hidden), 3000) << hidden;
  EXPECT_FALSE(at("Camera_viewUI")->activeSelf());
  EXPECT_FALSE(active(p::kBlack));
  EXPECT_FALSE(menu().flag_TweenIsPlaying);
  // The nine lock marks, in order, and the shipped item list read without a complaint.
  ASSERT_EQ(menu().locks.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(menu().locks[i], nullptr);
    EXPECT_EQ(menu().locks[i]->name, "No2_Lock" + std::to_string(i + 2));
  }
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

struct Move {
  const char* name;
  std::vector<std::string> steps;
  S screen;
  std::vector<std::string> shown;
  std::vector<std::string> hidden;
};

// Every move of the screens by their buttons, and by the back key from every screen.
const std::vector<Move>& moves() {
  static const std::vector<Move> table = {
      {"play", {p::kPlay}, S::levelChoose, {p::kLevel1, p::kLevel2}, {p::kMain1, p::kMain2}},
      {"settings", {p::kSettings}, S::set, {p::kSet1, p::kSet2}, {p::kMain1, p::kMain2}},
      {"help", {p::kHelpBtn}, S::help, {p::kHelp}, {p::kMain1, p::kMain2}},
      {"settings back",
       {p::kSettings, p::kSetBack},
       S::main,
       {p::kMain1, p::kMain2},
       {p::kSet1, p::kSet2}},
      {"help two taps",
       {p::kHelpBtn, p::kHelpTap, p::kHelpTap},
       S::main,
       {p::kMain1, p::kMain2},
       {p::kHelp}},
      {"difficulty back",
       {p::kPlay, p::kLevelBack},
       S::main,
       {p::kMain1, p::kMain2},
       {p::kLevel1, p::kLevel2}},
      {"novice",
       {p::kPlay, p::kNovice},
       S::selectCountry,
       {p::kSelectBack, p::kOwnList},
       {p::kLevel1, p::kLevel2, p::kOppList}},
      {"own country",
       {p::kPlay, p::kHard, p::own(4)},
       S::selectOpponent,
       {p::kSelectBack, p::kOppList},
       {p::kOwnList}},
      {"country back",
       {p::kPlay, p::kNovice, p::kCountryBack},
       S::levelChoose,
       {p::kLevel1, p::kLevel2},
       {p::kSelectBack, p::kOwnList}},
      {"opponent back",
       {p::kPlay, p::kNovice, p::own(2), p::kCountryBack},
       S::selectCountry,
       {p::kSelectBack, p::kOwnList},
       {p::kOppList}},
      {"quit cancel", {p::kBackKey, p::kCancel}, S::main, {p::kMain1, p::kMain2}, {}},
      // The back key.
      {"K main", {p::kBackKey}, S::quit, {p::kMain1, p::kMain2}, {}},
      {"K quit", {p::kBackKey, p::kBackKey}, S::main, {p::kMain1, p::kMain2}, {}},
      {"K settings",
       {p::kSettings, p::kBackKey},
       S::main,
       {p::kMain1, p::kMain2},
       {p::kSet1, p::kSet2}},
      {"K help", {p::kHelpBtn, p::kBackKey}, S::main, {p::kMain1, p::kMain2}, {p::kHelp}},
      {"K difficulty",
       {p::kPlay, p::kBackKey},
       S::main,
       {p::kMain1, p::kMain2},
       {p::kLevel1, p::kLevel2}},
      {"K country",
       {p::kPlay, p::kIntermediate, p::kBackKey},
       S::levelChoose,
       {p::kLevel1, p::kLevel2},
       {p::kSelectBack, p::kOwnList}},
      {"K opponent",
       {p::kPlay, p::kNovice, p::own(7), p::kBackKey},
       S::selectCountry,
       {p::kSelectBack, p::kOwnList},
       {p::kOppList}},
  };
  return table;
}

TEST_F(UI_PlayingTest, EachButtonAndTheBackKeyMoveToTheirScreen) {
  for (const Move& m : moves()) {
    SCOPED_TRACE(m.name);
    openMenu();
    steps(m.steps);
    EXPECT_EQ(screen(), m.screen);
    for (const std::string& s : m.shown) EXPECT_TRUE(shown(s)) << s;
    for (const std::string& h : m.hidden) EXPECT_EQ(y(h), 3000) << h;
    // The country lists' view is there exactly on the country screens.
    const bool countries = m.screen == S::selectCountry || m.screen == S::selectOpponent;
    EXPECT_EQ(at("Camera_viewUI")->activeSelf(), countries);
    // The dark overlay and the question are there exactly on the quit screen.
    EXPECT_EQ(active(p::kBlack), m.screen == S::quit);
    EXPECT_EQ(shown("Panel_Quit/QuitScene"), m.screen == S::quit);
    if (m.screen == S::quit) {
      EXPECT_EQ(at("Panel_Quit/QuitScene/Dialog")->transform().localScale().x, 1.0f);
    }
  }
}

TEST_F(UI_PlayingTest, InputIsIgnoredFor053SecondsAfterAScreenChange) {
  openMenu();
  click(p::kPlay, 0);
  const double changed = engine.time().time();  // the click came in the last frame
  EXPECT_EQ(screen(), S::levelChoose);
  EXPECT_TRUE(menu().flag_TweenIsPlaying);
  while (engine.time().time() < changed + 0.40) frames(1);
  // A button and the back key in the lock: nothing happens, and nothing waits for later.
  click(p::kNovice, 0);
  back(0);
  EXPECT_LT(engine.time().time(), changed + 0.53);
  EXPECT_TRUE(menu().flag_TweenIsPlaying);
  EXPECT_EQ(screen(), S::levelChoose);
  EXPECT_TRUE(shown(p::kLevel1));
  EXPECT_EQ(GameData::gameLevel, 0);
  while (engine.time().time() < changed + 0.51) frames(1);
  EXPECT_TRUE(menu().flag_TweenIsPlaying);
  while (engine.time().time() < changed + 0.54) frames(1);
  EXPECT_FALSE(menu().flag_TweenIsPlaying);
  EXPECT_EQ(screen(), S::levelChoose);
  back(0);
  EXPECT_EQ(screen(), S::main);
}

TEST_F(UI_PlayingTest, HelpNeedsTwoTapsAndReopensOnItsFirstPage) {
  openMenu();
  click(p::kHelpBtn);
  const std::string page1 = std::string(p::kHelp) + "/Label1";
  const std::string page2 = std::string(p::kHelp) + "/Label2";
  EXPECT_TRUE(active(page1));
  EXPECT_FALSE(active(page2));
  click(p::kHelpTap);
  EXPECT_EQ(screen(), S::help);
  EXPECT_FALSE(active(page1));
  EXPECT_TRUE(active(page2));
  click(p::kHelpTap);
  EXPECT_EQ(screen(), S::main);
  EXPECT_EQ(y(p::kHelp), 3000);
  click(p::kHelpBtn);
  EXPECT_EQ(menu().help_flagClickCount, 0);
  EXPECT_TRUE(active(page1));
  EXPECT_FALSE(active(page2));
}

TEST_F(UI_PlayingTest, TheSettingsPairsShowAndStoreEachOption) {
  struct Row {
    const char* on;
    const char* off;
    const char* key;
    bool defaultOn;
    int storedOff;  // the stored value once the option is off
  };
  const Row rows[] = {
      {"SoundOnBtn", "SoundOffBtn", "DeduViro_sound", true, 1},
      {"VibrateOnBtn", "VibrateOffBtn", "DeduViro_vibrate", false, 0},
      {"FollowCameraOnBtn", "FollowCameraOffBtn", "DeduViro_followCamera", false, 0}};
  openMenu();
  click(p::kSettings);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    const std::string on = std::string(p::kSet2) + "/" + r.on;
    const std::string off = std::string(p::kSet2) + "/" + r.off;
    EXPECT_EQ(active(on), r.defaultOn);
    EXPECT_EQ(active(off), !r.defaultOn);
    for (int turn = 0; turn < 2; ++turn) {
      const bool wasOn = active(on);
      click(wasOn ? on : off, 0.05f);  // no screen change: no lock
      EXPECT_EQ(active(on), !wasOn);
      EXPECT_EQ(active(off), wasOn);
      const int stored = engine.preferences().getInt(r.key, -1);
      EXPECT_EQ(stored, wasOn ? r.storedOff : 1 - r.storedOff);
    }
  }
  // Reopened, the pairs follow the settings.
  GameData::saveSound(false);
  click(p::kSetBack);
  click(p::kSettings);
  EXPECT_FALSE(active(std::string(p::kSet2) + "/SoundOnBtn"));
  EXPECT_TRUE(active(std::string(p::kSet2) + "/SoundOffBtn"));
}

TEST_F(UI_PlayingTest, LockMarksFollowTheTableOfTheChosenDifficulty) {
  struct Level {
    const char* button;
    const char* prefix;
    std::vector<int> unlocked;  // flag indices stored as open
  };
  const Level levels[] = {{p::kNovice, "DeduViro_lockNovice", {0, 1, 2}},
                          {p::kIntermediate, "DeduViro_lockIntermediate", {1, 4, 8}},
                          {p::kHard, "DeduViro_lockHard", {7}}};
  for (const Level& l : levels)
    for (int i : l.unlocked) engine.preferences().setInt(l.prefix + std::to_string(i), 1);
  openMenu();
  for (const Level& l : levels) {
    SCOPED_TRACE(l.prefix);
    click(p::kPlay);
    click(l.button);
    ASSERT_EQ(screen(), S::selectCountry);
    for (int i = 0; i < 9; ++i) {
      const bool open = engine.preferences().getInt(l.prefix + std::to_string(i), 0) == 1;
      const std::string mark = p::opp(i + 2) + "/No2_Lock" + std::to_string(i + 2);
      EXPECT_EQ(at(mark)->activeSelf(), !open) << mark;
    }
    back();
    back();
  }
}

TEST_F(UI_PlayingTest, TheQuitQuestionConfirmsOrGoesAway) {
  openMenu();
  back();
  ASSERT_EQ(screen(), S::quit);
  click(p::kCancel);
  EXPECT_EQ(screen(), S::main);
  EXPECT_FALSE(active(p::kBlack));
  EXPECT_EQ(y("Panel_Quit/QuitScene"), 3000);  // out of the touch too
  EXPECT_FALSE(device_->quitRequested());
  back();
  click(p::kConfirm);
  EXPECT_TRUE(device_->quitRequested());
}

struct Flow {
  const char* name;
  bool english;
  std::vector<std::string> steps;
  const char* scene;
  int ownCountry;  // stored by the flow; 0: left as it was
  int oppCountry;
};

TEST_F(UI_PlayingTest, TheFlowsLoadTheMatchScenesOfTheRunsLanguage) {
  const Flow flows[] = {
      {"classic en", true, {p::kPlay, p::kHard, p::own(4), p::opp(4)}, "Scene_Game_English", 4, 4},
      // The opponent buttons do not test the locks: a locked opponent plays too.
      {"classic cn",
       false,
       {p::kPlay, p::kNovice, p::own(10), p::opp(9)},
       "Scene_Game_Chinese",
       10,
       9},
      {"challenge en", true, {p::kChallenge}, "SCENE_CHALLENGE_EN", 0, 0},
      {"challenge cn", false, {p::kChallenge}, "SCENE_CHALLENGE_CN", 0, 0},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    openMenu(f.english);
    const int own = GameData::ownCountry, opp = GameData::oppCountry;
    steps(f.steps);
    // The load needs 50 frames at least; the steps' settling gave it 36.
    frames(40);
    EXPECT_EQ(engine.scenes().activeSceneName(), f.scene);
    EXPECT_EQ(GameData::readownCountry(), f.ownCountry ? f.ownCountry : own);
    EXPECT_EQ(GameData::readoppCountry(), f.oppCountry ? f.oppCountry : opp);
  }
}

TEST_F(UI_PlayingTest, TheLoadShowsItsProgressInStepsOfTwoAndWaitsForIt) {
  openMenu();
  steps({p::kPlay, p::kNovice, p::own(2)});
  click(p::opp(3), 0);
  const uint64_t clicked = engine.time().frameCount();  // the click came in the last frame
  ASSERT_TRUE(menu().async);
  // The loading artwork covers the menu at once.
  EXPECT_EQ(y("Panel/Texture"), 0);
  EXPECT_EQ(y("Panel/Bg"), 0);
  engine::Image* fill = menu().progressFill;
  ASSERT_NE(fill, nullptr);
  float last = menu().flag_displayjindu;
  EXPECT_EQ(last, 0);
  int steps = 0;
  for (int i = 0; i < 120; ++i) {
    frames(1);
    if (!UI_Playing::instance) break;
    EXPECT_EQ(engine.scenes().activeSceneName(), "Scene_UI");
    // The bar is drawn in the frame's update, before the frame's step.
    EXPECT_NEAR(fill->fillAmount(), last / 100.0f, 1e-6f);
    const float shownNow = menu().flag_displayjindu;
    EXPECT_TRUE(shownNow == last || shownNow == last + 2) << last << " -> " << shownNow;
    if (shownNow != last) ++steps;
    last = shownNow;
  }
  EXPECT_EQ(last, 100);
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Scene_Game_English");
  EXPECT_GE(engine.time().frameCount(), clicked + 50);
}

}  // namespace
}  // namespace tt::test
