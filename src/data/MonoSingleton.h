// The lazily found single instance of a scene component, one per component type.
#pragma once

#include <mutex>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Handle.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace tt {

// Each scene brings its own instance; a lookup after a scene change finds the new one, because
// the old one's handle reads empty once its scene is gone.
template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The live instance, else the first active and enabled T in the loaded scene, else a T on a
  // new unnamed object (which has none of the scene's wiring).
  static T& Instance() {
    if (T* live = _live()) return *live;
    std::lock_guard<std::mutex> hold(_lock);
    if (T* live = _live()) return *live;
    engine::World& world = engine::world();
    if (T* found = world.findObjectOfType<T>()) {
      _instance = found;
      return *found;
    }
    // Kept before it wakes, so an Instance() call from its own awake finds it without the lock.
    engine::World::ConstructionScope scope(world);
    T& made = world.createObject("").addComponent<T>();
    _instance = made;
    return made;
  }

 protected:
  MonoSingleton() = default;

 private:
  // An instance whose object is queued for destruction counts as gone, as the scene lookup does.
  static T* _live() {
    T* t = _instance.get();
    if (!t || t->isDestroyed() || t->gameObject().isDestroyed()) return nullptr;
    return t;
  }

  static inline engine::Handle<T> _instance;
  static inline std::mutex _lock;
};

}  // namespace tt
