// The quit confirmation, and the component that hides its own object.
#include "ui/menu/QuitPanelCtrl.h"

#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

void QuitPanelCtrl::onYesBtnClk() { engine::device().quit(); }

void QuitPanelCtrl::onNoBtnClk() {
  menu::playButton();
  MainUIManager& ui = MainUIManager::Instance();
  ui.showMainPanel();
  ui.showTitle(true);
  gameObject().setActive(false);
}

void UI_hideSelf::hide() { gameObject().setActive(false); }

}  // namespace tt
