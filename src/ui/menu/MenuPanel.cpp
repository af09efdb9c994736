// What the menu panels share.
#include "ui/menu/MenuPanel.h"

#include "data/AudioController.h"
#include "data/GameData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "ui/menu/MainUIManager.h"

namespace tt::menu {

void playButton() { AudioController::Instance().playWhichClip(AudioName::button); }

void slide(engine::Transform& panel, float x, float time, bool isShow) {
  MainUIManager::Instance().doTransformMoveX(&panel, x, time, isShow);
}

void placeAt(engine::Transform* element, float x, float y) {
  if (!element) return;
  if (auto* rect = element->gameObject().getComponent<engine::RectTransform>())
    rect->anchoredPosition = {x, y};
}

void placeBackButton(engine::Transform* backBtn) {
  if (GameData::CurrentScreenRatio() >= 210) placeAt(backBtn, 80, 50);
}

engine::Transform* innerFind(engine::Transform& panel, const char* path) {
  engine::Transform* t = panel.find(path);
  if (!t) engine::logError(panel.gameObject().name + ": no child " + path);
  return t;
}

void loadMatch(bool challenge) {
  const std::string& scene =
      challenge ? (GameData::IsEN ? GameData::SCENE_CHALLENGE_EN : GameData::SCENE_CHALLENGE_CN)
                : (GameData::IsEN ? GameData::SCENE_CLASSIC_EN : GameData::SCENE_CLASSIC_CN);
  engine::scenes().loadSceneAsync(scene);
}

}  // namespace tt::menu
