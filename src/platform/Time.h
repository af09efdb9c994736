// Frame time, the fixed physics step, the time scale and real time.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  // Scaled seconds of the current frame; inside a physics step, the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  // Game time: scaled seconds since start-up.
  double time() const { return time_; }
  // Real seconds since start-up (deterministic in the headless front end).
  double realtimeSinceStartup() const { return realTime_; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // Frames per second the front end aims for; -1 means as fast as it can.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // The most scaled time one frame may hand to the physics steps (prevents a spiral after a stall).
  float maximumDeltaTime = 1.0f / 3.0f;

 private:
  friend class Engine;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float fixedDeltaTime_ = kFixedDeltaTime;
  double time_ = 0;
  double realTime_ = 0;
  double fixedAccumulator_ = 0;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
  float timeScale_ = 1;
  int targetFrameRate_ = -1;
};

}  // namespace engine
