// The scene registry of the game: name to builder.
#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/World.h"
#include "scenes/MatchScene.h"

namespace tt::scenes {

void buildPlaceholder(engine::World& world);

void registerAll(engine::SceneManager& scenes) {
  scenes.registerScene(kPlaceholderScene, buildPlaceholder);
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
  for (const Match& m : kMatches)
    scenes.registerScene(m.name, [m](engine::World& w) { buildMatchScene(w, m.kind, m.language); });
}

const char* defaultScene() { return kPlaceholderScene; }

}  // namespace tt::scenes
