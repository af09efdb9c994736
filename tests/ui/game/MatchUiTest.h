// The real match scenes with their interface, a scripted finger and back key, for the tests of
// the in-game panels: buttons are clicked where they show on screen, through the input queue.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"
#include "scenes/MatchScene.h"
#include "support/TraceRecorder.h"
#include "ui/game/GamePanelCtrl.h"
#include "ui/game/GameUIManager.h"
#include "ui/game/MsgPanelCtrl.h"
#include "ui/game/ShowPanel.h"

namespace tt::test {

class MatchUiTest : public ::testing::Test {
 protected:
  using Vec2 = engine::Vec2;
  static constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so game time adds up exactly

  void SetUp() override {
    saved_ = {GameData::gameLevel, GameData::ownCountry, GameData::oppCountry, GameData::soundOn,
              GameData::vibrateOn, GameData::IsEN,       GameData::locksNovice};
    GameData::gameLevel = 0;
    GameData::ownCountry = 1;
    GameData::oppCountry = 1;
    GameData::soundOn = true;
    GameData::vibrateOn = false;
    GameData::IsEN = true;
    ShowPanel::CurrentPanel = ShowPanel::Panel::None;
    // A fresh run of the host's service, answering its own full-screen adverts.
    engine::HostServices& host = engine::HostServices::get();
    host.reset();
    host.setAnswer(engine::HostServices::Answer::reward);
    host.answerSeconds = 1.0f;
    registerScenes(withMenus_);
  }
  void TearDown() override {
    // The scene's panels still call the host as the engine ends, after the recorder has gone.
    engine_.trace().setLineSink(nullptr);
    engine::HostServices::get().reset();
    GameData::gameLevel = saved_.level;
    GameData::ownCountry = saved_.own;
    GameData::oppCountry = saved_.opp;
    GameData::soundOn = saved_.sound;
    GameData::vibrateOn = saved_.vibrate;
    GameData::IsEN = saved_.english;
    GameData::locksNovice = saved_.novice;
    ShowPanel::CurrentPanel = ShowPanel::Panel::None;
  }

  // The four match scenes as the game builds them, and (when asked) stand-ins for the menus.
  void registerScenes(bool withMenus) {
    using scenes::MatchKind;
    using scenes::SceneLanguage;
    struct Match {
      const char* name;
      MatchKind kind;
      SceneLanguage language;
    };
    static constexpr Match kMatches[] = {
        {"SCENE_CLASSIC_CN", MatchKind::Classic, SceneLanguage::Chinese},
        {"SCENE_CLASSIC_EN", MatchKind::Classic, SceneLanguage::English},
        {"SCENE_CHALLENGE_CN", MatchKind::Challenge, SceneLanguage::Chinese},
        {"SCENE_CHALLENGE_EN", MatchKind::Challenge, SceneLanguage::English},
    };
    for (const Match& m : kMatches)
      engine_.scenes().registerScene(
          m.name, [m](engine::World& w) { scenes::buildMatchScene(w, m.kind, m.language); });
    if (!withMenus) return;
    for (const char* menu : {"SCENE_MAIN_CN", "SCENE_MAIN_EN"})
      engine_.scenes().registerScene(menu, [](engine::World& w) { w.createObject("Menu"); });
  }

  // Loads a match scene and runs its first frame, which sets up the match and the first serve.
  void start(const char* scene) {
    ASSERT_TRUE(engine_.scenes().loadSceneNow(scene));
    frame();
    ASSERT_EQ(GameState::state, GameState::State::inGame);
    ASSERT_TRUE(GameController::instance);
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine_.frame(kFrame);
  }
  // Runs frames until the condition holds; false if it never did within maxFrames.
  template <class F>
  bool frameUntil(F&& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Waits out a full-screen advert of the host (it answers itself after its delay).
  bool waitForAdvert() {
    return frameUntil([] { return !engine::HostServices::get().fullScreenShowing(); }, 600);
  }

  engine::Transform* find(const std::string& path) const {
    engine::GameObject* canvas = engine::world().find("Canvas");
    return canvas ? canvas->transform().find(path) : nullptr;
  }
  bool shows(const std::string& path) const {
    engine::Transform* t = find(path);
    return t && t->gameObject().activeInHierarchy();
  }
  // The centre of an element as it lies on the screen (pixels, origin bottom left).
  Vec2 centreOf(const std::string& path) const {
    engine::Transform* t = find(path);
    if (!t) return {-1, -1};
    const engine::Rect r = t->gameObject().getComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }

  // A touch down and up at the centre of the element at `path` under the canvas, one frame each:
  // what a player's tap on the button does.
  ::testing::AssertionResult click(const std::string& path) {
    if (!shows(path)) return ::testing::AssertionFailure() << path << " is not on screen";
    const engine::Rect r =
        find(path)->gameObject().getComponent<engine::RectTransform>()->screenRect();
    if (r.width <= 0 || r.height <= 0)
      return ::testing::AssertionFailure() << path << " has no screen rectangle";
    const Vec2 c = centreOf(path);
    engine_.input().push({engine::InputEvent::Type::TouchDown, c});
    frame();
    engine_.input().push({engine::InputEvent::Type::TouchUp, c});
    frame();
    return ::testing::AssertionSuccess();
  }
  void backKey() {
    engine_.input().push({engine::InputEvent::Type::BackDown, {}});
    frame();
    engine_.input().push({engine::InputEvent::Type::BackUp, {}});
    frame();
  }

  // Ends the rally through the rally judgement, the point to one side.
  void endRally(bool playerWins) {
    BallController& b = *BallController::instance;
    b.Desk_CollisionEnter_Enemy = playerWins;
    b.Desk_CollisionEnter_Player = !playerWins;
    b.AddScore();
  }

  // The names of the panels opened since the trace was last cleared, in order.
  std::vector<std::string> panelsOpened() const {
    std::vector<std::string> out;
    for (const auto& l : trace_.of("panel")) out.push_back(l.str("name"));
    return out;
  }
  long soundsOf(const char* name) const {
    long n = 0;
    for (const auto& l : trace_.of("sound")) n += l.str("name") == name;
    return n;
  }
  // The scene the last load activated, "" when none did since the trace was last cleared.
  std::string loadedScene() const {
    const auto scenes = trace_.of("scene");
    return scenes.empty() ? "" : scenes.back().str("name");
  }

  GameController& gc() { return *GameController::instance; }
  GameUIManager& ui() { return GameUIManager::Instance(); }
  GamePanelCtrl& display() { return *ui().gamePanel->gameObject().getComponent<GamePanelCtrl>(); }
  MsgPanelCtrl& msg() { return *ui().msgPanel->gameObject().getComponent<MsgPanelCtrl>(); }
  template <class T>
  T& on(const std::string& path) {
    return *find(path)->gameObject().getComponent<T>();
  }
  double now() { return engine_.time().time(); }

  // A fixture without the menu scenes clears it in its constructor.
  bool withMenus_ = true;
  engine::Engine engine_;
  TraceRecorder trace_{engine_.trace()};

 private:
  struct Saved {
    int level, own, opp;
    bool sound, vibrate, english;
    std::array<bool, 9> novice;
  } saved_{};
};

}  // namespace tt::test
