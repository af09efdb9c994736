// The match controller: set-up, the per-frame state step, scoring, serve order and serve set-up.
#include "match/GameController.h"

#include <algorithm>

#include "ball/BallController.h"
#include "data/AudioController.h"
#include "data/GameData.h"
#include "match/GameState.h"
#include "match/ObjectPool.h"
#include "match/WhichScene.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerMoveController.h"
#include "paddles/PlayerPosChangeController.h"
#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "presentation/CameraController.h"
#include "presentation/CombineMeshRender.h"
#include "presentation/ShadowFollowBall.h"
#include "ui/game/GamePanelCtrl.h"
#include "ui/game/GameUIManager.h"
#include "ui/game/MsgPanelCtrl.h"
#include "ui/game/ShowPanel.h"

namespace tt {

namespace {

using engine::Vec3;
using State = GameState::State;

constexpr float kOutOfView = 3000.0f;
const Vec3 kPlayerPaddleHome{0, 1.55f, -0.74f};
const Vec3 kPlayerPaddleEuler{350.0f, 180.0f, 180.0f};
const Vec3 kEnemyPaddleHome{0, 1.55f, 2.0f};
const Vec3 kCameraHome{0, 2.65f, -2.55f};

void moveUp(engine::Transform* t, float dy) {
  if (!t) return;
  Vec3 p = t->localPosition();
  p.y += dy;
  t->setLocalPosition(p);
}

}  // namespace

// ---- Creation and collection ------------------------------------------------------------------

void GameController::awake() {
  engine::input().multiTouchEnabled = false;
  engine::time().setTimeScale(1.0f);
  engine::time().setTargetFrameRate(200);
  instance = this;

  engine::World& world = engine::world();
  if (engine::GameObject* model = world.find("Model"))
    if (engine::Transform* plane = model->transform().find("Plane"))
      diban_Obj = plane->gameObject().getComponent<engine::MeshRenderer>();
  if (engine::GameObject* o = world.find("Player")) player_obj = &o->transform();
  if (engine::GameObject* o = world.find("Enemy")) enemy_obj = &o->transform();
  Init_point_player = world.find("Init_point_Player");
  Init_point_enemy = world.find("Init_point_Enemy");

  resetFloorAndTabelMat();
  GameState::set(State::reset);
}

void GameController::start() {
  shadowfollowCtrl = ShadowFollowBall::instance.get();
  playermoveCtrl = PlayerMoveController::instance.get();
  playposchangeCtrl = PlayerPosChangeController::instance.get();
  enemyCtrl = EnemyController::instance.get();
  ballCtrl = BallController::instance.get();
  camCtrl = CameraController::instance.get();
  audioCtrl = &AudioController::Instance();
  objectCtrl = ObjectPool::instance.get();

  reviveOnce = true;

  if (WhichScene::isChallengeScene()) {
    if (GamePanelCtrl* panel = _gamePanel()) panel->showBest();
    if (engine::device().screenWidth() < 500) {
      engine::HostServices& host = engine::HostServices::get();
      if (host.available()) host.hideBanner();
    }
    _setFloor(engine::random().range(0, 9));
  }
  if (MsgPanelCtrl* msg = _msgPanel()) msg->showGameStart();
}

void GameController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// ---- The per-frame state step -----------------------------------------------------------------

void GameController::update() {
  switch (GameState::state) {
    case State::reset:
      _resetStep();
      break;
    case State::inGame:
      if (!Player_SpinMode_On && GameUIManager::Instance().isPlayerSpin) _doubleTapSpin();
      break;
    case State::gameOver:
      if (Play_Once) {
        _pushPaddlesUp();
        GameUIManager::Instance().showOverPanel();
        GameState::set(State::empty);
        Play_Once = false;
      }
      break;
    case State::nextLevel:
      _nextLevelStep();
      break;
    case State::revive:
      GameUIManager::Instance().showRevivePanel();
      hidePaddle();
      GameState::set(State::empty);
      break;
    case State::pause:
    case State::empty:
      break;
  }
}

void GameController::_placePlayerPaddleAndCamera() {
  if (player_obj) {
    player_obj->setLocalPosition(kPlayerPaddleHome);
    player_obj->setEulerAngles(kPlayerPaddleEuler);
  }
  if (engine::Camera* cam = engine::Camera::main()) cam->transform().setLocalPosition(kCameraHome);
}

void GameController::_resetStep() {
  _placePlayerPaddleAndCamera();

  init_count = 0;
  player_order = true;
  enemy_order = false;
  playerScore = 0;
  enemyScore = 0;
  if (GamePanelCtrl* panel = _gamePanel()) {
    panel->changePlayerScore(playerScore);
    panel->changeEnemyScore(enemyScore);
  }

  unLockOrAllOpponent_Show = 0;
  showUnlock = true;
  IllegalShot_Player = false;
  IllegalShot_Enemy = false;

  GameUIManager& ui = GameUIManager::Instance();
  ui.isIncreaseEnemy = false;
  ui.isIncreasePlayer = false;
  Player_SpinMode_On = false;
  Enemy_SpinMode_On = false;
  Touch_cishu = 0;
  Touch_Time = 0;
  Touch_preTime = 0;
  Touch_Cancel = true;

  BallController::Move_dir_forward = false;
  BallController::Move_dir_back = false;

  Play_Once = true;

  whetherInitBall();
  GameState::set(State::inGame);
}

void GameController::_nextLevelStep() {
  if (Play_Once) {
    if (audioCtrl) audioCtrl->playWhichClip(AudioName::applauseBig);
    _unlockStep();
    Play_Once = false;
  }
  if (GameData::oppCountry == 10) {
    GameUIManager::Instance().showPassPanel();
    _pushPaddlesUp();
    GameState::set(State::empty);
    return;
  }
  unLockOrAllOpponent_Show += engine::time().deltaTime();
  // A banner shown at this win gets the time to be read before the pass panel covers it.
  const float wait = showUnlock ? 1.0f : 0.5f;
  if (unLockOrAllOpponent_Show >= wait) {
    _pushPaddlesUp();
    GameUIManager::Instance().showPassPanel();
    GameState::set(State::empty);
  }
}

void GameController::_unlockStep() {
  const int L = GameData::gameLevel;
  const int k = GameData::oppCountry;
  std::array<bool, 9>* locks = nullptr;
  std::array<bool, 9>& (*unlock)(int) = nullptr;
  switch (L) {
    case 0:
      locks = &GameData::locksNovice;
      unlock = &GameData::unlockLockNovice;
      break;
    case 1:
      locks = &GameData::locksIntermediate;
      unlock = &GameData::unlockLockIntermediate;
      break;
    case 2:
      locks = &GameData::locksHard;
      unlock = &GameData::unlockLockHard;
      break;
    default:
      return;
  }
  if (k < 1 || k > 9) return;
  // Flag k - 1 guards opponent k + 1; opponent 10 is the last one, so its banner says so.
  if ((*locks)[static_cast<size_t>(k - 1)]) {
    unlock(k);
    if (MsgPanelCtrl* msg = _msgPanel()) {
      if (k == 9)
        msg->showUnLockAll();
      else
        msg->showUnLockNext();
    }
  } else {
    showUnlock = false;
  }
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.logEvent(k + 1);
}

void GameController::_pushPaddlesUp() {
  moveUp(player_obj, kOutOfView);
  moveUp(enemy_obj, kOutOfView);
}

// ---- Paddles, the rally fan-out and the floor -------------------------------------------------

void GameController::hidePaddle() {
  moveUp(player_obj, -kOutOfView);
  moveUp(enemy_obj, -kOutOfView);
  moveUp(deduviro, -kOutOfView);
}

void GameController::showPaddle() {
  moveUp(player_obj, kOutOfView);
  moveUp(enemy_obj, kOutOfView);
  moveUp(deduviro, kOutOfView);
}

void GameController::SetDeduViro() {
  if (enemyCtrl) enemyCtrl->SetDeduViro();
  if (playermoveCtrl) playermoveCtrl->SetDeduViro();
  if (camCtrl) camCtrl->SetDeduViro();
  if (shadowfollowCtrl) shadowfollowCtrl->SetDeduViro();
}

void GameController::ClearDeduViro() {
  if (enemyCtrl) enemyCtrl->ClearDeduViro();
  if (playermoveCtrl) playermoveCtrl->ClearDeduViro();
  if (camCtrl) camCtrl->ClearDeduViro();
  if (shadowfollowCtrl) shadowfollowCtrl->ClearDeduViro();
  if (objectCtrl) objectCtrl->clearBall();
  whetherInitBall();
}

void GameController::_setFloor(int index) {
  if (!diban_Obj || index < 0 || index >= static_cast<int>(color.size())) return;
  const std::shared_ptr<engine::Material>& m = color[static_cast<size_t>(index)];
  if (diban_Obj->sharedMaterials.empty())
    diban_Obj->sharedMaterials.push_back(m);
  else
    diban_Obj->sharedMaterials.front() = m;
}

void GameController::resetFloorAndTabelMat() {
  const int k = GameData::oppCountry;
  // Opponent 10 and any unexpected number share the last material.
  _setFloor(k >= 1 && k <= 9 ? k - 1 : 9);
  if (CombineMeshRender::instance) CombineMeshRender::instance->CombineMesh();
  if (WhichScene::isChallengeScene()) _setFloor(engine::random().range(0, 9));
}

// ---- Spin modes -------------------------------------------------------------------------------

void GameController::_doubleTapSpin() {
  Touch_Time += engine::time().deltaTime();
  engine::Input& in = engine::input();
  if (in.touchCount() <= 0) return;
  const engine::Touch touch = in.getTouch(0);
  if (touch.phase != engine::TouchPhase::Began) {
    // Only a lifted finger re-arms the detector; a cancelled touch does not.
    if (touch.phase == engine::TouchPhase::Ended) Touch_Cancel = true;
    return;
  }
  if (!Touch_Cancel) return;
  // A press on a button (pause, then resume with the clock stopped) is no tap on the table.
  if (GameUIManager::Instance().isRaycastUI()) return;
  const int n = Touch_cishu;
  Touch_cishu = n + 1;
  if (n == 0) Touch_preTime = Touch_Time;

  if (Touch_Time - Touch_preTime > 0.25f) {
    Touch_cishu = 0;
  } else if (n == 1) {
    // The challenge run has no spin shots; the gesture still costs meter and shows the flag.
    if (!WhichScene::isChallengeScene()) Player_SpinMode_On = true;
    if (GamePanelCtrl* panel = _gamePanel()) {
      panel->minusPlayerSpin(0.1f);
      panel->showPlayerSpin();
    }
  }
  Touch_Cancel = false;
}

void GameController::playerSpinModeRest() {
  Player_SpinMode_On = false;
  Touch_cishu = 0;
  Touch_Cancel = true;
  Touch_Time = 0;
  Touch_preTime = 0;
}

bool GameController::changeEnemySpinState() {
  if (WhichScene::isChallengeScene()) return playerScore > 50;
  if (!GameUIManager::Instance().isEnemySpin) return false;
  const int r = engine::random().range(1, 99);
  if (r <= 15 + 5 * GameData::gameLevel) {
    Enemy_SpinMode_On = true;
    if (GamePanelCtrl* panel = _gamePanel()) {
      panel->minusEnemySpin(0.1f);
      panel->showEnemySpin();
    }
    return true;
  }
  return false;
}

// ---- Scoring ----------------------------------------------------------------------------------

void GameController::addPlayerScore() {
  engine::logDebug("add player score");
  playerScore += 1;
  if (GamePanelCtrl* panel = _gamePanel()) panel->changePlayerScore(playerScore);
}

void GameController::addEnemyScore() {
  enemyScore += 1;
  if (GamePanelCtrl* panel = _gamePanel()) panel->changeEnemyScore(enemyScore);
}

void GameController::addBestScore() {
  playerScore += 1;
  if (GamePanelCtrl* panel = _gamePanel()) panel->showCurrentScore(playerScore);
  saveBest();
}

void GameController::saveBest() {
  engine::Preferences& prefs = engine::prefs();
  const int best = prefs.getInt("BEST", 0);
  prefs.setInt("BEST", std::max(best, playerScore));
  if (GamePanelCtrl* panel = _gamePanel()) panel->showBest();
}

// ---- Serve order and set-up -------------------------------------------------------------------

void GameController::_changeService() {
  if (MsgPanelCtrl* msg = _msgPanel()) msg->showChangeService();
  player_order = !player_order;
  enemy_order = !enemy_order;
}

void GameController::_placeServe() {
  if (player_order)
    Init_Ball(Init_point_player);
  else if (enemy_order)
    Init_Ball(Init_point_enemy);
}

void GameController::whetherInitBall() {
  const int P = playerScore;
  const int E = enemyScore;
  // A challenge run ends only through the rally judgement, whatever the score has reached.
  if (!WhichScene::isChallengeScene()) {
    if ((P >= 11 && E <= 9) || (E >= 10 && P - E == 2)) {
      GameState::set(State::nextLevel);
      return;
    }
    if ((P <= 9 && E >= 11) || (P >= 10 && E >= 10 && E - P == 2)) {
      GameState::set(State::gameOver);
      return;
    }
  }
  if (P < 10 || E < 10) {
    if (init_count == 2) {
      _changeService();
      init_count = 0;
    }
    _placeServe();
    return;
  }
  // From 10-10 the service changes after every rally.
  switch (init_count) {
    case 0:
      _changeService();
      _placeServe();
      break;
    case 1:
      _placeServe();
      init_count = 0;
      break;
    case 2:
      _changeService();
      _placeServe();
      init_count = 0;
      break;
    default:
      break;
  }
}

void GameController::Init_Ball(engine::GameObject* init_point) {
  if (!objectCtrl) objectCtrl = ObjectPool::instance.get();
  if (objectCtrl) {
    engine::GameObject& ball = objectCtrl->GetObjectBall();
    // Taken afresh each time: the same ball all match long, and never a stale one should the
    // pool have had to make it again.
    deduviro = &ball.transform();
    deduviroRig = ball.getComponent<engine::Rigidbody>();
  }
  if (deduviro) {
    if (init_point) deduviro->setPosition(init_point->transform().position());
    deduviro->setRotation(engine::Quat(1, 0, 0, 0));
  }

  SetDeduViro();

  if (enemy_obj) enemy_obj->setLocalPosition(kEnemyPaddleHome);

  Touch_Cancel = true;
  Touch_cishu = 0;
  Touch_Time = 0;
  Touch_preTime = 0;
  IllegalShot_Player = false;
  IllegalShot_Enemy = false;

  const int P = playerScore;
  const int E = enemyScore;
  if (P < 10 || E < 10) init_count += 1;

  engine::trace()
      .event("setup")
      .field("server", player_order ? "player" : "enemy")
      .field("player", P)
      .field("enemy", E);

  if (WhichScene::isChallengeScene()) return;
  const bool gamePoint = (P >= 10 && E <= 9) || (P <= 9 && E >= 10) ||
                         (P >= 10 && E >= 10 && (P - E == 1 || E - P == 1));
  if (gamePoint) {
    engine::logDebug("......");
    invoke("showGamePoint", 0.2f, [this] { showGamePoint(); });
  }
}

void GameController::showGamePoint() {
  if (MsgPanelCtrl* msg = _msgPanel()) msg->showGamePoint();
}

void GameController::ctnGame() {
  GameUIManager& ui = GameUIManager::Instance();
  if (ui.revivePanel) ui.revivePanel->gameObject().setActive(false);
  ShowPanel::CurrentPanel = ShowPanel::Panel::GamePanel;

  showPaddle();
  if (MsgPanelCtrl* msg = _msgPanel()) msg->showGameContinue();
  _placePlayerPaddleAndCamera();

  init_count = 0;
  player_order = true;
  enemy_order = false;
  unLockOrAllOpponent_Show = 0;
  showUnlock = true;
  IllegalShot_Player = false;
  IllegalShot_Enemy = false;

  ui.isIncreaseEnemy = false;
  ui.isIncreasePlayer = false;
  Player_SpinMode_On = false;
  Enemy_SpinMode_On = false;
  Touch_cishu = 0;
  Touch_Cancel = true;
  Touch_Time = 0;
  Touch_preTime = 0;
  BallController::Move_dir_forward = false;
  BallController::Move_dir_back = false;
  Play_Once = true;

  Init_Ball(Init_point_player);

  GameState::set(State::inGame);
  reviveOnce = false;
}

// ---- Panels -----------------------------------------------------------------------------------

// Panel controllers are looked up at each use: a panel may be rebuilt, and a thin scene may
// have none.
GamePanelCtrl* GameController::_gamePanel() const {
  engine::Transform* panel = GameUIManager::Instance().gamePanel;
  return panel ? panel->gameObject().getComponent<GamePanelCtrl>() : nullptr;
}

MsgPanelCtrl* GameController::_msgPanel() const {
  engine::Transform* panel = GameUIManager::Instance().msgPanel;
  return panel ? panel->gameObject().getComponent<MsgPanelCtrl>() : nullptr;
}

}  // namespace tt
