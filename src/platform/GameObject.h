// A named object in a scene: a transform, a tag, a layer, an active flag and its components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Kept when another scene is loaded (only meaningful for root objects).
  bool survivesSceneLoad() const { return survives_; }
  void setSurvivesSceneLoad(bool on) { survives_ = on; }
  bool isDestroyed() const { return destroyed_; }
  // Which scene load made it (0 before any scene).
  uint32_t sceneGeneration() const { return sceneGeneration_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args);

  template <class T>
  T* getComponent() const;
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  // This object and its descendants in hierarchy order (depth first, children in order).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  void attach(Component* c, int order);
  void parentChanged();
  void refreshActive(bool parentActive);

  World& world_;
  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survives_ = false;
  bool destroyed_ = false;
  uint32_t sceneGeneration_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
concept HasExecutionOrder = requires {
  T::executionOrder;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  ref.type_ = ComponentType::of<T>();
  int order = 0;
  if constexpr (HasExecutionOrder<T>) order = T::executionOrder;
  components_.push_back(std::move(owned));
  attach(&ref, order);
  return ref;
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (!c->isDestroyed())
      if (T* t = componentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (!c->isDestroyed())
      if (T* t = componentCast<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  getComponents<T>(out);
  for (Transform* c : transform_.children())
    c->gameObject().getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
