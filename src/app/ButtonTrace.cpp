// The buttons a player could press, traced when they change.
#include "app/ButtonTrace.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"

namespace tt::app {
namespace {

// The button a touch on this element presses: the nearest one among it and its parents, as
// the event system finds it.
const engine::Button* buttonOf(const engine::Graphic& graphic) {
  for (const engine::Transform* t = &graphic.transform(); t != nullptr; t = t->parent())
    if (const engine::Button* b = t->gameObject().getComponent<engine::Button>()) return b;
  return nullptr;
}

bool usable(const engine::Button& b) { return b.interactable && b.isActiveAndEnabled(); }

engine::Vec2 middle(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

const engine::Button* ButtonTrace::topButtonAt(engine::Vec2 point) const {
  // Painting order reversed: the last painted is the topmost.
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if (it->rect.contains(point)) return it->graphic ? buttonOf(*it->graphic) : nullptr;
  return nullptr;
}

void ButtonTrace::check(engine::Engine& engine) {
  if (!engine.trace().enabled()) return;
  engine::collectCanvasElements(&engine.world(), engine::CanvasPass::Raycast, targets_);
  const engine::HostServices& host = engine::HostServices::get();
  const bool advert = host.fullScreenShowing();
  now_.clear();
  for (const engine::CanvasDraw& d : targets_) {
    const engine::Button* b = d.graphic ? buttonOf(*d.graphic) : nullptr;
    if (!b || !usable(*b)) continue;
    if (std::any_of(now_.begin(), now_.end(), [b](const Seen& s) { return s.button == b; }))
      continue;
    const auto* rect = b->gameObject().getComponent<engine::RectTransform>();
    if (!rect) continue;
    Seen s;
    s.button = b;
    s.rect = rect->screenRect();
    s.top = !advert && topButtonAt(middle(s.rect)) == b;
    now_.push_back(s);
  }
  if (advert && host.closeButtonShown()) {
    const engine::Vec2 screen(static_cast<float>(engine.device().screenWidth()),
                              static_cast<float>(engine.device().screenHeight()));
    const engine::Rect r = engine::HostServices::closeButtonRect(screen);
    // The advert counts from the top left, the canvases from the bottom left.
    now_.push_back({nullptr, {r.x, screen.y - r.y - r.height, r.width, r.height}, true});
  }
  if (now_ == last_ && engine.scenes().activeSceneName() == scene_) return;
  write(engine);
  std::swap(now_, last_);
  scene_ = engine.scenes().activeSceneName();
}

void ButtonTrace::write(engine::Engine& engine) {
  engine.trace().event("buttons").field("n", static_cast<int>(now_.size()));
  for (const Seen& s : now_) {
    path_.clear();
    if (!s.button) {
      path_ = "Advert/CloseBtn";
    } else {
      // The path under the button's canvas, as an input script's tap names it.
      const auto* rect = s.button->gameObject().getComponent<engine::RectTransform>();
      const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
      for (const engine::Transform* t = &s.button->transform();
           t != nullptr && (!canvas || t != &canvas->transform()); t = t->parent())
        path_.insert(0, path_.empty() ? t->gameObject().name : t->gameObject().name + "/");
    }
    engine.trace()
        .event("button")
        .field("path", path_)
        .field("x", s.rect.x)
        .field("y", s.rect.y)
        .field("w", s.rect.width)
        .field("h", s.rect.height)
        .field("top", s.top);
  }
}

}  // namespace tt::app
