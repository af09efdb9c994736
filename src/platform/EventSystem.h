// Routes the touch to the interface: ray casts the canvases under a screen point and turns a
// press and release over the same button into a click. One per scene, on its own object.
#pragma once

#include <vector>

#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace engine {

class Graphic;
class Button;

class EventSystem : public Component {
 public:
  // Early, so a click is handled before the game's own updates of the same frame read the touch.
  static constexpr int executionOrder = -1000;

  // The scene's event system, empty when there is none: the first one awakened while no other
  // is alive, or, once it is gone, another active one of the installed world.
  static EventSystem* current();

  // The active, enabled ray-cast-target graphics under active enabled canvases (transparent
  // ones too) whose screen rectangle holds the point (pixels, origin bottom left), topmost
  // first. Reuses `out`'s storage.
  void raycastAll(Vec2 screenPoint, std::vector<Graphic*>& out) const;
  // Whether any such element lies under the point.
  bool isPointerOverUi(Vec2 screenPoint) const;

  void awake() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  Button* buttonAt(Vec2 screenPoint) const;
  void release();

  Handle<Button> pressed_;
  mutable std::vector<Graphic*> hits_;
  mutable std::vector<CanvasDraw> targets_;  // the ray cast's walk
};

}  // namespace engine
