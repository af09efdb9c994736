// From the start-up screen through the menu into a classic match, as a player would click it,
// the bot playing the match out, and Home back to the menu.
#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "data/GameData.h"
#include "match/GameState.h"
#include "platform/HostServices.h"
#include "ui/menu/MenuTestScene.h"

namespace tt::test {
namespace {

// The first active object of that name under `root`, at any depth.
engine::Transform* findDeep(engine::Transform& root, const std::string& name) {
  for (engine::Transform* child : root.children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (child->gameObject().name == name) return child;
    if (engine::Transform* t = findDeep(*child, name)) return t;
  }
  return nullptr;
}

class MenuToMatchTest : public MenuFixture {
 protected:
  void SetUp() override { engine::HostServices::get().reset(); }
  void TearDown() override { engine::HostServices::get().reset(); }

  bool runUntilScene(const char* name, int maxFrames) {
    for (int i = 0; i < maxFrames && engine.scenes().activeSceneName() != name; ++i) frames(1);
    return engine.scenes().activeSceneName() == name;
  }
};

TEST_F(MenuToMatchTest, StartHardCountryFourOpponentOneThenHome) {
  device_->language_ = "en_GB";
  engine.scenes().loadSceneNow(scenes::defaultScene());
  ASSERT_TRUE(runUntilScene("SCENE_MAIN_EN", 400));

  click("MainPanel/StartBtn");
  click("LevelPanel/HardBtn");
  click("PlayerCountryPanel/CountryBtn4");
  click("EnemyCountryPanel/CountryBtn1", 0);
  ASSERT_TRUE(runUntilScene("SCENE_CLASSIC_EN", 30));
  EXPECT_EQ(GameData::gameLevel, 2);
  EXPECT_EQ(GameData::ownCountry, 4);
  EXPECT_EQ(GameData::oppCountry, 1);
  EXPECT_EQ(GameData::readGameLevel(), 2);

  // The bot plays the match out; it ends on the pass or the over panel.
  app::AutoplayBot bot(engine, 0.8f, 7);
  engine::Transform* home = nullptr;
  for (int i = 0; i < 60 * 60 * 15 && !home; ++i) {
    bot.beforeFrame();
    frames(1);
    engine::GameObject* canvas = engine.world().find("Canvas");
    for (const char* panel : {"PassPanel", "OverPanel"})
      if (engine::Transform* p = canvas ? canvas->transform().find(panel) : nullptr)
        if (p->gameObject().activeInHierarchy()) home = findDeep(*p, "HomeBtn");
  }
  ASSERT_NE(home, nullptr) << "the match did not end: " << trace.count("point") << " points";
  const long points = trace.count("point");
  EXPECT_GE(points, 11);
  bot.beforeFrame();  // the match is over: the bot lifts its finger
  seconds(4.0f);      // the panel's entrance, and the advert it asks for (closed after 3 s)
  const engine::Rect r = home->gameObject().getComponent<engine::RectTransform>()->screenRect();
  const engine::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
  engine.input().push({engine::InputEvent::Type::TouchDown, p});
  frames(1);
  engine.input().push({engine::InputEvent::Type::TouchUp, p});
  EXPECT_TRUE(runUntilScene("SCENE_MAIN_EN", 600));
  EXPECT_EQ(ShowPanel::CurrentPanel, ShowPanel::Panel::MainPanel);
}

TEST_F(MenuToMatchTest, BeatingOpponentThreeAtIntermediateOpensFourThereOnly) {
  // The bot plays real matches against opponent 3 at Intermediate until it wins one.
  bool won = false;
  for (uint32_t seed = 1; seed <= 12 && !won; ++seed) {
    GameData::Init();
    GameData::saveGameLevel(1);
    GameData::saveoppCountry(3);
    GameData::IsEN = true;
    engine.scenes().loadSceneNow("SCENE_CLASSIC_EN");
    app::AutoplayBot bot(engine, 1.0f, seed);
    for (int i = 0; i < 60 * 60 * 15; ++i) {
      bot.beforeFrame();
      frames(1);
      if (GameState::state == GameState::State::nextLevel ||
          GameState::state == GameState::State::empty ||
          GameState::state == GameState::State::gameOver)
        break;
    }
    frames(60);  // the win is booked over the next frames
    won = !GameData::readLockIntermediate()[2];
  }
  ASSERT_TRUE(won) << "the bot won none of its matches";
  // Opponent 4 is lock flag 2: open at Intermediate, still locked at the other two levels.
  EXPECT_FALSE(GameData::readLockIntermediate()[2]);
  EXPECT_TRUE(GameData::readLockNovice()[2]);
  EXPECT_TRUE(GameData::readLockHard()[2]);
  EXPECT_TRUE(GameData::readLockIntermediate()[3]);  // opponent 5 still locked
}

}  // namespace
}  // namespace tt::test
