// The base of every behaviour attached to a game object, with the engine's lifecycle callbacks.
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/ComponentType.h"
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
  // The phases' own bodies tell the class's record it has nothing to do there.
  virtual void update() { inherited(ComponentType::kUpdate); }
  virtual void fixedUpdate() { inherited(ComponentType::kFixedUpdate); }
  virtual void lateUpdate() { inherited(ComponentType::kLateUpdate); }
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onGUI() { inherited(ComponentType::kOnGUI); }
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

  // The concrete class it was added as (null until it is added to an object).
  const ComponentType* componentType() const { return type_; }

 private:
  friend class GameObject;
  friend class World;

  void inherited(ComponentType::Phase p) const {
    if (type_) type_->dropPhase(p);
  }

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not
  bool destroyed_ = false;
  bool inStartQueue_ = false;
  int executionOrder_ = 0;
  uint64_t sequence_ = 0;
};

// `c` as a T, null when it is not one: an address compare for its own class, a remembered answer
// for its bases, and dynamic_cast only the first time a pair of classes meets.
template <class T>
T* componentCast(Component* c) {
  static_assert(std::is_base_of_v<Component, T>);
  if (!c) return nullptr;
  const ComponentType* from = c->componentType();
  const ComponentType* to = ComponentType::of<T>();
  if (from == to) return static_cast<T*>(c);
  if (!from) return dynamic_cast<T*>(c);
  std::ptrdiff_t offset = 0;
  if (!from->cached(to, offset)) {
    T* t = dynamic_cast<T*>(c);
    offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : ComponentType::kNotA;
    from->remember(to, offset);
    return t;
  }
  return offset == ComponentType::kNotA ? nullptr
                                        : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}
template <class T>
const T* componentCast(const Component* c) {
  return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
