// The menu's first panel.
#include "ui/menu/MainPanelCtrl.h"

#include "data/GameData.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

void MainPanelCtrl::_innerFind() {
  _startBtn = menu::innerFind(transform(), "StartBtn");
  _challengeBtn = menu::innerFind(transform(), "ChallengeBtn");
  _setBtn = menu::innerFind(transform(), "SetBtn");
  _helpBtn = menu::innerFind(transform(), "HelpBtn");
}

void MainPanelCtrl::onEnable() {
  if (GameData::CurrentScreenRatio() > 200) {
    menu::placeAt(_setBtn, 80, 50);
    menu::placeAt(_helpBtn, 150, 50);
  }
  menu::slide(transform(), 0, 0.3f, true);
  invoke("_showStartAd", 0.5f, [this] { _showStartAd(); });
}

void MainPanelCtrl::_showStartAd() {
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.requestStartupInterstitial();
}

void MainPanelCtrl::onStartBtnClk() {
  menu::playButton();
  menu::slide(transform(), 1000, 0.3f, false);
  MainUIManager::Instance().showLevelPanel();
}

void MainPanelCtrl::onChallengeBtnClk() {
  menu::playButton();
  MainUIManager& ui = MainUIManager::Instance();
  ui.showLoadPanel();
  ui.showTitle(false);
  menu::loadMatch(true);
  gameObject().setActive(false);
}

void MainPanelCtrl::onSetBtnClk() {
  menu::playButton();
  menu::slide(transform(), 1000, 0.3f, false);
  MainUIManager::Instance().showSetPanel();
}

void MainPanelCtrl::onHelpBtnClk() {
  menu::playButton();
  MainUIManager& ui = MainUIManager::Instance();
  ui.showHelpPanel();
  ui.showTitle(false);
  // A zero-length slide: the panel leaves at once, switched off as it "arrives".
  menu::slide(transform(), 0, 0, false);
}

}  // namespace tt
