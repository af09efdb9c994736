// The start-up scene: language from the system, artwork of that language, settings loaded, and
// the menu of that language requested no sooner than three seconds.
#include "ui/menu/LoadManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/App.h"
#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "scenes/LoadingScene.h"

namespace tt {
namespace {

TEST(LoadManagerTest, ChineseInAnyScriptOrRegionOnly) {
  struct Case {
    const char* language;
    bool chinese;
  };
  const Case cases[] = {
      {"zh", true},  {"zh-TW", true},  {"zh_CN.UTF-8", true}, {"zh-Hant-HK", true}, {"ZH_tw", true},
      {"ja", false}, {"en_US", false}, {"", false},           {"z", false},         {"zhx", false}};
  for (const Case& c : cases)
    EXPECT_EQ(LoadManager::isChineseLanguage(c.language), c.chinese) << c.language;
}

TEST(LoadManagerTest, ARunStartedInAMatchPlaysInThatMatchsLanguage) {
  EXPECT_TRUE(app::sceneIsEnglish("SCENE_CLASSIC_EN", "zh_TW"));
  EXPECT_FALSE(app::sceneIsEnglish("SCENE_CHALLENGE_CN", "en"));
  EXPECT_FALSE(app::sceneIsEnglish("Scene_Game_Chinese", "en"));
  EXPECT_TRUE(app::sceneIsEnglish("Scene_Game_English", "zh"));
  EXPECT_FALSE(app::sceneIsEnglish("Scene_UI", "zh-TW"));
  EXPECT_TRUE(app::sceneIsEnglish("Scene_UI", "ja"));
}

struct StartUp {
  const char* language;
  const char* shown;
  const char* hidden;
  const char* menu;
};

class LoadManagerStartUp : public ::testing::TestWithParam<StartUp> {};

TEST_P(LoadManagerStartUp, ShowsItsLanguageAndOpensItsMenuAfterThreeSeconds) {
  const StartUp& c = GetParam();
  engine::Engine engine;
  auto device = std::make_unique<engine::FixedDevice>();
  device->language_ = c.language;
  engine.setDevice(std::move(device));
  // A stored difficulty: the menu must find it in memory when it is built.
  engine.preferences().setInt(GameData::key_gameLevel, 2);
  GameData::gameLevel = 0;

  int levelSeenByMenu = -1;
  std::string menuBuilt;
  engine.scenes().registerScene(scenes::kLoadingScene, scenes::buildLoadingScene);
  for (const char* menu : {"SCENE_MAIN_CN", "SCENE_MAIN_EN"})
    engine.scenes().registerScene(menu, [&, menu](engine::World&) {
      menuBuilt = menu;
      levelSeenByMenu = GameData::gameLevel;
    });
  engine.scenes().loadSceneNow(scenes::kLoadingScene);

  engine.frame(1.0f / 60);
  engine::GameObject* canvas = engine.world().find("Canvas");
  ASSERT_NE(canvas, nullptr);
  engine::Transform* shown = canvas->transform().find(c.shown);
  engine::Transform* hidden = canvas->transform().find(c.hidden);
  ASSERT_TRUE(shown && hidden);
  EXPECT_TRUE(shown->gameObject().activeSelf());
  EXPECT_FALSE(hidden->gameObject().activeSelf());

  // Just under three seconds: still the loading screen, no menu requested.
  int frames = 1;
  for (; engine.time().time() < 2.95f; ++frames) engine.frame(1.0f / 60);
  EXPECT_FALSE(engine.scenes().loading());
  EXPECT_EQ(engine.scenes().activeSceneName(), scenes::kLoadingScene);
  for (int i = 0; i < 30 && engine.scenes().activeSceneName() == scenes::kLoadingScene; ++i)
    engine.frame(1.0f / 60);
  EXPECT_EQ(engine.scenes().activeSceneName(), c.menu);
  EXPECT_EQ(menuBuilt, c.menu);
  EXPECT_EQ(levelSeenByMenu, 2);
}

INSTANTIATE_TEST_SUITE_P(Languages, LoadManagerStartUp,
                         ::testing::Values(StartUp{"zh-TW", "LoadCN", "LoadEN", "SCENE_MAIN_CN"},
                                           StartUp{"zh_CN", "LoadCN", "LoadEN", "SCENE_MAIN_CN"},
                                           StartUp{"ja", "LoadEN", "LoadCN", "SCENE_MAIN_EN"},
                                           StartUp{"", "LoadEN", "LoadCN", "SCENE_MAIN_EN"}));

}  // namespace
}  // namespace tt
