// The revive offer: its countdown, the rewarded video that continues the run, and No.
#include "ui/game/RevivePanelCtrl.h"

#include <cmath>
#include <string>

#include "data/AudioController.h"
#include "match/GameController.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/HostServices.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "ui/game/GameUIManager.h"
#include "ui/game/PanelActions.h"

namespace tt {

void RevivePanelCtrl::awake() {
  if (engine::Transform* t = transform().find("ReviveBG/XBtn")) _noBtn = &t->gameObject();
  _reviveBtn = panels::findUnder<engine::Image>(transform(), "ReviveBG/ReviveBtn");
  _countText = panels::findUnder<engine::Text>(transform(), "ReviveBG/CountText");
}

void RevivePanelCtrl::onEnable() {
  _countNum = 5;
  if (_noBtn) _noBtn->setActive(false);
  if (_reviveBtn) _reviveBtn->setFillAmount(1);
  _showCount();
  invoke("_countStart", 0.1f, [this] { _countStart(); });
}

void RevivePanelCtrl::_countStart() { flag_Count = true; }

void RevivePanelCtrl::update() {
  if (!flag_Count) return;
  _countNum -= engine::time().deltaTime();
  if (_reviveBtn) _reviveBtn->setFillAmount(_countNum * 0.2f);
  _showCount();
  if (_countNum <= 0) {
    flag_Count = false;
    onNoBtnClk();
  }
  // Tested on what the step above left: No is there for the last three seconds.
  if (_countNum < 3 && _noBtn) _noBtn->setActive(true);
}

void RevivePanelCtrl::_showCount() {
  const int whole = _countNum > 0 ? static_cast<int>(std::ceil(_countNum)) : 0;
  if (whole == _countShown) return;
  _countShown = whole;
  panels::setNumber(_countText, whole);
}

void RevivePanelCtrl::onYesBtnClk() {
  AudioController::Instance().playWhichClip(AudioName::button);
  engine::HostServices& host = engine::HostServices::get();
  if (!host.available()) return;
  // The reward may come after the scene has gone, or after the offer has closed (time up): it
  // continues the run only while this offer is still open.
  const engine::Handle<RevivePanelCtrl> offer(this);
  host.registerRewardCallback([offer](const std::string&) {
    RevivePanelCtrl* panel = offer.get();
    if (!panel || !panel->isActiveAndEnabled()) return;
    if (GameController* game = GameController::instance.get()) game->ctnGame();
  });
  host.requestRewardedVideo();
}

void RevivePanelCtrl::onNoBtnClk() {
  AudioController::Instance().playWhichClip(AudioName::button);
  GameUIManager::Instance().showOverPanel();
  gameObject().setActive(false);
}

}  // namespace tt
