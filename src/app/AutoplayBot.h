// The autoplay bot: plays the player's side only through the input queue, as a person would.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Math.h"
#include "platform/Random.h"

namespace engine {
class Engine;
}

namespace tt::app {

// It watches the ball (where it is, how it moves and bends) and the opponent's paddle, works out
// where and when the ball will meet its own paddle, puts the "finger" there and sweeps it
// sideways through the contact to place the return where the opponent cannot reach it. It serves
// by a lift and a tap, timed to the hover. Skill (0..1) sets how quickly it reacts, how fast its
// hand moves, how often and how far it misjudges a ball, and how boldly and exactly it aims.
// A tool for demos, tests and benchmarks; the game never depends on it.
class AutoplayBot {
 public:
  AutoplayBot(engine::Engine& engine, float skill, uint32_t seed);

  // Decides this frame's finger and pushes its events; call before every frame.
  void beforeFrame();

  float skill() const { return skill_; }

  // Physics steps the bot looks ahead when it follows a ball.
  static constexpr int kHorizon = 100;

 private:
  enum class Phase { Idle, ServeReady, ServeTap, ServeWait, Rally };

  // The bot's reading of one shot coming at it, kept from frame to frame.
  struct Incoming {
    bool active = false;
    int reactFrames = 0;     // frames before the bot starts to answer this shot
    float misread = 0;       // how far off it reads the ball's line across
    float aimNoise = 0;      // how far off its sweep places the return
    bool committed = false;  // depth and aim are fixed: the sweep is under way
    float depth = -0.74f;    // the paddle's z for this shot
    float sweep = 0;         // the finger's sideways step per frame through the contact
  };

  // Where the ball meets the paddle, as predicted from the flight.
  struct Contact {
    bool found = false;
    int framesAhead = 0;  // the frame (from now) whose placement the ball meets
    engine::Vec3 ball{0, 0, 0};
    float paddleX = 0;
    float margin = 0;  // how deep inside the paddle's volume the ball passes
  };

  void press(engine::Vec2 screen);
  void moveTo(engine::Vec2 screen);
  void lift();
  // The screen point under which the paddle stands at world (x, z).
  bool screenFor(float paddleX, float paddleZ, engine::Vec2& out) const;
  // Moves the finger towards a paddle position, at most maxStep world units this frame.
  void holdPaddle(float x, float z, float maxStep);
  float handStep() const;
  float frameTime() const;

  void planServe();
  void playServe();
  void playRally();
  void readEnemy();

  // The flight of the ball coming at the player, step by step, into path_; false when no bounce
  // on the player's half lies ahead (it is not the player's ball to play).
  bool predictIncoming();
  // The paddle's depth where the bounced ball is highest, short of the table's end.
  float chooseDepth() const;
  // Where to stand at `depth` so the ball passes through the middle of the tilted paddle, and
  // when and where it meets it; `misread` shifts the line the bot believes the ball is on.
  Contact findContact(float depth, float misread) const;
  // Fixes this shot's depth and sweep once the contact is near.
  void commit(const Contact& apex, float apexDepth);
  // The landing x (within the aim limit) the opponent is least likely to reach from a contact at
  // `c` with the paddle at `depth`; returns how clear of its paddle the ball passes.
  float bestLanding(const Contact& c, float depth, float& landX) const;
  float aimLimit() const;
  // The finger's sideways step per frame that aims a return from `c` at landX, and where that
  // step really sends it.
  float sweepFor(const Contact& c, float landX) const;
  float aimedAt(const Contact& c, float landX) const;
  // How clear of the opponent's paddle a return to (x, z) from the contact passes; negative when
  // the paddle meets it.
  float returnClearance(const Contact& c, float landX, float landZ) const;
  // Where the opponent's paddle will be in `seconds`, from how it has been moving.
  float enemyXAhead(float seconds) const;

  engine::Engine& engine_;
  float skill_;
  engine::Random rng_;
  Phase phase_ = Phase::Idle;
  bool down_ = false;
  engine::Vec2 finger_{0, 0};
  engine::Vec2 paddle_{0, -0.74f};  // where the finger holds the paddle (world x, z)
  int wait_ = 0;                    // frames left in the current step
  float serveX_ = 0;                // where the ball is held for the serve
  float serveSide_ = 1;             // the tap's sideways direction
  float serveLowest_ = 1.385f;      // the hover height the tap waits for
  Incoming shot_;
  // The opponent's paddle as last seen.
  float enemyX_ = 0, enemyVx_ = 0;
  bool enemySeen_ = false;
  // The incoming ball after each step ahead, whether its bounce has armed the paddle by then,
  // and in which frame (from now) the step runs.
  std::array<engine::Vec3, kHorizon + 1> path_{};
  std::array<bool, kHorizon + 1> armed_{};
  std::array<int, kHorizon + 1> frameOf_{};
  int pathSteps_ = 0;
};

}  // namespace tt::app
