// The match state, shared by the match controller, the ball and the in-game display.
#pragma once

#include <cstdint>

#include "platform/Services.h"
#include "platform/Trace.h"

namespace tt {

class GameState {
 public:
  GameState() = delete;

  enum class State : int32_t { reset, inGame, gameOver, nextLevel, pause, revive, empty };

  // Static so that it outlives scene loads.
  static inline State state = State::reset;

  // The enumerator's own name, as the trace writes it.
  static constexpr const char* name(State s) {
    switch (s) {
      case State::reset:
        return "reset";
      case State::inGame:
        return "inGame";
      case State::gameOver:
        return "gameOver";
      case State::nextLevel:
        return "nextLevel";
      case State::pause:
        return "pause";
      case State::revive:
        return "revive";
      case State::empty:
        return "empty";
    }
    return "empty";
  }

  // Every writer goes through here, so the trace sees each change of state exactly once.
  static void set(State s) {
    if (s == state) return;
    state = s;
    if (engine::services().trace) engine::trace().event("state").field("state", name(s));
  }
};

}  // namespace tt
