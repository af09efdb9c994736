// The ball: hover and flight integration, difficulty set-up, serves, returns, spin and judgement.
#include "ball/BallController.h"

#include <algorithm>
#include <cmath>

#include "data/AudioController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "match/MathUtil.h"
#include "match/WhichScene.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerMoveController.h"
#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "ui/game/GamePanelCtrl.h"
#include "ui/game/GameUIManager.h"

namespace tt {

namespace {

// The hover bobs between these heights at kHoverSpeed units a second.
constexpr float kHoverTop = 1.56f;
constexpr float kHoverBottom = 1.37f;
constexpr float kHoverSpeed = 0.6f;

// The player's spin bends by at least 1 and at most 4.5 units/s², towards the demand.
float limitPlayerSpin(float a) {
  const float m = std::clamp(std::fabs(a), 1.0f, 4.5f);
  return a < 0 ? -m : m;
}

// The opponent's spin bends against the aim, by at least 2.5 and at most 4.5 units/s².
float limitEnemySpin(float a) {
  const float m = std::clamp(std::fabs(a), 2.5f, 4.5f);
  return a > 0 ? -m : m;
}

}  // namespace

// ---- Creation, reset and difficulty -----------------------------------------------------------

void BallController::awake() {
  instance = this;
  myTransfrom = &transform();
  rig = gameObject().getComponent<engine::Rigidbody>();
  // A fast ball tunnels through the table top without swept collision.
  if (rig) rig->setContinuousCollision(true);

  engine::World& world = engine::world();
  if (engine::GameObject* o = world.findWithTag("Player")) playerPaddle = &o->transform();
  if (engine::GameObject* o = world.findWithTag("Enemy")) enemyPaddle = &o->transform();
  if (engine::GameObject* o = world.find("DesPoint")) desPoint = &o->transform();
  if (engine::Camera* cam = engine::Camera::main()) mainCamera = &cam->transform();
  trailRender = gameObject().getComponentInChildren<engine::TrailRenderer>(true);
  _ps = gameObject().getComponentInChildren<engine::ParticleSystem>(true);

  // The challenge run ramps its own difficulty from level 0.
  if (WhichScene::isChallengeScene()) GameData::gameLevel = 0;
  resteValue();
}

void BallController::start() {
  gameCtrl = GameController::instance.get();
  audioCtrl = &AudioController::Instance();
  enemyCtrl = EnemyController::instance.get();
  playerMoveCtrl = PlayerMoveController::instance.get();
  reset();
}

void BallController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void BallController::reset() {
  DisablePaddleTrigger();
  state = BallState::StateUp;
  if (rig) rig->setKinematic(true);
  Is_MoveUpDown = true;
  Move_dir_forward = false;
  Move_dir_back = false;
  flag_IllegalJudge = false;
  flag_AddScore = false;
  Desk_CollisionEnter_Enemy = false;
  Desk_CollisionEnter_Player = false;
  X_angle = 0;
  flag_playerSpin = false;
  desFingerMove = Vec3(0, 0, 0);
  DisablePaddleTrigger();
  _showTrail(false);
  if (_ps) _ps->setEmission(false);
  flag_canWork = true;
  resteValue();
  minBase = static_cast<float>(GameData::gameLevel) * -0.05f + -0.6f;
}

void BallController::_fallTimes() {
  t_faqiuHeight = std::sqrt(2.0f * ((H_faqiu_hight - 1.25f) - 0.03f) / g);
  t_jiqiuHeight = std::sqrt(2.0f * ((H_ji_highest - 1.25f) - 0.03f) / g);
}

void BallController::resteValue() {
  H_ji_highest = 1.7f;
  Z_player = 0.15f;
  switch (GameData::gameLevel) {
    case 0:
      g = 9.3195f;
      H_ji_highest = 1.7f + 0.0f;
      Z_player = 0.15f;
      break;
    case 1:
      g = 13.734f;
      H_ji_highest = 1.7f + 0.08f;
      Z_player = 0.15f + -0.1f;
      break;
    case 2:
      g = 17.658f;
      H_ji_highest = 1.7f + 0.15f;
      Z_player = 0.15f + -0.2f;
      break;
    default:
      // An unknown stored level keeps the gravity it has; with none yet, every launch would
      // divide by zero, so it plays as Novice.
      if (g == 0.0f) g = 9.3195f;
      break;
  }
  spin.y = -g;
  spin.x = 0;
  _fallTimes();
  h = t = Sx = Sz = Vx_spin = t_Total = 0;
}

void BallController::_challengResetValue() {
  const float p = gameCtrl ? static_cast<float>(gameCtrl->playerScore) : 0.0f;
  // The run grows linearly harder and levels off at a count of 50 (level 2's values).
  float a = p * 0.02f;
  if (a < 0) a = 0;
  a = std::min(a, 1.0f);
  H_ji_highest = a * 0.15f + 1.7f;
  g = a * 8.338f + 9.32f;
  spin.y = -g;
  spin.x = 0;
  Z_player = 0.15f - a * 0.2f;
  _fallTimes();
  h = t = Sx = Sz = Vx_spin = t_Total = 0;
  float widen = p * 0.002f;
  if (widen < 0) widen = 0;
  minBase = -0.6f - std::min(widen, 0.1f);
}

void BallController::DisablePaddleTrigger() {
  if (playerMoveCtrl) playerMoveCtrl->flag_canTrigger = false;
  if (enemyCtrl) enemyCtrl->flag_canTrigger = false;
}

void BallController::EnablePlayerPaddleTrigger() {
  if (playerMoveCtrl) playerMoveCtrl->flag_canTrigger = true;
}

void BallController::EnableEnemyPaddleTrigger() {
  if (enemyCtrl) enemyCtrl->flag_canTrigger = true;
}

// ---- The physics step -------------------------------------------------------------------------

void BallController::fixedUpdate() {
  if (!flag_canWork) return;
  switch (state) {
    case BallState::DuringMove:
      if (rig) rig->addAcceleration(spin);
      break;
    case BallState::StateUp:
    case BallState::StateDown:
      _hover(engine::time().fixedDeltaTime());
      break;
    default:
      break;
  }
}

void BallController::_hover(float dt) {
  engine::Transform* server = nullptr;
  if (gameCtrl) {
    if (gameCtrl->player_order)
      server = playerPaddle;
    else if (gameCtrl->enemy_order)
      server = enemyPaddle;
  }
  if (server) {
    const Vec3 p = myTransfrom->localPosition();
    const float px = server->localPosition().x;
    const float c = std::clamp(3.0f * dt, 0.0f, 1.0f);
    const float s = state == BallState::StateUp ? kHoverSpeed : -kHoverSpeed;
    myTransfrom->setLocalPosition(Vec3(p.x + (px - p.x) * c, p.y + s * dt, p.z));
  }
  const float y = myTransfrom->position().y;
  if (state == BallState::StateUp && y >= kHoverTop)
    state = BallState::StateDown;
  else if (state == BallState::StateDown && y <= kHoverBottom)
    state = BallState::StateUp;
}

// ---- Shared pieces of the kicks ---------------------------------------------------------------

// The facing never changes the flight; the bounce handler builds its points from it.
void BallController::_faceAtOwnHeight(float x, float z) {
  const Vec3 look = _lookTarget.SetTargetPos(x, myTransfrom->position().y, z);
  myTransfrom->lookAt(look);
}

void BallController::_setVelocity(float vx, float vy, float vz) {
  const Vec3 v = velocity.SetVel(vx, vy, vz);
  if (rig) rig->setVelocity(v);
}

void BallController::_dropLaunch(Vec3 desPos) {
  const Vec3 p = myTransfrom->position();
  h = p.y - 1.25f;
  t = std::sqrt(2.0f * h / g);
  Sx = desPos.x - p.x;
  Vx = Sx / t;
  Sz = desPos.z - p.z;
  Vz = Sz / t;
  _setVelocity(Vx, 0, Vz);
}

void BallController::_showTrail(bool on) {
  if (!trailRender || trailRender->emitting == on) return;
  // A trail switched on starts afresh, so no ribbon joins it to an old flight.
  if (on) trailRender->clear();
  trailRender->emitting = on;
}

void BallController::_vibrate() {
  if (GameData::vibrateOn) engine::device().vibrate();
}

void BallController::_playPaddle() {
  if (audioCtrl) audioCtrl->playWhichClip(AudioName::paddle);
}

void BallController::_traceServe(const char* by) {
  const Vec3 p = myTransfrom->position();
  engine::trace().event("serve").field("by", by).field("x", p.x).field("y", p.y).field("z", p.z);
}

void BallController::_traceHit(const char* by, bool withSpin) {
  const Vec3 p = myTransfrom->position();
  engine::trace()
      .event("hit")
      .field("by", by)
      .field("x", p.x)
      .field("y", p.y)
      .field("z", p.z)
      .field("target_x", targetPos.x)
      .field("target_z", targetPos.z)
      .field("spin", withSpin);
}

// ---- Serves -----------------------------------------------------------------------------------

void BallController::Kick() { changeStateToFaqiuDianji_Player(-0.7f); }

void BallController::changeStateToFaqiuDianji_Player(float value) {
  state = BallState::FaqiuPlayer;
  Is_MoveUpDown = false;
  X_angle = value;
  GameUIManager::Instance().isIncreasePlayer = true;
  AddForce_FaqiuPlayer(true);
}

void BallController::changeStateToFaqiuHuadong_Player(Vec3 des, float value) {
  state = BallState::FaqiuPlayer;
  Is_MoveUpDown = false;
  X_angle = value;
  desFingerMove = des;
  GameUIManager::Instance().isIncreasePlayer = true;
  AddForce_FaqiuPlayer(false);
}

void BallController::changeStateToFaqiu_Enemy() {
  state = BallState::FaqiuEnemy;
  Is_MoveUpDown = false;
  GameUIManager::Instance().isIncreaseEnemy = true;
  AddForce_FaqiuEnemy();
}

void BallController::AddForce_FaqiuPlayer(bool dianJI) {
  if (rig) rig->setKinematic(false);
  const float x = myTransfrom->position().x;
  const float targetX = dianJI ? x + std::clamp(X_angle, -0.2f, 0.2f) : desFingerMove.x;
  _traceServe("player");
  KickBallFaqiu_Player(Vec3(targetX, 1.25f, Z_player_faqiu));
  Move_dir_forward = true;
  Move_dir_back = false;
  _vibrate();
  _playPaddle();
  state = BallState::DuringMove;
}

void BallController::AddForce_FaqiuEnemy() {
  if (rig) rig->setKinematic(false);
  const float x = myTransfrom->position().x;
  // A range 0.3 wide centred on -x / 6: the serve is pulled towards the centre line.
  const float lo = (x + 0.9f) * -0.15f / 0.9f;
  const float hi = lo + 0.3f;
  const float r = engine::random().range(lo, hi);
  _traceServe("enemy");
  KickBallFaqiu_Enemy(Vec3(x + r, 1.25f, Z_enemy_faqiu));
  Move_dir_forward = false;
  Move_dir_back = true;
  _playPaddle();
  state = BallState::DuringMove;
}

void BallController::KickBallFaqiu_Player(Vec3 desPos) {
  _faceAtOwnHeight(desPos.x, desPos.z);
  _dropLaunch(desPos);
}

void BallController::KickBallFaqiu_Enemy(Vec3 desPos) {
  _faceAtOwnHeight(desPos.x, desPos.z);
  _dropLaunch(desPos);
}

void BallController::KickBallToDes_stage01_Player(Vec3 desPos, float /*highestY*/) {
  const Vec3 p = myTransfrom->position();
  _faceAtOwnHeight(desPos.x, desPos.z);
  reTargetDes = (1.2f - p.z) / (desPos.z - p.z);
  Sz = (p.z + reTargetDes * (desPos.z - p.z)) - p.z;
  Vy = t_faqiuHeight * g;
  Vz = Sz / (2.0f * t_faqiuHeight);
  _setVelocity(Vx, Vy, Vz);
  // Where the ball will cross the opponent's hitting depth if nothing bends it.
  if (enemyCtrl) enemyCtrl->setDes(p.x + Vx * (Z_enemy_faqiu_step02 - p.z) / Vz);
}

void BallController::KickBallToDes_stage01_Enemy(Vec3 desPos, float /*highestY*/) {
  const Vec3 p = myTransfrom->position();
  _faceAtOwnHeight(desPos.x, desPos.z);
  reTargetDes = (0.0f - p.z) / (desPos.z - p.z);
  Sz = (p.z + reTargetDes * (desPos.z - p.z)) - p.z;
  Vy = t_faqiuHeight * g;
  Vz = Sz / (2.0f * t_faqiuHeight);
  _setVelocity(Vx, Vy, Vz);
}

void BallController::KickBallToDes_stage02_Player(Vec3 desPos, float /*highestY*/) {
  _faceAtOwnHeight(desPos.x, desPos.z);
  _setVelocity(Vx, Vy, Vz);
}

void BallController::KickBallToDes_stage02_Enemy(Vec3 desPos, float /*highestY*/) {
  _faceAtOwnHeight(desPos.x, desPos.z);
  _setVelocity(Vx, Vy, Vz);
}

// ---- Returns and spin -------------------------------------------------------------------------

void BallController::changeStateToAddForce_Player(Vec3 des) {
  desFingerMove = des;
  state = BallState::AddForcePlayer;
  GameUIManager::Instance().isIncreasePlayer = true;
  AddForce_JiqiuPlayer();
}

void BallController::changeStateToAddForce_Enemy() {
  state = BallState::AddForceEnemy;
  GameUIManager::Instance().isIncreaseEnemy = true;
  AddForce_JiqiuEnemy();
}

void BallController::AddForce_JiqiuPlayer() {
  if (gameCtrl) gameCtrl->Enemy_SpinMode_On = false;
  targetPos = _targetPos.SetTargetPos(desFingerMove.x, 1.25f, desFingerMove.z);
  const bool withSpin = gameCtrl && gameCtrl->Player_SpinMode_On;
  _traceHit("player", withSpin);
  if (withSpin) {
    _showTrail(true);
    flag_playerSpin = true;
    KickBallJiqiu_Spin_Player(targetPos, H_ji_highest);
    // The armed spin is used up by this shot.
    gameCtrl->Touch_cishu = 0;
    gameCtrl->Touch_Cancel = true;
    gameCtrl->Player_SpinMode_On = false;
    gameCtrl->Touch_Time = 0;
    gameCtrl->Touch_preTime = 0;
  } else {
    _showTrail(false);
    spin.x = 0;
    flag_playerSpin = false;
    KickBallJiqiu_Player(targetPos, H_ji_highest);
  }
  Move_dir_forward = true;
  Move_dir_back = false;
  _vibrate();
  _playPaddle();
  state = BallState::DuringMove;
}

void BallController::AddForce_JiqiuEnemy() {
  const float x = MathUtil::RandomNum(minBase, -minBase);
  targetPos = _targetPos.SetTargetPos(x, 1.25f, Z_player);
  Move_dir_forward = false;
  Move_dir_back = true;
  const bool withSpin = gameCtrl && gameCtrl->changeEnemySpinState();
  _traceHit("enemy", withSpin);
  if (withSpin) {
    _showTrail(true);
    KickBallJiqiu_Spin_Enemy(targetPos, H_ji_highest);
  } else {
    _showTrail(false);
    spin.x = 0;
    KickBallJiqiu_Enemy(targetPos, H_ji_highest);
  }
  _playPaddle();
  state = BallState::DuringMove;
}

// The apex launch: up to highestY and down onto the target, or level from above the apex.
void BallController::_plainReturn(Vec3 desPos, float highestY) {
  const Vec3 p = myTransfrom->position();
  _faceAtOwnHeight(desPos.x, desPos.z);
  h = highestY - p.y;
  Sx = desPos.x - p.x;
  Sz = desPos.z - p.z;
  if (h > 0) {
    t = std::sqrt(2.0f * h / g);
    const float T = t + t_jiqiuHeight;
    Vx = Sx / T;
    Vz = Sz / T;
    _setVelocity(Vx, g * t, Vz);
  } else {
    t = std::sqrt(2.0f * (p.y - 1.25f) / g);
    Vx = Sx / t;
    Vz = Sz / t;
    _setVelocity(Vx, 0, Vz);
  }
}

void BallController::KickBallJiqiu_Player(Vec3 desPos, float highestY) {
  const Vec3 p = myTransfrom->position();
  _plainReturn(desPos, highestY);
  t_Total = (Z_enemy_faqiu_step02 - p.z) / Vz;
  if (enemyCtrl) enemyCtrl->setDes(p.x + t_Total * Vx);
}

void BallController::KickBallJiqiu_Enemy(Vec3 desPos, float highestY) {
  _plainReturn(desPos, highestY);
}

void BallController::KickBallJiqiu_Spin_Player(Vec3 desPos, float highestY) {
  const Vec3 p = myTransfrom->position();
  h = highestY - p.y;
  if (h > 0) {
    t = std::sqrt(2.0f * h / g);
    const float T = t + t_jiqiuHeight;
    Sx = desPos.x - p.x;
    Vx = Sx / T;
    const float a = 2.0f * Sx / (T * T);
    spin.x = limitPlayerSpin(a);
    Vx_spin = T * spin.x;
    Sz = desPos.z - p.z;
    Vz = Sz / T;
    _setVelocity(0, g * t, Vz);
  } else {
    // Launched level from above the apex; this shot's time uses a factor 3.
    t = std::sqrt(3.0f * (p.y - 1.25f) / g);
    Sx = desPos.x - p.x;
    const float a = 2.0f * Sx / (t * t);
    spin.x = limitPlayerSpin(a);
    Vx_spin = t * spin.x;
    Sz = desPos.z - p.z;
    Vz = Sz / t;
    _setVelocity(0, 0, Vz);
  }
  _faceAtOwnHeight(desPos.x, desPos.z);
  // Launched with no sideways speed, so the spin alone carries it across by the hitting depth.
  t_Total = (Z_enemy_faqiu_step02 - p.z) / Vz;
  if (enemyCtrl) enemyCtrl->setDes(p.x + t_Total * (t_Total * spin.x) * 0.5f);
}

void BallController::KickBallJiqiu_Spin_Enemy(Vec3 desPos, float highestY) {
  const Vec3 p = myTransfrom->position();
  h = highestY - p.y;
  float T = 0;
  if (h > 0) {
    t = std::sqrt(2.0f * h / g);
    T = t + t_jiqiuHeight;
  } else {
    t = std::sqrt(2.0f * (p.y - 1.25f) / g);
    T = t;
  }
  t_Total = T;
  Sx = desPos.x - p.x;
  Vx = Sx / T;
  const float a = Vx / (T * 0.5f);
  spin.x = limitEnemySpin(a);
  Vx_spin = Vx + T * spin.x;
  Sz = desPos.z - p.z;
  Vz = Sz / T;
  _setVelocity(Vx, h > 0 ? g * t : 0.0f, Vz);
  _faceAtOwnHeight(desPos.x, desPos.z);
}

void BallController::KickBallToDes_spin_Player(Vec3 desPos, float /*highestY*/) {
  _faceAtOwnHeight(desPos.x, desPos.z);
  _setVelocity(Vx_spin, g * t_faqiuHeight, Vz);
}

void BallController::KickBallToDes_spin_Enemy(Vec3 desPos, float /*highestY*/) {
  _faceAtOwnHeight(desPos.x, desPos.z);
  _setVelocity(Vx_spin, g * t_faqiuHeight, Vz);
}

// ---- The rally's referee ----------------------------------------------------------------------

void BallController::enterPlayerSide() {
  const Vec3 p = myTransfrom->position();
  const Vec3 f = myTransfrom->forward();
  targetPos = _targetPos.SetTargetPos(p.x, 1.25f, p.z);
  if (Move_dir_forward) {
    // The player's own shot landed on the player's half: the first bounce of a serve.
    KickBallToDes_stage01_Player(Vec3(p.x + 2.0f * f.x, 1.25f + 2.0f * f.y, p.z + 2.0f * f.z),
                                 1.25f);
  } else if (Move_dir_back) {
    EnablePlayerPaddleTrigger();
    if (gameCtrl && gameCtrl->Enemy_SpinMode_On)
      KickBallToDes_spin_Enemy(targetPos + f * 2.0f, 4.0f);
    else
      KickBallToDes_stage02_Enemy(targetPos + f * 4.0f, 4.0f);
  }
  Desk_CollisionEnter_Enemy = false;
  Desk_CollisionEnter_Player = true;
}

void BallController::enterEnemySide() {
  if (WhichScene::isChallengeScene()) {
    if (gameCtrl) gameCtrl->addBestScore();
    _challengResetValue();
  }
  const Vec3 p = myTransfrom->position();
  const Vec3 f = myTransfrom->forward();
  targetPos = _targetPos.SetTargetPos(p.x, 1.25f, p.z);
  if (Move_dir_forward) {
    EnableEnemyPaddleTrigger();
    if (flag_playerSpin)
      KickBallToDes_spin_Player(targetPos + f * 2.0f, 4.0f);
    else
      KickBallToDes_stage02_Player(targetPos + f * 4.0f, 4.0f);
  } else if (Move_dir_back) {
    // The opponent's own shot landed on its half: the first bounce of a serve.
    KickBallToDes_stage01_Enemy(Vec3(p.x + 2.0f * f.x, 1.25f + 2.0f * f.y, p.z + 2.0f * f.z),
                                1.25f);
  }
  Desk_CollisionEnter_Enemy = true;
  Desk_CollisionEnter_Player = false;
}

void BallController::JudgeIllegal() {
  if (flag_IllegalJudge) return;
  if (gameCtrl) {
    const float vz = rig ? rig->velocity().z : 0.0f;
    // A shot leaving the table away from the half it last touched never reached the other
    // half; with no contact at all, the direction tells who served.
    if (Desk_CollisionEnter_Enemy) {
      if (vz < 0) {
        gameCtrl->IllegalShot_Player = false;
        gameCtrl->IllegalShot_Enemy = true;
      }
    } else if (Desk_CollisionEnter_Player) {
      if (vz > 0) {
        gameCtrl->IllegalShot_Player = true;
        gameCtrl->IllegalShot_Enemy = false;
      }
    } else if (vz > 0) {
      gameCtrl->IllegalShot_Player = true;
      gameCtrl->IllegalShot_Enemy = false;
    } else if (vz < 0) {
      gameCtrl->IllegalShot_Player = false;
      gameCtrl->IllegalShot_Enemy = true;
    }
    engine::trace()
        .event("fault")
        .field("player", gameCtrl->IllegalShot_Player)
        .field("enemy", gameCtrl->IllegalShot_Enemy);
  }
  flag_IllegalJudge = true;
}

void BallController::AddScore() {
  if (flag_AddScore) return;
  if (!gameCtrl) gameCtrl = GameController::instance.get();
  if (!gameCtrl) return;
  const char* to = "none";
  if (Desk_CollisionEnter_Enemy) {
    gameCtrl->addPlayerScore();
    if (audioCtrl) audioCtrl->playWhichClip(AudioName::applauseSmall);
    to = "player";
  } else if (Desk_CollisionEnter_Player || gameCtrl->IllegalShot_Player) {
    if (WhichScene::isChallengeScene()) {
      // The run ends at the player's first lost rally, unless a revive is still to be had.
      const bool offer =
          gameCtrl->playerScore >= GameController::REVIVE_SCORE && gameCtrl->reviveOnce;
      GameState::set(offer ? GameState::State::revive : GameState::State::gameOver);
    } else {
      gameCtrl->addEnemyScore();
      to = "enemy";
    }
  } else if (gameCtrl->IllegalShot_Enemy) {
    gameCtrl->addPlayerScore();
    if (audioCtrl) audioCtrl->playWhichClip(AudioName::applauseSmall);
    to = "player";
  }

  flag_AddScore = true;
  flag_canWork = false;
  if (engine::Transform* panel = GameUIManager::Instance().gamePanel)
    if (GamePanelCtrl* ctrl = panel->gameObject().getComponent<GamePanelCtrl>()) ctrl->resetSpin();
  gameCtrl->Player_SpinMode_On = false;
  gameCtrl->Enemy_SpinMode_On = false;
  engine::trace()
      .event("point")
      .field("to", to)
      .field("player", gameCtrl->playerScore)
      .field("enemy", gameCtrl->enemyScore);
  gameCtrl->ClearDeduViro();
}

}  // namespace tt
