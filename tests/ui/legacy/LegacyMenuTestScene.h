// A fixture that opens the real legacy menu scene headless and works it as a player would:
// clicks on the buttons' on-screen rectangles through the input queue, and the back key.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "support/Taps.h"
#include "ui/legacy/UI_Playing.h"

namespace tt::test {

// Every log line, debug and error, while alive.
class AllLines {
 public:
  AllLines()
      : previous_(engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
          (level == engine::LogLevel::Error ? errors : debug).emplace_back(line);
        })) {}
  ~AllLines() { engine::setLogSink(std::move(previous_)); }
  AllLines(const AllLines&) = delete;
  AllLines& operator=(const AllLines&) = delete;

  std::vector<std::string> debug;
  std::vector<std::string> errors;

 private:
  engine::LogSink previous_;
};

// Paths under the controller's object "UI_Root".
namespace legacy_paths {
inline constexpr const char* kMain1 = "Panel_Main/MainScene1/Group";
inline constexpr const char* kMain2 = "Panel_Main/MainScene2/Group";
inline constexpr const char* kLevel1 = "Panel_LevelChoose/LevelChoose1/Group";
inline constexpr const char* kLevel2 = "Panel_LevelChoose/LevelChoose2/Group";
inline constexpr const char* kSet1 = "Panel_Set/SettingScene1/Group";
inline constexpr const char* kSet2 = "Panel_Set/SettingScene2/Group";
inline constexpr const char* kHelp = "Panel_Help/Help/Group";
inline constexpr const char* kSelectBack = "Panel_SelectCountry/SeletCountry/Group";
inline constexpr const char* kOwnList = "Camera_viewUI/SelectCountOffset";
inline constexpr const char* kOppList = "Camera_viewUI/SelectOpponentOffset";
inline constexpr const char* kBlack = "Panel_Quit/QuitScene/black";

inline constexpr const char* kPlay = "Panel_Main/MainScene2/Group/PlayBtn";
inline constexpr const char* kChallenge = "Panel_Main/MainScene2/Group/ChallengeBtn";
inline constexpr const char* kSettings = "Panel_Main/MainScene2/Group/SetBtn";
inline constexpr const char* kHelpBtn = "Panel_Main/MainScene2/Group/HelpBtn";
inline constexpr const char* kNovice = "Panel_LevelChoose/LevelChoose2/Group/NoviceBtn";
inline constexpr const char* kIntermediate = "Panel_LevelChoose/LevelChoose2/Group/IntermediateBtn";
inline constexpr const char* kHard = "Panel_LevelChoose/LevelChoose2/Group/HardBtn";
inline constexpr const char* kLevelBack = "Panel_LevelChoose/LevelChoose2/Group/BackBtn";
inline constexpr const char* kSetBack = "Panel_Set/SettingScene1/Group/BackBtn";
inline constexpr const char* kHelpTap = "Panel_Help/Help/Group/ClickBtn";
inline constexpr const char* kCountryBack = "Panel_SelectCountry/SeletCountry/Group/BackBtn";
inline constexpr const char* kConfirm = "Panel_Quit/QuitScene/Dialog/ConfirmBtn";
inline constexpr const char* kCancel = "Panel_Quit/QuitScene/Dialog/CancelBtn";
// The back key, in a list of steps.
inline constexpr const char* kBackKey = "K";

inline std::string own(int n) { return std::string(kOwnList) + "/No1_Item" + std::to_string(n); }
inline std::string opp(int n) { return std::string(kOppList) + "/No2_Item" + std::to_string(n); }
}  // namespace legacy_paths

class LegacyMenuFixture : public ::testing::Test {
 protected:
  LegacyMenuFixture() {
    auto device = std::make_unique<engine::FixedDevice>();
    device_ = device.get();
    engine.setDevice(std::move(device));
    scenes::registerAll(engine.scenes());
  }

  // Builds the menu; its components wake, none has started yet.
  void loadMenu(bool english = true) {
    GameData::Init();
    GameData::IsEN = english;
    engine.scenes().loadSceneNow("Scene_UI");
  }
  // Opens it and lets the opening fade and lock pass.
  void openMenu(bool english = true) {
    loadMenu(english);
    frames(30);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  UI_Playing& menu() { return *UI_Playing::instance.get(); }
  currentScene screen() { return menu()._currenScene; }

  // The object at a path under "UI_Root", or null.
  engine::GameObject* at(const std::string& path) {
    engine::GameObject* root = engine.world().find("UI_Root");
    if (!root) return nullptr;
    engine::Transform* t = root->transform().find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // Where the element stands: 0 in view, 3000 out of it.
  float y(const std::string& path) {
    engine::GameObject* o = at(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<engine::RectTransform>()->anchoredPosition.y : -1;
  }
  bool shown(const std::string& path) { return y(path) == 0; }
  bool active(const std::string& path) {
    engine::GameObject* o = at(path);
    return o && o->activeInHierarchy();
  }

  // A tap at the middle of the element's on-screen rectangle; then lets the screen change's
  // input lock pass.
  void click(const std::string& path, float settle = 0.6f) {
    tapElement(engine, at(path), path, [this](int n) { frames(n); });
    seconds(settle);
  }
  void back(float settle = 0.6f) {
    pressBack(engine, [this](int n) { frames(n); });
    seconds(settle);
  }
  // Clicks and back-key presses (legacy_paths::kBackKey) in turn.
  void steps(const std::vector<std::string>& list) {
    for (const std::string& s : list) {
      if (s == legacy_paths::kBackKey) {
        back();
      } else {
        click(s);
      }
    }
  }

  engine::Engine engine;
  engine::FixedDevice* device_ = nullptr;
};

}  // namespace tt::test
