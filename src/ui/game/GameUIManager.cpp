// The match scene's panel manager: opening panels, the front-panel marker, the back key, the
// interface hit test, the panel slide and the fade-in restart.
#include "ui/game/GameUIManager.h"

#include "platform/Canvas.h"
#include "platform/Device.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "presentation/SceneFadeIn.h"
#include "ui/PanelSlide.h"
#include "ui/game/GamePanelCtrl.h"
#include "ui/game/PausePanelCtrl.h"
#include "ui/game/RevivePanelCtrl.h"

namespace tt {

namespace {

template <class T>
T* controllerOn(engine::Transform* panel) {
  return panel ? panel->gameObject().getComponent<T>() : nullptr;
}

}  // namespace

void GameUIManager::awake() {
  showMsgPanel();
  showGamePanel();
  if (GamePanelCtrl* display = controllerOn<GamePanelCtrl>(gamePanel)) {
    display->setCountry();
    display->resetSpin();
  }
  isIncreaseEnemy = false;
  isIncreasePlayer = false;
  isShowWarning = false;
  ShowPanel::CurrentPanel = ShowPanel::Panel::GamePanel;
  // The overlay survives scene loads; each match scene starts it again.
  if (SceneFadeIn::Instance) SceneFadeIn::Instance->reset(0.04f);

  if (engine::Transform* es = transform().find("EventSystem"))
    _es = es->gameObject().getComponent<engine::EventSystem>();
  _hits.reserve(16);
}

void GameUIManager::onEnable() {
  // A constant-pixel canvas is sized for a reference height of 450 pixels.
  if (engine::Canvas* canvas = gameObject().getComponent<engine::Canvas>())
    if (canvas->scaleMode == engine::Canvas::ScaleMode::ConstantPixelSize)
      canvas->scaleFactor = static_cast<float>(engine::device().screenHeight()) / 450.0f;
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.hideBanner();
}

void GameUIManager::update() {
  if (!engine::input().backKeyDown()) return;
  switch (ShowPanel::CurrentPanel) {
    case ShowPanel::Panel::GamePanel:
      if (GamePanelCtrl* display = controllerOn<GamePanelCtrl>(gamePanel)) display->onPauseBtnClk();
      break;
    case ShowPanel::Panel::PausePanel:
      if (PausePanelCtrl* pause = controllerOn<PausePanelCtrl>(pausePanel)) pause->onResumeBtnClk();
      break;
    case ShowPanel::Panel::RevivePanel:
      if (RevivePanelCtrl* revive = controllerOn<RevivePanelCtrl>(revivePanel))
        revive->onNoBtnClk();
      break;
    default:
      break;
  }
}

void GameUIManager::showGamePanel() { _open(gamePanel, ShowPanel::Panel::GamePanel, false); }
void GameUIManager::showPausePanel() { _open(pausePanel, ShowPanel::Panel::PausePanel, false); }
void GameUIManager::showMsgPanel() { _open(msgPanel, ShowPanel::Panel::OtherPanel, true); }
void GameUIManager::showOverPanel() { _open(overPanel, ShowPanel::Panel::OtherPanel, true); }
void GameUIManager::showPassPanel() { _open(passPanel, ShowPanel::Panel::OtherPanel, true); }
void GameUIManager::showRevivePanel() { _open(revivePanel, ShowPanel::Panel::RevivePanel, false); }

void GameUIManager::doTransformMoveX(engine::Transform* trans, float posX, float time,
                                     bool isShow) {
  slidePanelX(trans, posX, time, isShow);
}

bool GameUIManager::isRaycastUI() {
  const engine::Vec2 p = engine::input().pointerPosition();
  if (_es) {
    _es->raycastAll(p, _hits);
    if (!_hits.empty()) return true;
  }
  for (const engine::Rect& r : uiRects)
    if (r.contains(p)) return true;
  return false;
}

// The panels that share OtherPanel are told apart in the trace by their object's name.
// The opening is traced before the panel wakes, so its own events (sounds, adverts) follow it.
void GameUIManager::_open(engine::Transform* panel, ShowPanel::Panel front, bool traceObjectName) {
  const char* name = panelName(front);
  if (traceObjectName && panel) name = panel->gameObject().name.c_str();
  engine::trace().event("panel").field("name", name);
  if (panel) panel->gameObject().setActive(true);
  ShowPanel::CurrentPanel = front;
}

}  // namespace tt
