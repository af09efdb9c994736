// The own-country panel.
#include "ui/menu/PlayerCountryCtrl.h"

#include "data/GameData.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

void PlayerCountryCtrl::awake() { _backBtn = menu::innerFind(transform(), "BackBtn"); }

void PlayerCountryCtrl::onEnable() {
  menu::placeBackButton(_backBtn);
  menu::slide(transform(), 0, 0.3f, true);
}

void PlayerCountryCtrl::onBackBtnClk() {
  menu::playButton();
  MainUIManager& ui = MainUIManager::Instance();
  ui.showTitle(true);
  menu::slide(transform(), -1000, 0.3f, false);
  ui.showLevelPanel();
}

void PlayerCountryCtrl::onCountryBtnClk(int index) {
  menu::playButton();
  menu::slide(transform(), 1000, 0.3f, false);
  MainUIManager::Instance().showEnemyCountryPanel();
  GameData::saveownCountry(index);
}

}  // namespace tt
