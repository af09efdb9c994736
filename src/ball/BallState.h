// The ball's states: hovering before a serve, the passing kick states, and free flight.
#pragma once

#include <cstdint>

namespace tt {

// The kick states (FaqiuPlayer .. AddForceEnemy) never outlive the kick that sets them, so a
// physics step only meets the two hover states and DuringMove.
enum class BallState : int32_t {
  StateUp = 0,
  StateDown = 1,
  FaqiuPlayer = 2,
  FaqiuEnemy = 3,
  AddForcePlayer = 4,
  AddForceEnemy = 5,
  DuringMove = 6,
};

}  // namespace tt
