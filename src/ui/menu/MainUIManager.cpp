// The menu scene's panel manager.
#include "ui/menu/MainUIManager.h"

#include "platform/Canvas.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/Transform.h"
#include "presentation/SceneFadeIn.h"
#include "ui/PanelSlide.h"
#include "ui/game/ShowPanel.h"
#include "ui/menu/EnemyCountryCtrl.h"
#include "ui/menu/LevelPanelCtrl.h"
#include "ui/menu/PlayerCountryCtrl.h"
#include "ui/menu/QuitPanelCtrl.h"
#include "ui/menu/SetPanelCtrl.h"

namespace tt {

namespace {

template <class T>
T* controllerOn(engine::Transform* panel) {
  return panel ? panel->gameObject().getComponent<T>() : nullptr;
}

}  // namespace

void MainUIManager::_activate(engine::Transform* panel) {
  if (panel) panel->gameObject().setActive(true);
}

void MainUIManager::showMainPanel() {
  _activate(mainPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::MainPanel;
}

void MainUIManager::showSetPanel() {
  _activate(setPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::SetPanel;
}

void MainUIManager::showHelpPanel() {
  _activate(helpPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::HelpPanel;
}

void MainUIManager::showLevelPanel() {
  _activate(levelPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::LevelPanel;
}

void MainUIManager::showPlayerCountryPanel() {
  _activate(playerCountryPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::PlayerCountryPanel;
}

void MainUIManager::showEnemyCountryPanel() {
  _activate(enemyCountryPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::EnemyCountryPanel;
}

void MainUIManager::showLoadPanel() { _activate(loadPanel); }

void MainUIManager::showQuitPanel() {
  if (mainPanel) mainPanel->gameObject().setActive(false);
  showTitle(false);
  _activate(quitPanel);
  ShowPanel::CurrentPanel = ShowPanel::Panel::QuitPanel;
}

void MainUIManager::showTitle(bool isShow) {
  if (titleImg) titleImg->gameObject().setActive(isShow);
}

void MainUIManager::doTransformMoveX(engine::Transform* trans, float posX, float time,
                                     bool isShow) {
  slidePanelX(trans, posX, time, isShow);
}

void MainUIManager::awake() {
  showTitle(true);
  showMainPanel();
  if (SceneFadeIn::Instance) SceneFadeIn::Instance->reset(0.04f);
}

void MainUIManager::onEnable() {
  engine::Canvas* canvas = gameObject().getComponent<engine::Canvas>();
  if (!canvas || canvas->scaleMode != engine::Canvas::ScaleMode::ConstantPixelSize) return;
  canvas->scaleFactor = static_cast<float>(engine::device().screenHeight()) / 450.0f;
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.showBanner();
}

void MainUIManager::update() {
  if (!engine::input().backKeyDown()) return;
  switch (ShowPanel::CurrentPanel) {
    case ShowPanel::Panel::MainPanel:
      showQuitPanel();
      break;
    case ShowPanel::Panel::SetPanel:
      if (auto* c = controllerOn<SetPanelCtrl>(setPanel)) c->onBackBtnClk();
      break;
    case ShowPanel::Panel::HelpPanel:
      if (helpPanel) helpPanel->gameObject().setActive(false);
      showMainPanel();
      showTitle(true);
      break;
    case ShowPanel::Panel::LevelPanel:
      if (auto* c = controllerOn<LevelPanelCtrl>(levelPanel)) c->onBackBtnClk();
      break;
    case ShowPanel::Panel::PlayerCountryPanel:
      if (auto* c = controllerOn<PlayerCountryCtrl>(playerCountryPanel)) c->onBackBtnClk();
      break;
    case ShowPanel::Panel::EnemyCountryPanel:
      if (auto* c = controllerOn<EnemyCountryCtrl>(enemyCountryPanel)) c->onBackBtnClk();
      break;
    case ShowPanel::Panel::QuitPanel:
      if (auto* c = controllerOn<QuitPanelCtrl>(quitPanel)) c->onNoBtnClk();
      break;
    default:
      break;
  }
}

}  // namespace tt
