// A clickable interface element: a press and a release of the touch both over it (as the event
// system's ray cast sees it: the topmost target under the point, or one of its children) clicks.
#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Graphic;

class Button : public Component {
 public:
  bool interactable = true;
  // While pressed, the target graphic's colour is multiplied by this.
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};

  // Listeners run in the order added. A listener may load a scene or destroy the button.
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  // Runs the listeners as a click would (used by the event system).
  void click();

  bool pressed() const { return pressed_; }

 private:
  friend class EventSystem;
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
