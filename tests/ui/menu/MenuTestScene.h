// A fixture that opens the real menu scene headless and works it as a player would: clicks on
// the buttons' on-screen rectangles through the input queue, and the back key.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "support/Taps.h"
#include "support/TraceRecorder.h"
#include "ui/game/ShowPanel.h"

namespace tt::test {

class MenuFixture : public ::testing::Test {
 protected:
  explicit MenuFixture(int width = 1280, int height = 720) {
    auto device = std::make_unique<engine::FixedDevice>();
    device->width_ = width;
    device->height_ = height;
    device_ = device.get();
    engine.setDevice(std::move(device));
    scenes::registerAll(engine.scenes());
  }

  // The engine outlives the recorder: its teardown (panels hiding the banner) still traces.
  ~MenuFixture() override { engine.trace().setLineSink({}); }

  void openMenu(bool english = true) {
    GameData::Init();
    GameData::IsEN = english;
    engine.scenes().loadSceneNow(english ? "SCENE_MAIN_EN" : "SCENE_MAIN_CN");
    frames(30);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // The object at a path under the canvas ("MainPanel/StartBtn"), or null.
  engine::GameObject* at(const std::string& path) {
    engine::GameObject* canvas = engine.world().find("Canvas");
    if (!canvas) return nullptr;
    engine::Transform* t = canvas->transform().find(path);
    return t ? &t->gameObject() : nullptr;
  }
  bool active(const std::string& path) {
    engine::GameObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  float x(const std::string& path) {
    return at(path)->getComponent<engine::RectTransform>()->anchoredPosition.x;
  }

  // A tap at the middle of the element's on-screen rectangle; then lets the slides finish.
  void click(const std::string& path, float settle = 0.4f) {
    tapElement(engine, at(path), path, [this](int n) { frames(n); });
    seconds(settle);
  }
  void back(float settle = 0.4f) {
    pressBack(engine, [this](int n) { frames(n); });
    seconds(settle);
  }

  long buttonSounds() {
    long n = 0;
    for (const auto& l : trace.of("sound"))
      if (l.str("name") == "button") ++n;
    return n;
  }

  engine::Engine engine;
  engine::FixedDevice* device_ = nullptr;
  TraceRecorder trace{engine.trace()};
};

}  // namespace tt::test
