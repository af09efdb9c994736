// A thin match scene for unit tests of the match flow and the ball, and a fixture that runs it.
//
// It holds what the match controller and the ball look up (tagged paddles with their
// controllers, serve points, the floor with ten materials, camera, shadow, the game and message
// panels, the ball pool) but no table, sensors or judging volumes: tests call the entry points.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "match/ObjectPool.h"
#include "paddles/EnemyController.h"
#include "paddles/PlayerMoveController.h"
#include "paddles/PlayerPosChangeController.h"
#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "presentation/CameraController.h"
#include "presentation/ShadowFollowBall.h"
#include "scenes/SoundBank.h"
#include "support/TraceRecorder.h"
#include "ui/game/GamePanelCtrl.h"
#include "ui/game/GameUIManager.h"
#include "ui/game/MsgPanelCtrl.h"
#include "ui/game/ShowPanel.h"

namespace tt::test {

inline constexpr const char* kClassicScene = "SCENE_CLASSIC_EN";
inline constexpr const char* kChallengeScene = "SCENE_CHALLENGE_EN";

inline const engine::Vec3 kPlayerServePoint{0, 1.45f, -0.5f};
inline const engine::Vec3 kEnemyServePoint{0, 1.45f, 1.75f};

// The ball: kinematic body with a sphere, a hidden trail, particles (emitting until the first
// reset switches them off) and the controller.
inline engine::GameObject& buildTestBall(engine::World& w) {
  engine::GameObject& ball = w.createObject("Ball");
  ball.addComponent<engine::Rigidbody>().setKinematic(true);
  ball.addComponent<engine::SphereCollider>().setRadius(0.03f);
  ball.addComponent<engine::TrailRenderer>().emitting = false;
  ball.addComponent<engine::ParticleSystem>().setEmission(true);
  ball.addComponent<BallController>();
  return ball;
}

inline engine::Transform* buildPanel(engine::World& w, engine::Transform& canvas, const char* name,
                                     bool active) {
  engine::GameObject& p = w.createObject(name, &canvas);
  p.setActive(active);
  return &p.transform();
}

inline void buildTestMatch(engine::World& w) {
  scenes::buildAudioController(w);

  engine::GameObject& cam = w.createObject("Main Camera");
  cam.tag = "MainCamera";
  cam.addComponent<engine::Camera>();
  cam.addComponent<CameraController>();

  engine::GameObject& model = w.createObject("Model");
  w.createObject("Plane", &model.transform()).addComponent<engine::MeshRenderer>();

  w.createObject("Init_point_Player").transform().setLocalPosition(kPlayerServePoint);
  w.createObject("Init_point_Enemy").transform().setLocalPosition(kEnemyServePoint);
  w.createObject("DesPoint");

  engine::GameObject& playerSide = w.createObject("PlayerSide");
  engine::GameObject& player = w.createObject("Player", &playerSide.transform());
  player.tag = "Player";
  player.transform().setLocalPosition({0, 1.55f, -0.74f});
  player.addComponent<PlayerPosChangeController>();
  player.addComponent<PlayerMoveController>();

  engine::GameObject& enemySide = w.createObject("EnemySide");
  engine::GameObject& enemy = w.createObject("Enemy", &enemySide.transform());
  enemy.tag = "Enemy";
  enemy.transform().setLocalPosition({0, 1.55f, 2.0f});
  enemy.addComponent<EnemyController>();

  w.createObject("BallShadow").addComponent<ShadowFollowBall>();

  engine::GameObject& canvas = w.createObject("Canvas");
  engine::Transform& c = canvas.transform();
  engine::Transform* game = buildPanel(w, c, "GamePanel", true);
  game->gameObject().addComponent<GamePanelCtrl>();
  engine::Transform* msg = buildPanel(w, c, "MsgPanel", true);
  msg->gameObject().addComponent<MsgPanelCtrl>();
  auto& ui = canvas.addComponent<GameUIManager>();
  ui.gamePanel = game;
  ui.msgPanel = msg;
  ui.pausePanel = buildPanel(w, c, "PausePanel", false);
  ui.overPanel = buildPanel(w, c, "OverPanel", false);
  ui.passPanel = buildPanel(w, c, "PassPanel", false);
  ui.revivePanel = buildPanel(w, c, "RevivePanel", false);

  w.createObject("BallPool").addComponent<ObjectPool>().ballTemplate =
      [](engine::World& world) -> engine::GameObject& { return buildTestBall(world); };

  auto& controller = w.createObject("GameController").addComponent<GameController>();
  for (int i = 0; i < 10; ++i) {
    auto m = std::make_shared<engine::Material>();
    char name[24];  // room for any int
    std::snprintf(name, sizeof name, "Floor%d", i);
    m->name = name;
    controller.color[static_cast<size_t>(i)] = m;
  }
}

// Runs the thin scene under the classic or the challenge name, keeping the game's statics as
// each test found them.
class MatchTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so game time adds up exactly

  void SetUp() override {
    saved_ = {GameData::gameLevel, GameData::oppCountry,  GameData::soundOn,
              GameData::vibrateOn, GameData::locksNovice, GameData::locksIntermediate,
              GameData::locksHard};
    GameData::gameLevel = 0;
    GameData::oppCountry = 1;
    GameData::soundOn = true;
    GameData::vibrateOn = false;
    engine_.scenes().registerScene(kClassicScene, buildTestMatch);
    engine_.scenes().registerScene(kChallengeScene, buildTestMatch);
  }
  void TearDown() override {
    GameData::gameLevel = saved_.gameLevel;
    GameData::oppCountry = saved_.oppCountry;
    GameData::soundOn = saved_.soundOn;
    GameData::vibrateOn = saved_.vibrateOn;
    GameData::locksNovice = saved_.novice;
    GameData::locksIntermediate = saved_.intermediate;
    GameData::locksHard = saved_.hard;
  }

  // Loads the scene and runs its first frame, which sets up the match and the first serve.
  void start(const char* scene = kClassicScene) {
    ASSERT_TRUE(engine_.scenes().loadSceneNow(scene));
    step();
    ASSERT_EQ(GameState::state, GameState::State::inGame);
    ASSERT_TRUE(GameController::instance);
    ASSERT_TRUE(BallController::instance);
  }
  void step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine_.frame(dt);
  }

  GameController& gc() { return *GameController::instance; }
  BallController& ball() { return *BallController::instance; }
  GameUIManager& ui() { return GameUIManager::Instance(); }
  MsgPanelCtrl& msg() { return *ui().msgPanel->gameObject().getComponent<MsgPanelCtrl>(); }
  GamePanelCtrl& panel() { return *ui().gamePanel->gameObject().getComponent<GamePanelCtrl>(); }
  engine::FixedDevice& device() { return dynamic_cast<engine::FixedDevice&>(engine_.device()); }

  // Ends the rally with the point to one side, through the rally judgement.
  void winRally(bool player) {
    ball().Desk_CollisionEnter_Enemy = player;
    ball().Desk_CollisionEnter_Player = !player;
    ball().AddScore();
  }

  engine::Engine engine_;
  TraceRecorder trace_{engine_.trace()};

 private:
  struct Saved {
    int gameLevel;
    int oppCountry;
    bool soundOn;
    bool vibrateOn;
    std::array<bool, 9> novice, intermediate, hard;
  } saved_{};
};

}  // namespace tt::test
