// The win panel: its buttons, the last opponent's layout, its adverts and the final score.
#include "ui/game/PassPanelCtrl.h"

#include "data/AudioController.h"
#include "data/GameData.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "ui/game/PanelActions.h"

namespace tt {

namespace {

engine::GameObject* child(const engine::Transform& panel, const char* name) {
  engine::Transform* t = panel.find(name);
  return t ? &t->gameObject() : nullptr;
}

void placeAt(engine::GameObject* button, engine::Vec2 at) {
  if (!button) return;
  if (engine::RectTransform* r = button->getComponent<engine::RectTransform>())
    r->anchoredPosition = at;
}

}  // namespace

void PassPanelCtrl::awake() {
  _homeBtn = child(transform(), "HomeBtn");
  _retryBtn = child(transform(), "RetryBtn");
  _nextBtn = child(transform(), "NextBtn");
  _scoreText = panels::findUnder<engine::Text>(transform(), "ScoreText");
}

void PassPanelCtrl::onEnable() {
  // Opponent 10 is the last: no Next, and Home and Retry centred as a pair.
  if (GameData::oppCountry == 10) {
    placeAt(_homeBtn, {-70, 0});
    placeAt(_retryBtn, {70, 0});
    if (_nextBtn) _nextBtn->setActive(false);
  }
  panels::requestInterstitial();
  panels::showBanner();
  panels::showResult(_scoreText, nullptr, false);
}

void PassPanelCtrl::onDisable() { panels::hideBanner(); }
void PassPanelCtrl::onDestroy() { panels::hideBanner(); }

void PassPanelCtrl::onRetryBtnClk() { panels::loadClassicScene(); }
void PassPanelCtrl::onHomeBtnClk() { panels::loadMenuScene(); }

void PassPanelCtrl::onNextBtnClk() {
  AudioController::Instance().playWhichClip(AudioName::button);
  engine::logDebug("next");
  // The win has already unlocked this opponent at the current difficulty.
  GameData::saveoppCountry(GameData::oppCountry + 1);
  panels::loadClassicScene();
}

}  // namespace tt
