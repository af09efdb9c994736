// Shared pieces of the engine-layer tests: a callback log, a recording component, frame stepping.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace engine::test {

using CallLog = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

inline void runFrames(Engine& engine, int frames, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) engine.frame(dt);
}

// Writes each lifecycle callback to a log as "<name>.<callback>#<frame>"; hooks let a test act
// from inside a phase.
class Recorder : public Component {
 public:
  Recorder(CallLog& log, std::string name) : log_(&log), name_(std::move(name)) {}

  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void onDisable() override { note("onDisable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override {
    note("lateUpdate");
    if (onLateUpdate) onLateUpdate(*this);
  }
  void onGUI() override { note("onGUI"); }
  void onDestroy() override { note("onDestroy"); }

  void note(std::string_view what) {
    log_->push_back(name_ + "." + std::string(what) + "#" +
                    std::to_string(engine::time().frameCount()));
  }

  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onLateUpdate;

 private:
  CallLog* log_;
  std::string name_;
};

// The entries of a log that do not come from the named callbacks (to drop the per-frame noise).
inline CallLog without(const CallLog& log, std::initializer_list<std::string_view> callbacks) {
  CallLog out;
  for (const std::string& e : log) {
    bool keep = true;
    for (std::string_view c : callbacks)
      if (e.find("." + std::string(c) + "#") != std::string::npos) keep = false;
    if (keep) out.push_back(e);
  }
  return out;
}

}  // namespace engine::test
