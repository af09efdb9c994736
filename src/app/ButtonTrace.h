// The buttons a player could press, traced when they change, so that a reader of the trace (a
// script driving the real mouse) can find them on the screen as a person would by looking.
#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Math.h"

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace tt::app {

// Each check looks at the interface as the event system's ray cast sees it. When the usable
// buttons or their places differ from the last check (a panel opened, slid or closed), it writes
// a "buttons" event with their count `n`, then one "button" event for each: its `path` under
// its canvas, its screen rectangle `x`, `y`, `w`, `h` (pixels, origin bottom left) and `top`,
// whether a press at its middle reaches it (nothing over it takes the touch). While the host's
// full-screen advert shows, its close button is listed as "Advert/CloseBtn" and nothing behind
// the advert is on top.
class ButtonTrace {
 public:
  void check(engine::Engine& engine);

 private:
  struct Seen {
    const engine::Button* button = nullptr;  // null for the advert's close button
    engine::Rect rect;
    bool top = false;
    bool operator==(const Seen& o) const {
      return button == o.button && top == o.top && rect.x == o.rect.x && rect.y == o.rect.y &&
             rect.width == o.rect.width && rect.height == o.rect.height;
    }
  };

  const engine::Button* topButtonAt(engine::Vec2 point) const;
  void write(engine::Engine& engine);

  std::vector<engine::CanvasDraw> targets_;
  std::vector<Seen> now_, last_;
  std::string scene_;  // the scene of the last check: a new scene is written afresh
  std::string path_;
};

}  // namespace tt::app
