// The base of every behaviour attached to a game object, with the engine's lifecycle callbacks.
#pragma once

#include <functional>
#include <string_view>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }

  // Lifecycle, called by the engine. Components override what they need.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onGUI() {}
  virtual void onDestroy() {}

  // A call after `seconds` of game time (time scale 0 holds it), dropped if this component is
  // destroyed first. The name lets it be cancelled.
  void invoke(std::string_view name, float seconds, std::function<void()> call);
  void cancelInvoke(std::string_view name);
  bool isInvoking(std::string_view name) const;

  // Runs a routine bound to this component: it stops when the component is destroyed or its
  // object is deactivated. The routine runs at once up to its first wait.
  void startRoutine(Routine routine);
  void stopAllRoutines();

  // The sequence in which classes run within each phase; lower first. A class sets it with
  // `static constexpr int executionOrder = N;`.
  int executionOrder() const { return executionOrder_; }

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not
  bool destroyed_ = false;
  bool inStartQueue_ = false;
  int executionOrder_ = 0;
  uint64_t sequence_ = 0;
};

}  // namespace engine
