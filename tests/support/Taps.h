// Taps the interface as a player does, for the menu fixtures: a press and release at the middle
// of an element's on-screen rectangle, or the back key, each held for a frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"

namespace tt::test {

// frames(n) runs n frames of the fixture's engine.
inline void tapElement(engine::Engine& e, engine::GameObject* o, const std::string& path,
                       const std::function<void(int)>& frames) {
  ASSERT_NE(o, nullptr) << path;
  const engine::Rect r = o->getComponent<engine::RectTransform>()->screenRect();
  const engine::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
  e.input().push({engine::InputEvent::Type::TouchDown, p});
  frames(1);
  e.input().push({engine::InputEvent::Type::TouchUp, p});
  frames(1);
}

inline void pressBack(engine::Engine& e, const std::function<void(int)>& frames) {
  e.input().push({engine::InputEvent::Type::BackDown, {}});
  frames(1);
  e.input().push({engine::InputEvent::Type::BackUp, {}});
  frames(1);
}

}  // namespace tt::test
