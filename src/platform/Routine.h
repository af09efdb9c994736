// Routines: C++20 coroutines that run across frames (co_await nextFrame(), seconds(s), ...).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A routine is written as a member function returning Routine and started with
// Component::startRoutine. Keep captures out of lambda routines: their frame outlives the lambda.
class Routine {
 public:
  enum class Wait { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

  struct promise_type {
    Wait wait = Wait::None;
    uint64_t frame = 0;   // the frame in which it suspended
    double resumeAt = 0;  // for the timed waits
    std::function<bool()> condition;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  Routine::Wait kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame's routine phase (after update).
inline detail::WaitAwaiter nextFrame() { return {Routine::Wait::NextFrame, 0, {}}; }
// Resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter endOfFrame() { return {Routine::Wait::EndOfFrame, 0, {}}; }
// Resumes once `s` seconds of game time have passed (a time scale of 0 holds it).
inline detail::WaitAwaiter seconds(float s) { return {Routine::Wait::GameSeconds, s, {}}; }
// Resumes once `s` seconds of real time have passed, whatever the time scale.
inline detail::WaitAwaiter realSeconds(float s) { return {Routine::Wait::RealSeconds, s, {}}; }
// Resumes in the first routine phase in which the condition holds (checked from the next frame).
// g++ 12 destroys a capturing lambda written inside the co_await expression twice when the
// routine is dropped while it waits: pass a named std::function moved in, or loop on nextFrame().
inline detail::WaitAwaiter until(std::function<bool()> condition) {
  return {Routine::Wait::Until, 0, std::move(condition)};
}

}  // namespace engine
