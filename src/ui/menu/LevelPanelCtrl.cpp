// The difficulty panel.
#include "ui/menu/LevelPanelCtrl.h"

#include "data/GameData.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

void LevelPanelCtrl::awake() { _backBtn = menu::innerFind(transform(), "BackBtn"); }

void LevelPanelCtrl::onEnable() {
  menu::placeBackButton(_backBtn);
  menu::slide(transform(), 0, 0.3f, true);
}

void LevelPanelCtrl::onBackBtnClk() {
  menu::playButton();
  menu::slide(transform(), -1000, 0.3f, false);
  MainUIManager::Instance().showMainPanel();
}

void LevelPanelCtrl::_choose(int level) {
  menu::playButton();
  MainUIManager& ui = MainUIManager::Instance();
  ui.showTitle(false);
  menu::slide(transform(), 1000, 0.3f, false);
  ui.showPlayerCountryPanel();
  GameData::saveGameLevel(level);
}

}  // namespace tt
