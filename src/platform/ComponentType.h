// The concrete class of a component: which frame phases it takes part in, and what its
// components have been found to convert to, so a lookup by class compares addresses instead of
// running dynamic_cast (which compares type names, with strcmp, on every miss).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;

class ComponentType {
 public:
  // The phases a class overrides; the world loops over only those components in each phase.
  enum Phase : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kOnGUI = 8 };

  // The record of a class; one address per class for the whole program.
  template <class T>
  static const ComponentType* of() {
    return &record<std::remove_cv_t<T>>;
  }

  uint8_t phases() const { return phases_; }
  // Component's own empty phase ran for this class: it has nothing to do in that phase.
  void dropPhase(Phase p) const { phases_ = static_cast<uint8_t>(phases_ & ~p); }

  // The pointer adjustment from this class to `target` once it has been worked out (kNotA when
  // this class is not a `target`); false when it has not been.
  static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  bool cached(const ComponentType* target, std::ptrdiff_t& offset) const {
    for (int i = 0; i < count_; ++i)
      if (casts_[i].target == target) {
        offset = casts_[i].offset;
        return true;
      }
    return false;
  }
  // Remembers a worked-out conversion; past the table's room it is worked out again each time.
  void remember(const ComponentType* target, std::ptrdiff_t offset) const {
    if (count_ < kCasts) casts_[count_++] = {target, offset};
  }

 private:
  constexpr explicit ComponentType(uint8_t phases) : phases_(phases) {}

  // A phase counts as overridden unless the class surely inherits Component's empty one (an
  // override the record cannot see, being private, counts as overridden until Component's own
  // body runs for it and drops it).
  template <class F>
  static constexpr bool inherits(F) {
    return std::is_same_v<F, void (Component::*)()>;
  }
  template <class T>
  static constexpr uint8_t phasesOf() {
    uint8_t p = 0;
    if constexpr (requires { &T::fixedUpdate; }) {
      if (!inherits(&T::fixedUpdate)) p |= kFixedUpdate;
    } else {
      p |= kFixedUpdate;
    }
    if constexpr (requires { &T::update; }) {
      if (!inherits(&T::update)) p |= kUpdate;
    } else {
      p |= kUpdate;
    }
    if constexpr (requires { &T::lateUpdate; }) {
      if (!inherits(&T::lateUpdate)) p |= kLateUpdate;
    } else {
      p |= kLateUpdate;
    }
    if constexpr (requires { &T::onGUI; }) {
      if (!inherits(&T::onGUI)) p |= kOnGUI;
    } else {
      p |= kOnGUI;
    }
    return p;
  }

  template <class T>
  static ComponentType record;

  struct Cast {
    const ComponentType* target = nullptr;
    std::ptrdiff_t offset = 0;
  };
  static constexpr int kCasts = 32;
  // A cache, filled as lookups meet new pairs of classes (the engine runs on one thread).
  mutable Cast casts_[kCasts]{};
  mutable int count_ = 0;
  mutable uint8_t phases_;
};

template <class T>
ComponentType ComponentType::record{ComponentType::phasesOf<T>()};

}  // namespace engine
