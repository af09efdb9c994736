// The match scene's panel manager: opening panels, the front-panel marker, the fade-in restart.
#include "ui/game/GameUIManager.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "presentation/SceneFadeIn.h"

namespace tt {

void GameUIManager::awake() {
  isIncreaseEnemy = false;
  isIncreasePlayer = false;
  isShowWarning = false;
  ShowPanel::CurrentPanel = ShowPanel::Panel::GamePanel;
  // The overlay survives scene loads; each match scene starts it again.
  if (SceneFadeIn::Instance) SceneFadeIn::Instance->reset(0.04f);
}

void GameUIManager::showGamePanel() { _open(gamePanel, ShowPanel::Panel::GamePanel, false); }
void GameUIManager::showPausePanel() { _open(pausePanel, ShowPanel::Panel::PausePanel, false); }
void GameUIManager::showMsgPanel() { _open(msgPanel, ShowPanel::Panel::OtherPanel, true); }
void GameUIManager::showOverPanel() { _open(overPanel, ShowPanel::Panel::OtherPanel, true); }
void GameUIManager::showPassPanel() { _open(passPanel, ShowPanel::Panel::OtherPanel, true); }
void GameUIManager::showRevivePanel() { _open(revivePanel, ShowPanel::Panel::RevivePanel, false); }

bool GameUIManager::isRaycastUI() {
  const engine::Vec2 p = engine::input().pointerPosition();
  for (const engine::Rect& r : uiRects)
    if (r.contains(p)) return true;
  return false;
}

// The panels that share OtherPanel are told apart in the trace by their object's name.
void GameUIManager::_open(engine::Transform* panel, ShowPanel::Panel front, bool traceObjectName) {
  if (panel) panel->gameObject().setActive(true);
  ShowPanel::CurrentPanel = front;
  const char* name = panelName(front);
  if (traceObjectName && panel) name = panel->gameObject().name.c_str();
  engine::trace().event("panel").field("name", name);
}

}  // namespace tt
