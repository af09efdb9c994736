// Delayed calls and running routines, each bound to a component by a checked handle.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace engine {

class Component;
class Time;

class Scheduler {
 public:
  explicit Scheduler(const Time& time);
  ~Scheduler();

  void invoke(Component& owner, std::string_view name, float seconds, std::function<void()> call);
  void cancelInvoke(const Component& owner, std::string_view name);
  bool isInvoking(const Component& owner, std::string_view name) const;

  // Runs the routine at once up to its first wait, then keeps it.
  void start(Component& owner, Routine routine);
  void stopAll(const Component& owner);

  // The frame's phase after update: due delayed calls, then routines whose wait is over.
  void runDue();
  // The end of the frame: routines waiting for it.
  void runEndOfFrame();
  // Forgets calls and routines whose component is gone.
  void prune();

  size_t pendingCalls() const { return calls_.size(); }
  size_t runningRoutines() const { return routines_.size(); }

 private:
  // Call names are short labels; a fixed buffer keeps scheduling free of heap work.
  struct CallName {
    char text[32] = {};
    void set(std::string_view n);
    bool operator==(std::string_view n) const { return std::string_view(text) == n; }
  };
  struct Call {
    Handle<Component> owner;
    CallName name;
    double due;
    uint64_t sequence;
    std::function<void()> fn;
  };
  struct Running {
    Handle<Component> owner;
    Routine::Handle h;
  };
  // Resumes one routine; false when it finished (or its owner is gone) and must be dropped.
  bool resume(Running& r);
  bool ownerCanRun(const Running& r) const;

  const Time& time_;
  std::vector<Call> calls_;
  std::vector<Running> routines_;
  uint64_t nextSequence_ = 0;
  bool inRunDue_ = false;
};

}  // namespace engine
