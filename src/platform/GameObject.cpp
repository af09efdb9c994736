// Game object activation through the hierarchy and the attaching of components.
#include "platform/GameObject.h"

#include "platform/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string n)
    : name(std::move(n)), world_(world), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::attach(Component* c, int order) {
  c->owner_ = this;
  world_.registerComponent(c, order);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::parentChanged() {
  const Transform* p = transform_.parent();
  refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  world_.activationChanged(*this, now);
  // Children may be re-parented by callbacks; walk a copy of the list.
  const std::vector<Transform*> kids = transform_.children();
  for (Transform* c : kids) c->gameObject().refreshActive(activeInHierarchy_);
}

}  // namespace engine
