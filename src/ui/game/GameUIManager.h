// The match scene's panel manager: opens the in-game panels and carries the flags the ball, the
// match controller and the display share. So far it opens panels and restarts the fade-in; the
// back key and the interface hit test come with the panels themselves.
#pragma once

#include <vector>

#include "data/MonoSingleton.h"
#include "platform/Math.h"
#include "ui/game/ShowPanel.h"

namespace engine {
class Transform;
}

namespace tt {

class GameUIManager : public MonoSingleton<GameUIManager> {
 public:
  // Assigned by the scene; a missing panel is simply not activated.
  engine::Transform* gamePanel = nullptr;
  engine::Transform* pausePanel = nullptr;
  engine::Transform* msgPanel = nullptr;
  engine::Transform* overPanel = nullptr;
  engine::Transform* passPanel = nullptr;
  engine::Transform* revivePanel = nullptr;

  bool isIncreaseEnemy = false;   // the opponent's spin meter fills during this rally
  bool isIncreasePlayer = false;  // the player's spin meter fills during this rally
  bool isEnemySpin = false;       // the opponent's spin meter is at least a third full
  bool isPlayerSpin = false;      // the player's spin meter is at least a third full
  bool isShowWarning = false;     // a message banner shows; the paddle tracking holds meanwhile

  // Each activates its panel (never deactivates anything) and brings it to the front.
  void showGamePanel();
  void showPausePanel();
  void showMsgPanel();
  void showOverPanel();
  void showPassPanel();
  void showRevivePanel();

  // Screen rectangles (pixels, origin bottom left) that take touches: a stand-in for the
  // interface's own hit test until its elements are ray-cast targets.
  std::vector<engine::Rect> uiRects;

  // Whether the current pointer lies over one of uiRects.
  bool isRaycastUI();

  void awake() override;

 private:
  void _open(engine::Transform* panel, ShowPanel::Panel front, bool traceObjectName);
};

}  // namespace tt
