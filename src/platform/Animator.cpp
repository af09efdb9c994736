// The animator: parameters, state entry with behaviour callbacks, and the states' eased moves.
#include "platform/Animator.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/Time.h"

namespace engine {

Animator::Parameter* Animator::find(std::string_view name) {
  for (Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::find(std::string_view name) const {
  for (const Parameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::addParameter(std::string_view name, bool value) {
  if (Parameter* p = find(name)) {
    p->value = value;
    return;
  }
  parameters_.push_back({std::string(name), value});
}

AnimatorState& Animator::addState(std::string name, std::string parameter, AnimatorMotion motion) {
  if (!find(parameter)) addParameter(parameter);
  states_.push_back(std::make_unique<AnimatorState>(std::move(name), std::move(parameter), motion));
  return *states_.back();
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

bool Animator::getBool(std::string_view name) const {
  if (const Parameter* p = find(name)) return p->value;
  logError("animator \"" + gameObject().name + "\": no parameter \"" + std::string(name) + "\"");
  return false;
}

void Animator::setBool(std::string_view name, bool value) {
  if (Parameter* p = find(name)) {
    p->value = value;
    return;
  }
  logError("animator \"" + gameObject().name + "\": no parameter \"" + std::string(name) + "\"");
}

Transform& Animator::animated() const {
  GameObject* t = target.get();
  return t && !t->isDestroyed() ? t->transform() : transform();
}

void Animator::apply(float fraction) {
  const AnimatorMotion& m = current_->motion_;
  const float e = easeValue(m.ease, fraction);
  // The end is written as given, not as from + (to - from) * 1.
  const Vec3 v = fraction >= 1.0f ? m.to : m.from + (m.to - m.from) * e;
  Transform& t = animated();
  switch (m.property) {
    case AnimatorMotion::Property::LocalScale:
      t.setLocalScale(v);
      break;
    case AnimatorMotion::Property::AnchoredPosition:
      if (auto* r = t.gameObject().getComponent<RectTransform>()) {
        r->anchoredPosition = {v.x, v.y};
        break;
      }
      [[fallthrough]];
    case AnimatorMotion::Property::LocalPosition:
      t.setLocalPosition(v);
      break;
  }
}

void Animator::enter(AnimatorState& state) {
  current_ = &state;
  elapsed_ = 0;
  playing_ = state.motion_.duration > 0;
  ++entries_;
  apply(playing_ ? 0.0f : 1.0f);
  for (const std::unique_ptr<StateMachineBehaviour>& b : state.behaviours_)
    b->onStateEnter(*this, state);
}

void Animator::update() {
  for (const std::unique_ptr<AnimatorState>& s : states_) {
    const Parameter* p = find(s->parameter_);
    if (p && p->value) {
      enter(*s);
      return;  // the move starts from its first value this frame
    }
  }
  if (!playing_) return;
  elapsed_ += time().deltaTime();
  const float fraction = elapsed_ / current_->motion_.duration;
  if (fraction >= 1.0f) playing_ = false;
  apply(fraction >= 1.0f ? 1.0f : fraction);
}

}  // namespace engine
