// The root of an interface: a screen-space canvas with its scaler. Elements under it (objects
// with a RectTransform and a graphic) are laid out in canvas units and drawn over the 3D scene,
// in hierarchy order (later siblings on top); canvases by sorting order (higher on top).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

struct Texture;
class World;
class Graphic;

class Canvas : public Component {
 public:
  enum class ScaleMode {
    ConstantPixelSize,   // one canvas unit = scaleFactor pixels
    ScaleWithScreenSize  // the reference resolution scaled to the screen (see matchWidthOrHeight)
  };

  int sortingOrder = 0;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.0f;
  Vec2 referenceResolution{1280, 720};
  // 0 follows the width, 1 the height, between them a logarithmic blend.
  float matchWidthOrHeight = 0.5f;

  // Pixels per canvas unit for the device's current screen size. A canvas nested in another
  // takes the outermost one's scale, so one interface keeps one unit.
  float currentScale() const;
  // The canvas's rectangle in canvas units: (0, 0) to the screen size divided by the scale.
  Rect rect() const;

  // The enabled canvases on active objects, lowest sorting order first (ties in enabling order).
  static const std::vector<Canvas*>& active();

  // The outermost canvas among this one and its parents (itself when not nested).
  const Canvas& rootCanvas() const;

  void onEnable() override;
  void onDisable() override;

 private:
  float ownScale() const;

  uint64_t enableOrder_ = 0;     // ties of sorting order go by this
  mutable bool warned_ = false;  // a bad scaler setting is reported once
};

// One element a frame draws on the canvases, in painting order (later on top).
struct CanvasDraw {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Graphic* graphic = nullptr;
  Rect rect;    // screen pixels, origin bottom left (after the canvas's scale)
  Color color;  // the graphic's colour
  // Image: the sprite (null draws plain colour) and the part of it kept by the fill.
  const Texture* texture = nullptr;
  Rect uv{0, 0, 1, 1};        // the sprite's visible part (fractions, v up)
  Rect fillRect{0, 0, 1, 1};  // the visible part of the rect (fractions, origin bottom left)
  float fillAmount = 1;       // the image's fill amount (1 for texts)
  // Text: the string (UTF-8; owned by the Text component), its pixel size after the canvas's
  // scale, and alignment.
  const std::string* text = nullptr;
  float fontPixels = 0;
  int alignX = 0;  // -1 left, 0 centre, 1 right
  int alignY = 0;  // -1 bottom, 0 middle, 1 top
};

// One piece of an image as drawn: a rect in the draw's pixels and the part of its sprite shown
// there (fractions, v up).
struct ImagePiece {
  Rect pixels;
  Rect uv;
};
// The pieces an image draw is drawn in: one for a plain picture (its fill part), three for a
// sprite with slices (Texture::sliceLeft, sliceRight): the ends at the height's scale, shrunk
// alike when the rect is narrower than both, and the middle stretched, each cut to the fill
// part (slices that do not fit in the picture stretch it whole). Pieces with no
// area are left out. Returns how many it wrote.
int imagePieces(const CanvasDraw& d, ImagePiece out[3]);

// Every drawn interface element of the frame: active and enabled graphics with a nonzero
// alpha, under an active enabled canvas, in painting order. Reuses the vector's storage.
// Only the installed world's canvases (all canvases when no world is installed).
void canvasDrawList(std::vector<CanvasDraw>& out);

// What a walk of the canvases keeps: the drawn elements (as canvasDrawList), or the elements
// the event system's ray cast sees (ray-cast targets, drawn or not: a transparent image still
// takes touches).
enum class CanvasPass { Draw, Raycast };
// The elements of one pass over the canvases of `world` (every world when null), in painting
// order. Reuses the vector's storage.
void collectCanvasElements(const World* world, CanvasPass pass, std::vector<CanvasDraw>& out);

}  // namespace engine
