// The game-over panel: its buttons, its sound and adverts, the ball out of view, the score.
#include "ui/game/OverPanelCtrl.h"

#include "data/AudioController.h"
#include "match/GameController.h"
#include "match/WhichScene.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "ui/game/PanelActions.h"

namespace tt {

void OverPanelCtrl::awake() {
  _scoreText = panels::findUnder<engine::Text>(transform(), "ScoreText");
  _bestText = panels::findUnder<engine::Text>(transform(), "BestText");
}

void OverPanelCtrl::onEnable() {
  AudioController::Instance().playWhichClip(AudioName::boo);
  panels::requestInterstitial();
  panels::showBanner();
  const bool challenge = WhichScene::isChallengeScene();
  if (challenge) {
    // The run's ball stays where it ended: take it out of view.
    if (GameController* game = GameController::instance.get()) {
      if (engine::Transform* ball = game->deduviro) {
        engine::Vec3 p = ball->localPosition();
        p.y -= 3000.0f;
        ball->setLocalPosition(p);
      }
    }
  }
  panels::showResult(_scoreText, _bestText, challenge);
}

void OverPanelCtrl::onDisable() { panels::hideBanner(); }
void OverPanelCtrl::onDestroy() { panels::hideBanner(); }

void OverPanelCtrl::onHomeBtnClk() { panels::loadMenuScene(); }
void OverPanelCtrl::onRetryBtnClk() { panels::loadSameMode(); }

}  // namespace tt
