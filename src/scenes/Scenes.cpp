// The scene registry of the game: name to builder.
#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/World.h"
#include "scenes/LegacyLoadingScene.h"
#include "scenes/LegacyMenuScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MatchScene.h"
#include "scenes/MenuScene.h"

namespace tt::scenes {

void registerAll(engine::SceneManager& scenes) {
  scenes.registerScene(kLoadingScene, buildLoadingScene);
  scenes.registerScene(kEmptyScene, buildEmptyScene);
  scenes.registerScene(kLegacyMenuScene, buildLegacyMenuScene);
  scenes.registerScene(kLegacyLoadingScene, buildLegacyLoadingScene);
  struct Match {
    const char* name;
    MatchKind kind;
    SceneLanguage language;
  };
  static constexpr Match kMatches[] = {
      {"SCENE_CLASSIC_CN", MatchKind::Classic, SceneLanguage::Chinese},
      {"SCENE_CLASSIC_EN", MatchKind::Classic, SceneLanguage::English},
      {"SCENE_CHALLENGE_CN", MatchKind::Challenge, SceneLanguage::Chinese},
      {"SCENE_CHALLENGE_EN", MatchKind::Challenge, SceneLanguage::English},
      {"Scene_Game_Chinese", MatchKind::Classic, SceneLanguage::Chinese},
      {"Scene_Game_English", MatchKind::Classic, SceneLanguage::English},
  };
  scenes.registerScene("SCENE_MAIN_CN",
                       [](engine::World& w) { buildMenuScene(w, SceneLanguage::Chinese); });
  scenes.registerScene("SCENE_MAIN_EN",
                       [](engine::World& w) { buildMenuScene(w, SceneLanguage::English); });
  for (const Match& m : kMatches)
    scenes.registerScene(m.name, [m](engine::World& w) { buildMatchScene(w, m.kind, m.language); });
}

const char* defaultScene() { return kLoadingScene; }

}  // namespace tt::scenes
