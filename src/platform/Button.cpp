// A clickable interface element: its listeners, run in order on a click.
#include "platform/Button.h"

namespace engine {

void Button::click() {
  // A copy, so a listener may add or remove listeners, or destroy this button (a scene loaded
  // at once frees it), and the others still run; nothing here touches the button afterwards.
  const std::vector<std::function<void()>> listeners = listeners_;
  for (const std::function<void()>& listener : listeners)
    if (listener) listener();
}

}  // namespace engine
