// The help panel.
#include "ui/menu/HelpPanelCtrl.h"

#include "platform/GameObject.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

void HelpPanelCtrl::awake() {
  _helpContOne = menu::innerFind(transform(), "HelpBG/HelpContentImg1");
  _helpContTwo = menu::innerFind(transform(), "HelpBG/HelpContentImg2");
}

void HelpPanelCtrl::_showContentOne(bool isShowOne) {
  if (_helpContOne) _helpContOne->gameObject().setActive(isShowOne);
  if (_helpContTwo) _helpContTwo->gameObject().setActive(!isShowOne);
}

void HelpPanelCtrl::onHelpPanelClk() {
  menu::playButton();
  if (_helpContOne && _helpContOne->gameObject().activeSelf()) {
    _showContentOne(false);
    return;
  }
  MainUIManager& ui = MainUIManager::Instance();
  menu::slide(transform(), 0, 0, false);
  ui.showMainPanel();
  ui.showTitle(true);
}

}  // namespace tt
