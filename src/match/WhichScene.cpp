// The challenge test on the active scene's name.
#include "match/WhichScene.h"

#include "data/GameData.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"

namespace tt {

bool WhichScene::isChallengeScene() {
  const std::string& name = engine::scenes().activeSceneName();
  return name == GameData::SCENE_CHALLENGE_CN || name == GameData::SCENE_CHALLENGE_EN;
}

}  // namespace tt
