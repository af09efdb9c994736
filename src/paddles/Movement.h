// One sample of the paddle's motion, and the short fixed ring of samples the finger speed uses.
#pragma once

#include <array>
#include <cstddef>

#include "platform/Math.h"

namespace tt {

struct Movement {
  float deltaTime = 0;             // seconds the sample stands for
  engine::Vec3 position{0, 0, 0};  // world units

  Movement() = default;
  Movement(engine::Vec3 position, float time) : deltaTime(time), position(position) {}
};

// Oldest first. A fixed ring, so sampling every frame never allocates; pushing onto a full ring
// drops the oldest sample.
class MovementQueue {
 public:
  static constexpr size_t kCapacity = 8;

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Movement& operator[](size_t i) const { return items_[(head_ + i) % kCapacity]; }

  void push_back(const Movement& m) {
    if (count_ == kCapacity) pop_front();
    items_[(head_ + count_) % kCapacity] = m;
    ++count_;
  }
  void pop_front() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  void clear() { head_ = count_ = 0; }

 private:
  std::array<Movement, kCapacity> items_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace tt
