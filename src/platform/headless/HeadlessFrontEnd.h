// The headless front end: deterministic frame stepping, a frame-driven clock and scripted input.
//
// Implements:  [x] fixed frame time (default 1/60 s)   [x] clock ticks derived from game real time
//              [x] scripted touches, pointer and back key through the engine's input queue
//              [x] null renderer and null audio (installed by the caller as it wishes)
//              [ ] window, GL, mixer, haptics (see platform/sdl/)
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Engine.h"

namespace engine::headless {

// Local time that advances with the engine's real time from a fixed start, so a seeded run
// reads the same clock at the same frame every time.
class FrameClock : public Clock {
 public:
  FrameClock(const Time& time, int64_t startTicks) : time_(time), start_(startTicks) {}
  int64_t nowTicks() const override;

 private:
  const Time& time_;
  int64_t start_;
};

// Ticks of 2026-01-01 00:00 local time, plus one second per seed step.
int64_t startTicksForSeed(uint32_t seed);

class HeadlessFrontEnd {
 public:
  explicit HeadlessFrontEnd(Engine& engine, float frameSeconds = 1.0f / 60.0f);

  // Events due at a frame number (1 = the first frame stepped); they enter the input queue
  // just before that frame runs, in the order they were scripted.
  void schedule(uint64_t frame, InputEvent event);
  // Shorthands for the next frame.
  void touchDown(Vec2 p) { schedule(nextFrame(), {InputEvent::Type::TouchDown, p}); }
  void touchMove(Vec2 p) { schedule(nextFrame(), {InputEvent::Type::TouchMove, p}); }
  void touchUp(Vec2 p) { schedule(nextFrame(), {InputEvent::Type::TouchUp, p}); }
  void touchCancel(Vec2 p) { schedule(nextFrame(), {InputEvent::Type::TouchCancel, p}); }
  void backDown() { schedule(nextFrame(), {InputEvent::Type::BackDown, {}}); }
  void backUp() { schedule(nextFrame(), {InputEvent::Type::BackUp, {}}); }

  // Runs frames; stops early (returning false) when the game asks to quit.
  bool step(int frames = 1);
  uint64_t nextFrame() const { return engine_.time().frameCount() + 1; }
  float frameSeconds() const { return frameSeconds_; }

 private:
  struct Scripted {
    uint64_t frame;
    InputEvent event;
  };
  Engine& engine_;
  float frameSeconds_;
  std::vector<Scripted> script_;
};

}  // namespace engine::headless
