// The pause panel's buttons and its banner advert.
#include "ui/game/PausePanelCtrl.h"

#include "data/AudioController.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "ui/game/PanelActions.h"
#include "ui/game/ShowPanel.h"

namespace tt {

void PausePanelCtrl::onEnable() { panels::showBanner(); }
void PausePanelCtrl::onDisable() { panels::hideBanner(); }
void PausePanelCtrl::onDestroy() { panels::hideBanner(); }

void PausePanelCtrl::onResumeBtnClk() {
  engine::time().setTimeScale(1);
  AudioController::Instance().playWhichClip(AudioName::button);
  ShowPanel::CurrentPanel = ShowPanel::Panel::GamePanel;
  gameObject().setActive(false);
}

void PausePanelCtrl::onHomeBtnClk() {
  // The menu's slides and delayed calls need a running clock.
  engine::time().setTimeScale(1);
  // Without a menu scene the match stays paused behind its panel.
  if (!panels::loadMenuScene()) engine::time().setTimeScale(0);
}

void PausePanelCtrl::onRetryBtnClk() { panels::loadSameMode(); }

}  // namespace tt
