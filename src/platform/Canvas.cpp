// The root of an interface and the frame's list of drawn elements.
#include "platform/Canvas.h"

namespace engine {

float Canvas::currentScale() const { return 1.0f; }
Rect Canvas::rect() const { return {}; }
const std::vector<Canvas*>& Canvas::active() {
  static std::vector<Canvas*> none;
  return none;
}
void Canvas::onEnable() {}
void Canvas::onDisable() {}
void canvasDrawList(std::vector<CanvasDraw>& out) { out.clear(); }

}  // namespace engine
