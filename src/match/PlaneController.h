// The table sensor: turns the table's contacts and the two trigger volumes into the ball's events.
#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace tt {

class AudioController;
class BallController;

// What a trigger volume carrying a PlaneController stands for.
enum class Index : int32_t {
  index_01 = 0,  // fault-judging volume around the table
  index_02 = 1,  // rally-ending volume: the floor and far walls
};

class PlaneController : public engine::Component {
 public:
  // A bounce whose contact lies beyond this depth is on the opponent's half.
  static constexpr float kHalfLineZ = 0.58f;

  AudioController* audioCtrl = nullptr;
  BallController* ballCtrl = nullptr;
  Index index = Index::index_01;  // read by trigger entries only

  void start() override;
  void onCollisionEnter(const engine::Collision& collision) override;
  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace tt
