// The ball: its states, the game's own gravity and spin, the solved kicks, and the rally's referee.
#pragma once

#include "ball/BallState.h"
#include "ball/TargetPos.h"
#include "ball/VelocityCollide.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine

namespace tt {

class AudioController;
class EnemyController;
class GameController;
class PlayerMoveController;

class BallController : public engine::Component {
 public:
  using Vec3 = engine::Vec3;

  static constexpr float ballRadius = 0.03f;
  static constexpr float tableTopY = 1.25f;
  static constexpr float Z_player_faqiu = 0.0f;  // a serve's bounce depth on the player's half
  static constexpr float Z_player_faqiu_step02 = -0.75f;
  static constexpr float Z_enemy_faqiu = 1.2f;  // a serve's bounce depth on the opponent's half
  static constexpr float Z_enemy_faqiu_step02 = 2.0f;  // the opponent's hitting depth

  // The ball of the current match scene; reads empty once it is destroyed.
  static inline engine::Handle<BallController> instance;

  BallState state = BallState::StateUp;

  GameController* gameCtrl = nullptr;
  AudioController* audioCtrl = nullptr;
  EnemyController* enemyCtrl = nullptr;
  PlayerMoveController* playerMoveCtrl = nullptr;

  // The ball hovers waiting for a serve.
  static inline bool Is_MoveUpDown = false;
  engine::Rigidbody* rig = nullptr;
  // Who made the shot in flight: the player (towards +z) or the opponent.
  static inline bool Move_dir_forward = false;
  static inline bool Move_dir_back = false;

  bool flag_IllegalJudge = false;          // this rally's fault judgement is made
  bool flag_AddScore = false;              // this rally's point is awarded
  bool Desk_CollisionEnter_Enemy = false;  // the last table contact was on the opponent's half
  bool Desk_CollisionEnter_Player = false;

  float X_angle = 0;             // sideways value of the player's serve
  Vec3 desFingerMove{0, 0, 0};   // destination of the player's swipe serve or return
  bool flag_playerSpin = false;  // the player's return in flight carries spin
  float minBase = 0;             // the opponent's returns land within [minBase, -minBase] across
  engine::TrailRenderer* trailRender = nullptr;  // shown only while a spin shot flies
  engine::ParticleSystem* _ps = nullptr;
  bool flag_canWork = false;  // the physics step works only while set

  engine::Transform* myTransfrom = nullptr;
  engine::Transform* playerPaddle = nullptr;  // tagged "Player"
  engine::Transform* enemyPaddle = nullptr;   // tagged "Enemy"
  engine::Transform* desPoint = nullptr;      // "DesPoint"; kept, not used
  engine::Transform* mainCamera = nullptr;    // kept, not used

  TargetPos _targetPos;
  Vec3 targetPos{0, 0, 0};  // landing point of a return being launched, or the last bounce

  float H_faqiu_hight = 1.5f;  // apex of a serve after each bounce
  float Z_player = 0.15f;      // depth of the opponent's landing point
  float H_ji_highest = 1.7f;   // apex of returns
  float reTargetDes = 0;
  Vec3 spin{0, 0, 0};  // the acceleration in flight: (sideways spin, -g, 0)
  VelocityCollide velocity;
  TargetPos _lookTarget;
  float g = 0;  // the game's gravity for the difficulty
  float Vx = 0, Vy = 0, Vz = 0;
  float t_faqiuHeight = 0;  // fall time from H_faqiu_hight to the contact height
  float t_jiqiuHeight = 0;  // fall time from H_ji_highest to the contact height
  float h = 0, t = 0;
  float Sx = 0, Sz = 0;
  float Vx_spin = 0;  // sideways speed of a spin shot at its landing
  float t_Total = 0;

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onDestroy() override;

  // Back to the hover before a serve.
  void reset();
  void resteValue();
  void _challengResetValue();

  void DisablePaddleTrigger();
  void EnablePlayerPaddleTrigger();
  void EnableEnemyPaddleTrigger();

  // A tap serve with a fixed sideways value.
  void Kick();

  // Serves.
  void changeStateToFaqiuDianji_Player(float value);
  void changeStateToFaqiuHuadong_Player(Vec3 des, float value);
  void changeStateToFaqiu_Enemy();
  void AddForce_FaqiuPlayer(bool dianJI);
  void AddForce_FaqiuEnemy();
  void KickBallFaqiu_Player(Vec3 desPos);
  void KickBallFaqiu_Enemy(Vec3 desPos);
  void KickBallToDes_stage01_Player(Vec3 desPos, float highestY);
  void KickBallToDes_stage01_Enemy(Vec3 desPos, float highestY);
  void KickBallToDes_stage02_Player(Vec3 desPos, float highestY);
  void KickBallToDes_stage02_Enemy(Vec3 desPos, float highestY);

  // Returns and spin.
  void changeStateToAddForce_Player(Vec3 des);
  void changeStateToAddForce_Enemy();
  void AddForce_JiqiuPlayer();
  void AddForce_JiqiuEnemy();
  void KickBallJiqiu_Player(Vec3 desPos, float highestY);
  void KickBallJiqiu_Spin_Player(Vec3 desPos, float highestY);
  void KickBallJiqiu_Enemy(Vec3 desPos, float highestY);
  void KickBallJiqiu_Spin_Enemy(Vec3 desPos, float highestY);
  void KickBallToDes_spin_Player(Vec3 desPos, float highestY);
  void KickBallToDes_spin_Enemy(Vec3 desPos, float highestY);

  // The rally's referee, called by the table sensor.
  void enterPlayerSide();
  void enterEnemySide();
  void JudgeIllegal();
  void AddScore();

 private:
  void _hover(float dt);
  void _faceAtOwnHeight(float x, float z);
  void _setVelocity(float vx, float vy, float vz);
  void _dropLaunch(Vec3 desPos);
  void _plainReturn(Vec3 desPos, float highestY);
  void _fallTimes();
  void _showTrail(bool on);
  void _vibrate();
  void _playPaddle();
  void _traceServe(const char* by);
  void _traceHit(const char* by, bool withSpin);
};

}  // namespace tt
