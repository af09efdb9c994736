// The opponent's paddle. So far it switches on and off with the rally, serves by itself when
// the set-up gives it the serve, and remembers where the player's shot will reach it.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"

namespace tt {

class EnemyController : public engine::Component {
 public:
  // The match scene's opponent; reads empty once it is destroyed.
  static inline engine::Handle<EnemyController> instance;

  bool flag_canTrigger = false;  // the ball has bounced on the opponent's half: it may hit
  bool flag_CanWork = false;     // a rally is on
  // The world x at which the ball will reach the opponent's hitting depth.
  float desX = 0;

  void SetDeduViro();
  void ClearDeduViro();
  // Launches the opponent's serve, if the ball is still held for it.
  void changeFalgSelfFaqiu();
  void setDes(float x);

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
