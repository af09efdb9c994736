// The root of an interface: the canvas scaler, the list of enabled canvases, and the frame's walk
// of their elements in painting order.
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/UiGraphics.h"

namespace engine {
namespace {

std::vector<Canvas*>& enabledCanvases() {
  static std::vector<Canvas*> list = [] {
    std::vector<Canvas*> v;
    v.reserve(16);
    return v;
  }();
  return list;
}

uint64_t g_enableCount = 0;

// The device's screen in pixels; the reference size where there is no device (bare tests).
Vec2 screenSize(const Canvas& canvas) {
  if (services().device == nullptr) return canvas.referenceResolution;
  return {static_cast<float>(device().screenWidth()), static_cast<float>(device().screenHeight())};
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The part of an image a fill keeps, as fractions of its rectangle (and of its sprite).
Rect fillPart(const Image& image) {
  const float a = image.fillAmount();
  const bool fromEnd = image.fillOrigin == 1;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      return {fromEnd ? 1 - a : 0, 0, a, 1};
    case Image::FillMethod::Vertical:
      return {0, fromEnd ? 1 - a : 0, 1, a};
    case Image::FillMethod::None:
      break;
  }
  return {0, 0, 1, 1};
}

// The components of one object that the walk cares about.
struct Parts {
  const RectTransform* rect = nullptr;
  const Canvas* canvas = nullptr;
  const Button* button = nullptr;
};

Parts partsOf(const GameObject& object) {
  Parts p;
  for (const auto& c : object.components()) {
    if (c->isDestroyed()) continue;
    const Component* comp = c.get();
    if (!p.rect) p.rect = componentCast<RectTransform>(comp);
    if (!p.canvas) p.canvas = componentCast<Canvas>(comp);
    if (!p.button) p.button = componentCast<Button>(comp);
  }
  return p;
}

// Depth first from a canvas's object: each object's graphics, then its children in order, so
// later siblings paint over earlier ones. A nested canvas's subtree is left to that canvas.
class Walk {
 public:
  Walk(CanvasPass pass, float scale, std::vector<CanvasDraw>& out)
      : pass_(pass), scale_(scale), out_(out) {}

  void canvasObject(const GameObject& object, const RectTransform::Layout& layout) {
    const Parts parts = partsOf(object);
    emit(object, parts, layout);
    children(object, layout);
  }

 private:
  void children(const GameObject& object, const RectTransform::Layout& layout) {
    for (const Transform* t : object.transform().children()) {
      const GameObject& child = t->gameObject();
      if (!child.activeInHierarchy() || child.isDestroyed()) continue;
      const Parts parts = partsOf(child);
      if (parts.canvas) continue;
      const RectTransform::Layout own = parts.rect ? parts.rect->layoutIn(layout) : layout;
      emit(child, parts, own);
      children(child, own);
    }
  }

  void emit(const GameObject& object, const Parts& parts, const RectTransform::Layout& layout) {
    if (!parts.rect) return;  // a graphic needs a rect transform to have a place
    const Button* b = parts.button;
    const bool pressed = b && b->pressed() && b->interactable && b->isActiveAndEnabled();
    const Rect r = layout.canvasRect();
    const Rect pixels{r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
    for (const auto& c : object.components()) {
      const auto* g = componentCast<Graphic>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      CanvasDraw d;
      d.graphic = g;
      d.rect = pixels;
      d.color = pressed ? times(g->color, b->pressedTint) : g->color;
      if (pass_ == CanvasPass::Draw && !(d.color.a > 0)) continue;
      if (pass_ == CanvasPass::Raycast && !g->raycastTarget) continue;
      if (const auto* image = componentCast<Image>(g)) {
        d.kind = CanvasDraw::Kind::Image;
        d.texture = image->sprite.get();
        d.fillAmount = image->fillAmount();
        d.fillRect = d.uv = fillPart(*image);
      } else if (const auto* text = componentCast<Text>(g)) {
        if (pass_ == CanvasPass::Draw && text->text.empty()) continue;
        d.kind = CanvasDraw::Kind::Text;
        d.text = &text->text;
        d.fontPixels = text->fontSize * scale_ * std::abs(layout.scale.y);
        d.alignX = text->alignX;
        d.alignY = text->alignY;
      } else {
        continue;  // a graphic kind this walk does not know draws nothing
      }
      out_.push_back(d);
    }
  }

  CanvasPass pass_;
  float scale_;
  std::vector<CanvasDraw>& out_;
};

}  // namespace

int imagePieces(const CanvasDraw& d, ImagePiece out[3]) {
  const Rect& r = d.rect;
  const Rect& f = d.fillRect;
  const float fx0 = r.x + f.x * r.width, fx1 = fx0 + f.width * r.width;
  const float y = r.y + f.y * r.height, h = f.height * r.height;
  if (!(h > 0.0f) || !(fx1 > fx0)) return 0;
  const Texture* t = d.texture;
  // Slices that do not fit in the picture (a bad texture) stretch it whole.
  const bool sliced = t && t->height > 0 && t->sliceLeft >= 0 && t->sliceRight >= 0 &&
                      t->sliceLeft + t->sliceRight > 0 && t->sliceLeft + t->sliceRight <= t->width;
  if (!sliced) {
    out[0] = {{fx0, y, fx1 - fx0, h}, d.uv};
    return 1;
  }
  const int left = t->sliceLeft, right = t->sliceRight;
  const float tw = static_cast<float>(t->width);
  const float scale = r.height / static_cast<float>(t->height);
  float capLeft = static_cast<float>(left) * scale, capRight = static_cast<float>(right) * scale;
  if (capLeft + capRight > r.width) {
    const float k = r.width / (capLeft + capRight);
    capLeft *= k;
    capRight *= k;
  }
  const float xs[4] = {r.x, r.x + capLeft, r.x + r.width - capRight, r.x + r.width};
  const float us[4] = {0.0f, static_cast<float>(left) / tw, 1.0f - static_cast<float>(right) / tw,
                       1.0f};
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const float a = std::max(xs[i], fx0), b = std::min(xs[i + 1], fx1);
    if (!(b > a)) continue;
    const float span = xs[i + 1] - xs[i];
    const float u0 = us[i] + (us[i + 1] - us[i]) * (a - xs[i]) / span;
    const float u1 = us[i] + (us[i + 1] - us[i]) * (b - xs[i]) / span;
    out[n++] = {{a, y, b - a, h}, {u0, d.uv.y, u1 - u0, d.uv.height}};
  }
  return n;
}

float Canvas::currentScale() const { return rootCanvas().ownScale(); }

float Canvas::ownScale() const {
  const auto report = [this](const char* what) {
    if (warned_) return;
    warned_ = true;
    logError("canvas \"" + gameObject().name + "\": " + what + "; it is drawn at scale 1");
  };
  if (scaleMode == ScaleMode::ConstantPixelSize) {
    if (scaleFactor > 0 && std::isfinite(scaleFactor)) return scaleFactor;
    report("the scale factor is not a number above 0");
    return 1;
  }
  const Vec2 ref = referenceResolution;
  if (!(ref.x > 0 && ref.y > 0 && std::isfinite(ref.x) && std::isfinite(ref.y))) {
    report("the reference resolution is not a size above 0");
    return 1;
  }
  const Vec2 screen = screenSize(*this);
  if (!(screen.x > 0 && screen.y > 0)) return 1;  // a minimised window draws nothing anyway
  const float match =
      std::isnan(matchWidthOrHeight) ? 0.5f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A blend of logarithms, so that doubling one side and halving the other cancel out.
  const float logWidth = std::log(screen.x / ref.x);
  const float logHeight = std::log(screen.y / ref.y);
  return std::exp(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::rect() const {
  const float s = currentScale();
  const Vec2 screen = screenSize(*this);
  return {0, 0, screen.x / s, screen.y / s};
}

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent())
    if (const Canvas* c = t->gameObject().getComponent<Canvas>()) root = c;
  return *root;
}

const std::vector<Canvas*>& Canvas::active() {
  // Insertion sort in place: stable, allocation-free, and linear when nothing changed; sorting
  // orders may be changed at any time, so the list is put in order when asked for.
  std::vector<Canvas*>& list = enabledCanvases();
  const auto before = [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->enableOrder_ < b->enableOrder_;
  };
  for (size_t i = 1; i < list.size(); ++i) {
    Canvas* c = list[i];
    size_t j = i;
    for (; j > 0 && before(c, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = c;
  }
  return list;
}

void Canvas::onEnable() {
  enableOrder_ = ++g_enableCount;
  enabledCanvases().push_back(this);
}

void Canvas::onDisable() { std::erase(enabledCanvases(), this); }

void collectCanvasElements(const World* world, CanvasPass pass, std::vector<CanvasDraw>& out) {
  out.clear();
  for (const Canvas* canvas : Canvas::active()) {
    const GameObject& object = canvas->gameObject();
    if (world != nullptr && &object.world() != world) continue;
    // Destroying an object marks its whole subtree at once, so one flag tells.
    if (!canvas->isActiveAndEnabled() || object.isDestroyed()) continue;
    const Canvas& root = canvas->rootCanvas();
    const RectTransform::Layout start =
        RectTransform::layoutOf(object, root.gameObject(), root.rect());
    Walk(pass, root.currentScale(), out).canvasObject(object, start);
  }
}

void canvasDrawList(std::vector<CanvasDraw>& out) {
  collectCanvasElements(services().world, CanvasPass::Draw, out);
}

}  // namespace engine
