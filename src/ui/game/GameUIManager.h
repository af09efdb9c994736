// The match scene's panel manager: opens the in-game panels, keeps the front-panel marker,
// routes the back key to the panel in front, tells the paddle whether a touch is on the
// interface, and carries the flags the ball, the match controller and the display share.
#pragma once

#include <vector>

#include "data/MonoSingleton.h"
#include "platform/Math.h"
#include "ui/game/ShowPanel.h"

namespace engine {
class EventSystem;
class Graphic;
class Transform;
}  // namespace engine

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

  // The panel slide: an interface element's anchored x (deactivated on arrival unless isShow),
  // any other transform's world x. A missing transform logs "is not exist".
  void doTransformMoveX(engine::Transform* trans, float posX, float time, bool isShow);

  // Whether the current pointer lies over a drawn interface element that takes touches.
  bool isRaycastUI();

  // Extra screen rectangles (pixels, origin bottom left) that count as interface, for scenes
  // built without a canvas.
  std::vector<engine::Rect> uiRects;

  void awake() override;
  void onEnable() override;
  // The back key acts on the panel in front.
  void update() override;

 private:
  void _open(engine::Transform* panel, ShowPanel::Panel front, bool traceObjectName);

  // The interface's event system, whose ray cast over the canvas finds the elements under a
  // point (the canvas's graphic ray caster in one).
  engine::EventSystem* _es = nullptr;
  std::vector<engine::Graphic*> _hits;
};

}  // namespace tt
