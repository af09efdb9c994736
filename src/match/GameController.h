// The match controller: the match state machine, the score and serve order, the ball set-up.
#pragma once

#include <array>
#include <memory>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Rigidbody;
class Transform;
struct Material;
}  // namespace engine

namespace tt {

class AudioController;
class BallController;
class CameraController;
class EnemyController;
class GamePanelCtrl;
class MsgPanelCtrl;
class ObjectPool;
class PlayerMoveController;
class PlayerPosChangeController;
class ShadowFollowBall;

class GameController : public engine::Component {
 public:
  // The controller of the current match scene; reads empty once it is destroyed.
  static inline engine::Handle<GameController> instance;

  // The least challenge score for which a revive is offered.
  static constexpr int REVIVE_SCORE = 5;

  ShadowFollowBall* shadowfollowCtrl = nullptr;
  PlayerMoveController* playermoveCtrl = nullptr;
  PlayerPosChangeController* playposchangeCtrl = nullptr;
  EnemyController* enemyCtrl = nullptr;
  BallController* ballCtrl = nullptr;
  CameraController* camCtrl = nullptr;
  AudioController* audioCtrl = nullptr;
  ObjectPool* objectCtrl = nullptr;

  bool Play_Once = false;   // arms the one-time work of the gameOver and nextLevel steps
  bool reviveOnce = false;  // the challenge revive is still to be had

  engine::MeshRenderer* diban_Obj = nullptr;  // the floor
  // The ten floor materials, one per opponent; assigned in the scene.
  std::array<std::shared_ptr<engine::Material>, 10> color{};
  engine::Transform* player_obj = nullptr;
  engine::Transform* enemy_obj = nullptr;
  engine::GameObject* Init_point_player = nullptr;
  engine::GameObject* Init_point_enemy = nullptr;

  bool player_order = false;  // the player serves this rally
  bool enemy_order = false;   // the opponent serves this rally
  int init_count = 0;         // serves since the last change of service

  engine::Transform* deduviro = nullptr;  // the ball, taken from the pool at the first set-up
  engine::Rigidbody* deduviroRig = nullptr;

  int playerScore = 0;  // classic: the player's points; challenge: the run's score
  int enemyScore = 0;

  float unLockOrAllOpponent_Show = 0;  // seconds spent in nextLevel, for the pass panel's delay
  bool showUnlock = true;              // an unlock banner was shown at this win

  bool IllegalShot_Player = false;
  bool IllegalShot_Enemy = false;

  bool Player_SpinMode_On = false;  // the player's next return is a spin shot
  // The double-tap detector.
  int Touch_cishu = 0;
  bool Touch_Cancel = true;  // the last touch has lifted, so a new one may count as a tap
  float Touch_Time = 0;
  float Touch_preTime = 0;

  bool Enemy_SpinMode_On = false;  // the opponent's current return is a spin shot

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Out of view (3000 down) around the revive offer, and back.
  void hidePaddle();
  void showPaddle();

  // Start and stop everything that follows the ball.
  void SetDeduViro();
  void ClearDeduViro();

  void resetFloorAndTabelMat();
  void playerSpinModeRest();
  // Whether the opponent's coming return carries spin.
  bool changeEnemySpinState();

  // Scoring, serve order and ball set-up.
  void addPlayerScore();
  void addEnemyScore();
  void addBestScore();
  void saveBest();
  void whetherInitBall();
  void Init_Ball(engine::GameObject* init_point);
  void showGamePoint();
  void ctnGame();

 private:
  void _resetStep();
  void _nextLevelStep();
  void _unlockStep();
  void _doubleTapSpin();
  void _changeService();
  void _placeServe();
  void _pushPaddlesUp();
  void _placePlayerPaddleAndCamera();
  void _setFloor(int index);
  GamePanelCtrl* _gamePanel() const;
  MsgPanelCtrl* _msgPanel() const;
};

}  // namespace tt
