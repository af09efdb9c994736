// The interface's touch routing: ray casts of the canvases, and press-release clicks of buttons.
#include "platform/EventSystem.h"

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"

namespace engine {
namespace {

Handle<EventSystem>& currentSystem() {
  static Handle<EventSystem> system;
  return system;
}

bool usable(const Button& b) { return b.interactable && b.isActiveAndEnabled(); }

}  // namespace

EventSystem* EventSystem::current() {
  EventSystem* s = currentSystem().get();
  if (s != nullptr && !s->isDestroyed() && !s->gameObject().isDestroyed()) return s;
  // The one we had is gone: another live one (a second scene's, say) takes over.
  s = services().world != nullptr ? world().findObjectOfType<EventSystem>() : nullptr;
  currentSystem() = s;
  return s;
}

void EventSystem::awake() {
  hits_.reserve(16);
  targets_.reserve(64);
  if (current() == nullptr) currentSystem() = this;
}

void EventSystem::onDisable() { release(); }

void EventSystem::onDestroy() {
  release();
  if (currentSystem().get() == this) currentSystem().reset();
}

void EventSystem::raycastAll(Vec2 screenPoint, std::vector<Graphic*>& out) const {
  out.clear();
  collectCanvasElements(&gameObject().world(), CanvasPass::Raycast, targets_);
  // Painting order reversed: the last painted is the topmost.
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if (it->rect.contains(screenPoint)) out.push_back(const_cast<Graphic*>(it->graphic));
}

bool EventSystem::isPointerOverUi(Vec2 screenPoint) const {
  raycastAll(screenPoint, hits_);
  return !hits_.empty();
}

Button* EventSystem::buttonAt(Vec2 screenPoint) const {
  raycastAll(screenPoint, hits_);
  if (hits_.empty()) return nullptr;
  for (const Transform* t = &hits_.front()->transform(); t != nullptr; t = t->parent())
    if (Button* b = t->gameObject().getComponent<Button>()) return b;
  return nullptr;
}

void EventSystem::release() {
  if (Button* b = pressed_.get()) b->pressed_ = false;
  pressed_.reset();
}

void EventSystem::update() {
  if (services().input == nullptr) return;
  const Input& in = input();
  if (in.touchCount() == 0) {
    release();
    return;
  }
  const Touch touch = in.getTouch(0);
  switch (touch.phase) {
    case TouchPhase::Began: {
      release();
      Button* b = buttonAt(touch.position);
      if (b != nullptr && usable(*b)) {
        b->pressed_ = true;
        pressed_ = b;
      }
      break;
    }
    case TouchPhase::Ended: {
      Button* b = pressed_.get();
      release();
      // Last: a listener may destroy this event system along with the scene.
      if (b != nullptr && usable(*b) && buttonAt(touch.position) == b) b->click();
      break;
    }
    case TouchPhase::Canceled:
      release();
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      break;
  }
}

}  // namespace engine
