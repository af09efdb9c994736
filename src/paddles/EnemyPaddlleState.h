// The opponent paddle's phase: idle, the two steps of its own serve, answering a shot, going home.
#pragma once

namespace tt {

enum class EnemyPaddlleState : int {
  Null = 0,           // idle between rallies
  faqiuMoveX = 1,     // serving: sliding sideways to the serve position
  faqiuMoveYZ = 2,    // serving: the serve swing
  moveToHitBall = 3,  // a player shot is on its way: moving to the ball, then swinging
  backToInitPos = 4,  // returning to the home position
};

}  // namespace tt
