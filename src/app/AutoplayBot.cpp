// The bot's eye and hand: it follows the ball's flight step by step as the game flies it, meets
// it at a good height in the middle of its tilted paddle, sweeps the finger through the contact
// to aim, and serves by a lift and a tap at the bottom of the hover.
#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "ball/BallController.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "match/WhichScene.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerMoveController.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Transform.h"
#include "ui/game/GameUIManager.h"

namespace tt::app {
namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

constexpr float kTouchSurfaceY = 1.555f;  // the top of the layer-11 surface under the finger
constexpr float kReadyZ = -0.74f;         // where the paddle waits between shots
constexpr float kServeZ = -0.95f;         // behind the ball while it hovers for the serve
constexpr float kOverTableZ = -0.3f;      // a return struck from here on is a fault
// The ball's centre meets the table top a hair under radius above it (its swept sphere is a
// little smaller than the ball).
constexpr float kContactY = 1.277f;
constexpr float kBallRadius = 0.03f;
constexpr float kTableHalfWidth = 0.85f;
constexpr float kTableNearZ = -0.5f;
constexpr float kTableFarZ = 1.65f;
constexpr float kHalfLineZ = 0.58f;
constexpr float kEnemyHitZ = 2.0f;  // where the ball tells the opponent to stand
// The aim: the finger's sideways speed (per fixed step) moves the landing point by
// tableWidth / speedRange.max.x of it, and no further than the clamp.
constexpr float kAimReach = 1.1f;
constexpr float kAimSpeedMax = 3.5f;
constexpr Vec3 kPaddleHalf{0.2f, 0.25f, 0.15f};  // the paddles' volumes, as the scene builds them
constexpr int kSweepFrames = 3;                  // frames of steady sweep before the contact
constexpr int kCommitFrames = 8;                 // the aim is fixed this many frames ahead
constexpr float kDriftSpeed = 1.5f;              // units a second, back to the ready place

// The player's paddle rolls with its x; the opponent's turns and rolls with its own.
Quat playerPaddleTurn(float x) {
  const float roll = std::clamp(70.0f + (x + 0.6f) * 220.0f / 1.2f, 70.0f, 290.0f);
  return engine::quatFromEuler({350, 180, roll});
}
Quat enemyPaddleTurn(float x) {
  const float yaw = std::clamp(170.0f + (x + 0.45f) * 20.0f / 0.9f, 170.0f, 190.0f);
  const float roll = std::clamp(-110.0f + (x + 0.45f) * 220.0f / 0.9f, -110.0f, 110.0f);
  return engine::quatFromEuler({0, yaw, roll});
}

// How far a point lies outside a turned box (0 inside).
float outside(Vec3 centre, Quat turn, Vec3 half, Vec3 p) {
  const Vec3 q = glm::conjugate(turn) * (p - centre);
  return glm::length(glm::max(glm::abs(q) - half, Vec3(0)));
}

// How deep inside the box's width and height a point lies (negative outside).
float inside(Vec3 centre, Quat turn, Vec3 half, Vec3 p) {
  const Vec3 q = glm::conjugate(turn) * (p - centre);
  return std::min(half.x - std::fabs(q.x), half.y - std::fabs(q.y));
}

// Whether the step from p to n brings the ball down onto the table, and where it meets it.
bool meetsTable(Vec3 p, Vec3 n, Vec3& at) {
  if (!(p.y >= kContactY && n.y < kContactY)) return false;
  at = p + (n - p) * ((p.y - kContactY) / (p.y - n.y));
  return std::fabs(at.x) <= kTableHalfWidth + kBallRadius && at.z >= kTableNearZ - kBallRadius &&
         at.z <= kTableFarZ + kBallRadius;
}

float outQuad(float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  return 1.0f - (1.0f - f) * (1.0f - f);
}

// What the bot knows of the game's flight: gravity, the bounce kicks' upward speeds, the
// return's apex.
struct Flight {
  float g = 9.3195f;
  float step = 0.02f;
  float bounceUp = 2.0f;  // a serve's first bounce, a spin shot's bounce
  float storedUp = 2.0f;  // the plain continuation after a bounce (the serve's, kept)
  float apex = 1.7f;
  float fallTime = 0.3f;  // from the apex to the contact height
};

Flight flightOf(const BallController& ball) {
  Flight f;
  f.g = ball.g > 0 ? ball.g : 9.3195f;
  f.step = engine::time().fixedDeltaTime();
  f.bounceUp = f.g * ball.t_faqiuHeight;
  f.storedUp = ball.Vy > 0 ? ball.Vy : f.bounceUp;
  f.apex = ball.H_ji_highest;
  f.fallTime = ball.t_jiqiuHeight;
  return f;
}

// The opponent as the bot expects it to move once it is told where the ball will cross: from
// x0 towards the crossing (within its bounds) over `time`, fast at first and gently at the end.
struct EnemyMove {
  float x0 = 0, y = 1.55f, z = 2.0f;
  float time = 1.0f;
  float bound = 0.85f;
};

// Flies the player's shot from p with speed v past the opponent's paddle. A serve first bounces
// on the player's half, which re-launches it towards z 1.2 and tells the opponent where to go; a
// return tells it at once. Returns how clear of the paddle the ball passes (negative when the
// paddle meets it, far below when the shot misses the table); landX gets its landing point.
float flyPast(Vec3 p, Vec3 v, bool serve, const Flight& f, const EnemyMove& e, float& landX) {
  bool told = !serve;
  float target = 0;
  auto tell = [&](Vec3 at, Vec3 vel) {
    const float x = at.x + vel.x * (kEnemyHitZ - at.z) / vel.z;
    target = std::clamp(x, -e.bound, e.bound);
    told = true;
  };
  if (told) tell(p, v);
  float since = 0;  // seconds since the opponent was told
  bool landed = false;
  float clear = 10.0f;
  const float g = f.g;
  for (int k = 0; k < 120; ++k) {
    v.y -= g * f.step;
    Vec3 n = p + v * f.step;
    Vec3 at;
    if (meetsTable(p, n, at)) {
      if (at.z <= kHalfLineZ) {
        if (!serve || told) return -10.0f;  // back onto the player's own half twice
        v = Vec3(v.x, f.bounceUp, (BallController::Z_enemy_faqiu - at.z) / (2.0f * f.bounceUp / g));
        tell(at, v);
      } else {
        if (landed) break;
        landed = true;
        landX = at.x;
        v.y = serve ? f.bounceUp : f.storedUp;
      }
      n = at;
    }
    if (told) since += f.step;
    if (landed && n.z > e.z - 0.6f) {
      const float ex = e.x0 + (target - e.x0) * outQuad(since / e.time);
      const Vec3 centre(ex, e.y, e.z);
      const Quat turn = enemyPaddleTurn(ex);
      for (int s = 1; s <= 2; ++s) {
        const Vec3 q = p + (n - p) * (0.5f * static_cast<float>(s));
        clear = std::min(clear, outside(centre, turn, kPaddleHalf, q) - kBallRadius);
      }
    }
    p = n;
    if (p.z > e.z + 0.4f || p.y < 0.8f) break;
  }
  if (!landed) return -10.0f;
  return clear;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, float skill, uint32_t seed)
    : engine_(engine),
      skill_(std::clamp(skill, 0.0f, 1.0f)),
      rng_(static_cast<int32_t>(seed ^ 0x5eedb07u)) {}

bool AutoplayBot::screenFor(float paddleX, float paddleZ, Vec2& out) const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  // The paddle stands at 0.9 of the x under the finger, at the same depth.
  const Vec3 s = cam->worldToScreenPoint({paddleX / 0.9f, kTouchSurfaceY, paddleZ});
  if (s.z <= 0) return false;
  out = {s.x, s.y};
  return true;
}

void AutoplayBot::press(Vec2 screen) {
  finger_ = screen;
  down_ = true;
  engine_.input().push({engine::InputEvent::Type::TouchDown, screen});
}

void AutoplayBot::moveTo(Vec2 screen) {
  if (!down_) {
    press(screen);
    return;
  }
  if (screen == finger_) return;
  finger_ = screen;
  engine_.input().push({engine::InputEvent::Type::TouchMove, screen});
}

void AutoplayBot::lift() {
  if (!down_) return;
  down_ = false;
  engine_.input().push({engine::InputEvent::Type::TouchUp, finger_});
}

float AutoplayBot::frameTime() const {
  const float dt = engine_.time().deltaTime();
  return dt > 0 ? dt : 1.0f / 60.0f;
}

float AutoplayBot::handStep() const {
  // A practised hand crosses the table in about a quarter of a second.
  return (3.0f + 5.0f * skill_) * frameTime();
}

void AutoplayBot::holdPaddle(float x, float z, float maxStep) {
  const Vec2 want{x, z};
  const Vec2 d = want - paddle_;
  const float len = glm::length(d);
  paddle_ = len <= maxStep ? want : paddle_ + d * (maxStep / len);
  Vec2 screen;
  if (screenFor(paddle_.x, paddle_.y, screen)) moveTo(screen);
}

void AutoplayBot::readEnemy() {
  EnemyController* enemy = EnemyController::instance.get();
  if (!enemy || !enemy->myTransfrom) return;
  const float x = enemy->myTransfrom->position().x;
  const float dt = engine_.time().deltaTime();
  enemyVx_ = enemySeen_ && dt > 0 ? (x - enemyX_) / dt : 0.0f;
  enemyX_ = x;
  enemySeen_ = true;
}

float AutoplayBot::enemyXAhead(float seconds) const {
  // On its way home the opponent slows as it arrives: from its place and speed, where it will be.
  EnemyController* enemy = EnemyController::instance.get();
  const float home = EnemyController::kHomePos.x;
  const float rest = home - enemyX_;
  if (!enemy || std::fabs(rest) < 1e-3f || enemyVx_ * rest <= 0) return enemyX_;
  const float time = std::max(enemy->sensitivityTimeMoveToInitPosDicLevel, 0.05f);
  const float u = std::min(2.0f * rest / (enemyVx_ * time), 1.0f);
  const float total = rest / (u * u);
  const float left = std::max(u - seconds / time, 0.0f);
  return home - total * left * left;
}

void AutoplayBot::beforeFrame() {
  GameController* game = GameController::instance.get();
  BallController* ball = BallController::instance.get();
  if (!game || !ball || GameState::state != GameState::State::inGame) {
    lift();
    phase_ = Phase::Idle;
    shot_.active = false;
    enemySeen_ = false;
    return;
  }
  if (engine_.time().timeScale() <= 0) return;  // paused: the hand rests
  readEnemy();
  const bool myServe = BallController::Is_MoveUpDown && game->player_order;
  const bool serving =
      phase_ == Phase::ServeReady || phase_ == Phase::ServeTap || phase_ == Phase::ServeWait;
  if (myServe && !serving) planServe();
  if (!myServe && serving) phase_ = Phase::Rally;  // the serve left
  if (!myServe && phase_ == Phase::Idle) phase_ = Phase::Rally;
  if (phase_ == Phase::Rally)
    playRally();
  else
    playServe();
}

// ---- Serving ------------------------------------------------------------------------------------

void AutoplayBot::planServe() {
  BallController* ball = BallController::instance.get();
  phase_ = Phase::ServeReady;
  shot_.active = false;
  // A person takes a moment, then serves; a good one to where the opponent cannot get, timed
  // to the bottom of the hover so the drop is short and the sideways angle wide.
  wait_ = rng_.range(20, 50);
  serveSide_ = rng_.range(0, 1) ? 1.0f : -1.0f;
  serveX_ = rng_.range(-0.4f, 0.4f);
  serveLowest_ = 1.385f;
  if (!ball || rng_.value() > 0.25f + 0.75f * skill_) {
    serveLowest_ = rng_.range(1.385f, 1.56f);
    return;
  }
  const Flight f = flightOf(*ball);
  EnemyMove e;
  if (EnemyController* enemy = EnemyController::instance.get())
    e.time = std::max(enemy->sensitivityTimeMoveToDesPosDicLevel, 0.05f);
  e.bound = WhichScene::isChallengeScene() ? 5.0f : 0.85f;
  const float limit = aimLimit();
  const float y0 = serveLowest_ - 0.01f;
  const float z0 = ball->transform().position().z;
  const float t = std::sqrt(2.0f * (y0 - BallController::tableTopY) / f.g);
  float best = -100.0f;
  const float firstSide = serveSide_;
  for (float side : {firstSide, -firstSide}) {
    for (int i = -27; i <= 27; ++i) {
      // The tap angles the serve 0.2 to its side of where the ball hovers.
      const float x = 0.02f * static_cast<float>(i);
      const Vec3 v(0.2f * side / t, 0, (BallController::Z_player_faqiu - z0) / t);
      float landX = 0;
      const float clear = flyPast(Vec3(x, y0, z0), v, true, f, e, landX);
      if (std::fabs(landX) > limit || clear <= best + 1e-4f) continue;
      best = clear;
      serveX_ = x;
      serveSide_ = side;
    }
  }
}

void AutoplayBot::playServe() {
  BallController* ball = BallController::instance.get();
  const Vec3 b = ball->transform().position();
  switch (phase_) {
    case Phase::ServeReady: {
      // Stand behind the ball, finger down; the ball drifts after the paddle.
      holdPaddle(serveX_, kServeZ, handStep());
      --wait_;
      const bool settled = std::fabs(b.x - paddle_.x) < 0.01f || wait_ < -240;
      if (wait_ > 0 || !settled || GameUIManager::Instance().isShowWarning) break;
      // Lift now and tap next frame: the ball leaves in that frame, after about two steps.
      const float next = b.y - 0.6f * 2.0f * engine_.time().fixedDeltaTime();
      if (ball->state == BallState::StateDown && next <= serveLowest_) {
        lift();
        phase_ = Phase::ServeTap;
      }
      break;
    }
    case Phase::ServeTap: {
      // Lifting re-based the tap: this touch lands well ahead, to the serve's side.
      paddle_ = {std::clamp(paddle_.x + 0.25f * serveSide_, -0.78f, 0.78f), paddle_.y + 0.3f};
      Vec2 screen;
      if (screenFor(paddle_.x, paddle_.y, screen)) press(screen);
      phase_ = Phase::ServeWait;
      wait_ = 3;
      break;
    }
    case Phase::ServeWait:
      // Still hovering after the tap (a banner held the paddle): try again.
      if (--wait_ <= 0) planServe();
      break;
    case Phase::Idle:
    case Phase::Rally:
      break;
  }
}

// ---- The rally ----------------------------------------------------------------------------------

bool AutoplayBot::predictIncoming() {
  BallController* ball = BallController::instance.get();
  GameController* game = GameController::instance.get();
  PlayerMoveController* me = PlayerMoveController::instance.get();
  const Flight f = flightOf(*ball);
  Vec3 p = ball->transform().position();
  Vec3 v = ball->rig ? ball->rig->velocity() : Vec3(0);
  const Vec3 pull(ball->spin.x, -f.g, 0);
  bool armed = (me && me->flag_canTrigger) || ball->Desk_CollisionEnter_Player;
  // No bounce yet at all: the opponent's serve, which first bounces on its own half.
  bool serveFirst = !ball->Desk_CollisionEnter_Enemy && !ball->Desk_CollisionEnter_Player;
  bool servePredicted = false;
  // Which frame each step falls in: steps come every fixed step of game time.
  const double stepLen = engine_.time().fixedDeltaTime();
  const double dt = frameTime();
  const double t0 = engine_.time().time();
  const double done = std::floor(t0 / stepLen);
  int frame = 0;
  double frameEnd = std::floor((t0 + dt) / stepLen) - done;
  path_[0] = p;
  armed_[0] = armed;
  frameOf_[0] = -1;
  bool any = false;
  pathSteps_ = 0;
  for (int k = 1; k <= kHorizon; ++k) {
    while (static_cast<double>(k) > frameEnd && frame < 10 * kHorizon) {
      ++frame;
      frameEnd = std::floor((t0 + (frame + 1) * dt) / stepLen) - done;
    }
    v += pull * f.step;
    Vec3 n = p + v * f.step;
    Vec3 at;
    if (!armed && meetsTable(p, n, at)) {
      if (at.z > kHalfLineZ) {
        // A shot landing on the opponent's own half goes on like a serve, towards z 0.
        if (serveFirst) servePredicted = true;
        serveFirst = false;
        v = Vec3(v.x, f.bounceUp,
                 (BallController::Z_player_faqiu - at.z) / (2.0f * ball->t_faqiuHeight));
      } else {
        armed = true;
        if (game->Enemy_SpinMode_On)
          v = Vec3(ball->Vx_spin, f.bounceUp, ball->Vz);
        else if (servePredicted)
          v = Vec3(v.x, f.bounceUp, v.z);
        else
          v = Vec3(ball->Vx, ball->Vy, ball->Vz);
      }
      n = at;
    }
    path_[k] = n;
    armed_[k] = armed;
    frameOf_[k] = frame;
    any = any || armed;
    pathSteps_ = k;
    p = n;
    if (p.z < -1.35f || p.y < 0.8f) break;
  }
  return any;
}

float AutoplayBot::chooseDepth() const {
  // Meet the ball near the top of its bounce, where it is highest in the paddle's volume; never
  // over the table's end, where a return is a fault.
  float bestY = -1, apexZ = kReadyZ;
  for (int k = 1; k <= pathSteps_; ++k) {
    if (!armed_[k] || path_[k].z > 0.2f) continue;
    if (path_[k].y > bestY) {
      bestY = path_[k].y;
      apexZ = path_[k].z;
    }
  }
  return std::clamp(apexZ - 0.1f, -1.0f, kOverTableZ - 0.04f);
}

AutoplayBot::Contact AutoplayBot::findContact(float depth, float misread) const {
  Contact c;
  PlayerMoveController* me = PlayerMoveController::instance.get();
  const float py = me && me->myTransform ? me->myTransform->position().y : 1.55f;
  const Vec3 off(misread, 0, 0);
  // Where the ball crosses the paddle's front face and its middle.
  Vec3 cross[2];
  int found = 0;
  const float planes[2] = {depth + kPaddleHalf.z, depth};
  for (int i = 0; i < 2; ++i) {
    for (int k = 1; k <= pathSteps_; ++k) {
      const Vec3 a = path_[k - 1], b = path_[k];
      if (!armed_[k] || a.z < planes[i] || b.z > planes[i]) continue;
      const float f = (a.z - planes[i]) / std::max(a.z - b.z, 1e-6f);
      cross[i] = a + (b - a) * f + off;
      ++found;
      break;
    }
  }
  if (found < 2) return c;
  // The paddle's volume is turned with its x: stand where both crossings lie deepest inside it.
  float best = -10;
  float bestX = cross[0].x;
  for (int i = -30; i <= 30; ++i) {
    const float x = cross[0].x + 0.01f * static_cast<float>(i);
    const Vec3 centre(x, py, depth);
    const Quat turn = playerPaddleTurn(x);
    const float m = std::min(inside(centre, turn, kPaddleHalf, cross[0]),
                             inside(centre, turn, kPaddleHalf, cross[1]));
    if (m > best + 1e-5f) {
      best = m;
      bestX = x;
    }
  }
  // The first step in which the ball touches the volume there is the contact.
  const Vec3 centre(bestX, py, depth);
  const Quat turn = playerPaddleTurn(bestX);
  for (int k = 1; k <= pathSteps_ && !c.found; ++k) {
    if (!armed_[k]) continue;
    for (int s = 1; s <= 3; ++s) {
      const Vec3 q = path_[k - 1] + (path_[k] - path_[k - 1]) * (static_cast<float>(s) / 3.0f);
      if (outside(centre, turn, kPaddleHalf, q + off) <= kBallRadius) {
        c.found = true;
        c.framesAhead = frameOf_[k] - 1;
        c.ball = path_[k] + off;
        break;
      }
    }
  }
  c.paddleX = bestX;
  c.margin = best;
  return c;
}

float AutoplayBot::returnClearance(const Contact& c, float landX, float landZ) const {
  BallController* ball = BallController::instance.get();
  EnemyController* enemy = EnemyController::instance.get();
  const Flight f = flightOf(*ball);
  // The return's launch, solved as the ball solves it: up to the apex, down onto the landing.
  const Vec3 p = c.ball;
  const float sx = landX - p.x, sz = landZ - p.z;
  const float h = f.apex - p.y;
  Vec3 v;
  if (h > 0) {
    const float t = std::sqrt(2.0f * h / f.g);
    const float total = t + f.fallTime;
    v = Vec3(sx / total, f.g * t, sz / total);
  } else {
    const float t = std::sqrt(2.0f * (p.y - BallController::tableTopY) / f.g);
    v = Vec3(sx / t, 0, sz / t);
  }
  EnemyMove e;
  const float dt = frameTime();
  e.x0 = enemyXAhead(static_cast<float>(c.framesAhead + 1) * dt);
  if (enemy && enemy->myTransfrom) {
    const Vec3 ep = enemy->myTransfrom->position();
    e.y = ep.y;
    e.z = ep.z;
    e.time = std::max(enemy->sensitivityTimeMoveToDesPosDicLevel, 0.05f);
  }
  e.bound = WhichScene::isChallengeScene() ? 5.0f : 0.85f;
  float landed = 0;
  return flyPast(p, v, false, f, e, landed);
}

float AutoplayBot::bestLanding(const Contact& c, float depth, float& landX) const {
  // The landing depth follows the paddle's depth; the landing x follows the finger's speed.
  const float landZ = 0.5f * depth + 1.6f;
  const float limit = aimLimit();
  landX = std::clamp(c.ball.x, -limit, limit);
  // The place the opponent cannot reach in time; else the one it reaches last.
  float best = -100.0f;
  for (int i = -20; i <= 20; ++i) {
    const float x = limit * static_cast<float>(i) / 20.0f;
    const float clear = returnClearance(c, aimedAt(c, x), landZ);
    if (clear > best + 1e-3f || (clear > best - 1e-3f && std::fabs(x) < std::fabs(landX))) {
      best = std::max(best, clear);
      landX = x;
    }
  }
  return best;
}

float AutoplayBot::aimLimit() const { return 0.65f + 0.13f * skill_; }

float AutoplayBot::sweepFor(const Contact& c, float landX) const {
  const float speed =
      std::clamp((landX - c.ball.x) * kAimSpeedMax / kAimReach, -kAimSpeedMax, kAimSpeedMax);
  return speed * engine_.time().fixedDeltaTime();
}

float AutoplayBot::aimedAt(const Contact& c, float landX) const {
  // Past the full speed the aim stops short.
  const float speed = sweepFor(c, landX) / engine_.time().fixedDeltaTime();
  return std::clamp(c.ball.x + speed * kAimReach / kAimSpeedMax, -kAimReach, kAimReach);
}

void AutoplayBot::commit(const Contact& apex, float apexDepth) {
  shot_.committed = true;
  shot_.depth = apexDepth;
  float landX = 0;
  if (rng_.value() > skill_) {
    // Now and then a plain shot somewhere over the net, without a thought for the opponent.
    landX = rng_.range(-aimLimit(), aimLimit()) * 0.8f;
    shot_.sweep = sweepFor(apex, landX) + shot_.aimNoise;
    return;
  }
  // Further back the ball is met lower but the return angles wider: take the depth and place
  // that leave the opponent furthest from the ball, as long as the hand gets there in time.
  float best = bestLanding(apex, apexDepth, landX);
  float bestX = landX;
  Contact chosen = apex;
  const float depths[] = {-0.6f, -0.75f, -0.9f, -1.0f};
  for (float d : depths) {
    if (std::fabs(d - apexDepth) < 0.05f) continue;
    const Contact c = findContact(d, shot_.misread);
    if (!c.found || c.margin < 0.04f) continue;
    const float reach = glm::length(Vec2(c.paddleX, d) - paddle_) / handStep();
    if (static_cast<float>(c.framesAhead - kSweepFrames) < reach + 1.0f) continue;
    const float clear = bestLanding(c, d, landX);
    if (clear > best + 0.02f) {
      best = clear;
      bestX = landX;
      chosen = c;
      shot_.depth = d;
    }
  }
  shot_.sweep = sweepFor(chosen, bestX) + shot_.aimNoise;
}

void AutoplayBot::playRally() {
  BallController* ball = BallController::instance.get();
  const bool coming =
      BallController::Move_dir_back && !BallController::Is_MoveUpDown && ball->flag_canWork;
  if (!coming) {
    // Between shots: drift back towards the middle, paddle at its usual depth.
    shot_.active = false;
    holdPaddle(0.0f, kReadyZ, kDriftSpeed * frameTime());
    return;
  }
  if (!shot_.active) {
    // A new shot from the opponent: how soon it is read, and how well.
    shot_ = Incoming{};
    shot_.active = true;
    shot_.reactFrames = static_cast<int>(std::lround(4.0f + 10.0f * (1.0f - skill_)));
    const float miss = 0.002f + 0.4f * (1.0f - skill_) * (1.0f - skill_);
    shot_.misread = rng_.value() < miss
                        ? rng_.range(0.26f, 0.5f) * (rng_.range(0, 1) ? 1.0f : -1.0f)
                        : rng_.range(-0.1f, 0.1f) * (1.0f - skill_);
    shot_.aimNoise = rng_.range(-0.02f, 0.02f) * (1.0f - skill_);
  }
  if (shot_.reactFrames > 0) {
    --shot_.reactFrames;
    holdPaddle(paddle_.x, paddle_.y, handStep());
    return;
  }
  if (!predictIncoming()) {
    holdPaddle(paddle_.x, paddle_.y, handStep());  // it will not come to the player's half
    return;
  }
  float depth = shot_.committed ? shot_.depth : chooseDepth();
  Contact c = findContact(depth, shot_.misread);
  if (!c.found) {
    holdPaddle(paddle_.x, paddle_.y, handStep());
    return;
  }
  // Decide in time for the hand to step to the depth and settle before the sweep.
  const int stepIn =
      kSweepFrames + 2 + static_cast<int>(std::ceil(std::fabs(depth - paddle_.y) / handStep()));
  if (!shot_.committed && c.framesAhead <= std::max(kCommitFrames, stepIn)) {
    commit(c, depth);
    if (shot_.depth != depth) {
      depth = shot_.depth;  // met further back: plan from there
      c = findContact(depth, shot_.misread);
    }
  }
  const float sweep = shot_.committed ? shot_.sweep : 0.0f;
  if (c.framesAhead <= kSweepFrames) {
    // The steady sweep: whichever frame the contact falls in, the finger's speed is the same.
    const float x = c.paddleX - static_cast<float>(c.framesAhead) * sweep;
    holdPaddle(x, depth, std::max(handStep(), std::fabs(sweep) + 1e-4f));
    return;
  }
  // Wait at the usual depth and step in (or back) only once the shot is decided.
  holdPaddle(c.paddleX - static_cast<float>(kSweepFrames) * sweep,
             shot_.committed ? depth : kReadyZ, handStep());
}

}  // namespace tt::app
