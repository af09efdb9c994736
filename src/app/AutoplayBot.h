// The autoplay bot: plays the player's side only through the input queue, as a person would.
#pragma once

#include <cstdint>

#include "platform/Math.h"
#include "platform/Random.h"

namespace engine {
class Engine;
}

namespace tt::app {

// It watches the ball (where it is and how it moves), taps or swipes to serve, and keeps the
// "finger" where the paddle must meet the ball. Skill (0..1) sets how often and how far it
// misjudges. A tool for demos, tests and benchmarks; the game never depends on it.
class AutoplayBot {
 public:
  AutoplayBot(engine::Engine& engine, float skill, uint32_t seed);

  // Decides this frame's finger and pushes its events; call before every frame.
  void beforeFrame();

  float skill() const { return skill_; }

 private:
  enum class Phase { Idle, ServeDelay, ServeLift, ServeTap, SwipeBack, SwipeForward, Rally };

  void press(engine::Vec2 screen);
  void moveTo(engine::Vec2 screen);
  void lift();
  // The screen point under which the paddle stands at world (x, z).
  bool screenFor(float paddleX, float paddleZ, engine::Vec2& out) const;
  // Moves the finger towards a paddle position at a person's speed.
  void follow(float paddleX, float paddleZ, float maxSpeed);
  void planServe();
  void playRally();

  engine::Engine& engine_;
  float skill_;
  engine::Random rng_;
  Phase phase_ = Phase::Idle;
  bool down_ = false;
  engine::Vec2 finger_{0, 0};
  engine::Vec2 paddle_{0, -0.74f};  // where the finger holds the paddle (world x, z)
  int wait_ = 0;                    // frames left in the current step
  float serveX_ = 0;
  float errorX_ = 0;    // this shot's misjudgement
  float aimSpeed_ = 0;  // sideways flick at the contact, to place the return
  bool ballComing_ = false;
};

}  // namespace tt::app
