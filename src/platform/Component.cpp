// Component state switches and the bindings of delayed calls and routines to their component.
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World& w = owner_->world();
  if (on) {
    if (awoken_) w.enableComponent(*this);
  } else {
    w.disableComponent(*this);
  }
}

void Component::invoke(std::string_view name, float seconds, std::function<void()> call) {
  owner_->world().scheduler().invoke(*this, name, seconds, std::move(call));
}
void Component::cancelInvoke(std::string_view name) {
  owner_->world().scheduler().cancelInvoke(*this, name);
}
bool Component::isInvoking(std::string_view name) const {
  return owner_->world().scheduler().isInvoking(*this, name);
}
void Component::startRoutine(Routine routine) {
  owner_->world().scheduler().start(*this, std::move(routine));
}
void Component::stopAllRoutines() { owner_->world().scheduler().stopAll(*this); }

}  // namespace engine
