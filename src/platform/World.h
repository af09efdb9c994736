// All live game objects and components: creation, activation, lookup, phases and destruction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Scheduler.h"

namespace engine {

class Time;

// A template: a builder that makes an object (with children and components) and returns its root.
using Template = std::function<GameObject&(World&)>;

class World {
 public:
  explicit World(const Time& time);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active object at the origin, a root unless a parent is given.
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Builds a template under `parent` (or at the root) at a world position and rotation;
  // its components are awakened once it is complete.
  GameObject& instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);

  // Destruction at the end of the frame: onDisable on the whole subtree, then onDestroy on it,
  // each parent before its children; the memory goes after every callback has run.
  void destroy(GameObject& object);
  void destroy(Component& component);
  // Destroys now: only for scene unloading and shutdown.
  void destroyImmediate(GameObject& object);

  // While a construction scope is open, new components wait to be awakened until the outermost
  // scope closes, so that their builder can set their fields first.
  class ConstructionScope {
   public:
    explicit ConstructionScope(World& world);
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

   private:
    World& world_;
  };

  // Lookup among objects active in the hierarchy.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  T* findObjectOfType() const;
  const std::vector<GameObject*>& objects() const { return objects_; }

  // Frame phases, called by the engine loop.
  void runPendingStarts();
  void forEachActive(const std::function<void(Component&)>& fn);
  void fixedUpdate();
  void update();
  void lateUpdate();
  void onGUI();
  void endOfFrame();  // destruction queue

  // Scene change: every root object that does not survive loads is destroyed now.
  void unloadSceneObjects();
  void setSceneGeneration(uint32_t g) { sceneGeneration_ = g; }

  // Changes whenever an object or a component is created or destroyed (not on activation), so
  // that a walk over the objects may keep what it found until the next change.
  uint64_t structureVersion() const { return structureVersion_; }

  Scheduler& scheduler() { return scheduler_; }
  size_t objectCount() const { return objects_.size(); }
  size_t componentCount() const { return components_.size() + added_.size(); }

 private:
  friend class GameObject;
  friend class Component;

  static void markSubtreeDestroyed(GameObject& o);
  void registerComponent(Component* c, int order);
  void awakeComponent(Component& c);  // awake, then onEnable when active and enabled
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void activationChanged(GameObject& object, bool nowActive);
  void mergeAdded();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void collectDisable(GameObject& object);
  void collectDestroy(GameObject& object);
  template <class F>
  void runPhase(std::vector<Component*>& list, uint8_t phase, F&& f);

  const Time& time_;
  Scheduler scheduler_;
  std::vector<GameObject*> objects_;    // every live object, owned (deleted by destroyNow)
  std::vector<Component*> components_;  // sorted by execution order, then creation
  // The components whose class overrides each phase, in the same order.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_, guiPainters_;
  std::vector<Component*> added_;  // created since the last merge
  std::vector<Component*> startQueue_;
  std::vector<Component*> pendingAwake_;  // created inside a construction scope
  std::vector<Handle<GameObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;
  int constructionDepth_ = 0;
  uint64_t nextSequence_ = 0;
  uint64_t structureVersion_ = 0;
  uint32_t sceneGeneration_ = 0;
  bool componentsDirty_ = false;
};

template <class T>
T* World::findObjectOfType() const {
  for (GameObject* o : objects_) {
    if (o->isDestroyed() || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (!c->isDestroyed() && c->enabled())
        if (T* t = componentCast<T>(c.get())) return t;
  }
  return nullptr;
}

}  // namespace engine
