// A redirect to the classic match of the run's language.
#include "ui/menu/EmptyScene.h"

#include "data/GameData.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"

namespace tt {

void EmptyScene::start() {
  engine::scenes().loadSceneAsync(GameData::IsEN ? "Scene_Game_English" : "Scene_Game_Chinese");
}

}  // namespace tt
