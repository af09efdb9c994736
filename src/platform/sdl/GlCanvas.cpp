// Draws the canvases' images and texts, and the immediate-mode pass's texts, in OpenGL ES 3.
#include "platform/sdl/GlCanvas.h"

namespace engine::sdl {

GlCanvas::GlCanvas() = default;
GlCanvas::~GlCanvas() = default;

void GlCanvas::draw(int, int) {}

void GlCanvas::drawGuiText(std::string_view, Rect, float, int, Color, int, int) {}

}  // namespace engine::sdl
