// The scene fade-in: frames it stays visible, its tint, its rectangle, and its life across loads.
#include "presentation/SceneFadeIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/headless/NullRenderer.h"
#include "scenes/FadeOverlay.h"

namespace tt {
namespace {

constexpr float kFrame = 1.0f / 60;

// Calls a function once from its lateUpdate, after every update of that frame has stage.
class LateCall : public engine::Component {
 public:
  std::function<void()> call;
  void lateUpdate() override {
    if (call) std::exchange(call, nullptr)();
  }
};

// An engine with the recording renderer and the overlay made as a scene would make it.
struct Stage {
  explicit Stage(bool makeOverlay = true) {
    engine.setRenderer(std::make_unique<engine::headless::NullRenderer>());
    if (makeOverlay) overlay = &scenes::buildFadeOverlay(engine.world());
  }

  engine::FixedDevice& device() { return static_cast<engine::FixedDevice&>(engine.device()); }

  // The overlay's draw in the last frame, if it drew.
  std::optional<engine::GuiDraw> overlayDraw() {
    std::optional<engine::GuiDraw> found;
    for (const auto& d :
         static_cast<engine::headless::NullRenderer&>(*engine.renderer()).guiDraws()) {
      if (d.texture != &scenes::fadeOverlayTexture()) continue;
      EXPECT_FALSE(found) << "the overlay drew twice in one frame";
      found = d;
    }
    return found;
  }

  // Runs frames until the overlay stops drawing; the opacity of each frame it drew in.
  std::vector<float> runFade() {
    std::vector<float> alphas;
    for (int i = 0; i < 100; ++i) {
      engine.frame(kFrame);
      const auto d = overlayDraw();
      if (!d) break;
      EXPECT_EQ(d->tint, (engine::Color{d->tint.a, d->tint.a, d->tint.a, d->tint.a}));
      EXPECT_EQ(d->depth, 0);
      alphas.push_back(d->tint.a);
    }
    return alphas;
  }

  engine::Engine engine;
  engine::GameObject* overlay = nullptr;
};

TEST(SceneFadeIn, VisibleFor24Or25FramesAsTheResetFallsAroundTheFrameStep) {
  struct Case {
    std::string name;
    int framesBeforeReset;  // into the fade the overlay starts when it is made
    bool lateInFrame;       // reset from a late update, after that frame's fade step
    size_t visibleFrames;
    float firstAlpha;
  };
  const std::vector<Case> cases = {
      {"between frames, after the first fade ended", 40, false, 24, 0.96f},
      {"late in a frame, after the first fade ended", 40, true, 25, 1.0f},
      // A reset mid-fade starts again from full opacity, not from where the fade was.
      {"between frames, mid-fade", 10, false, 24, 0.96f},
      {"late in a frame, mid-fade", 10, true, 25, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    for (int i = 0; i < c.framesBeforeReset; ++i) stage.engine.frame(kFrame);
    ASSERT_EQ(stage.overlay->activeSelf(), c.framesBeforeReset < 24);

    // Either way the reset falls in the next frame: before its fade step or after it.
    if (c.lateInFrame) {
      stage.engine.world().createObject("Panel manager").addComponent<LateCall>().call = [] {
        SceneFadeIn::Instance->reset(0.04f);
      };
    } else {
      SceneFadeIn::Instance->reset(0.04f);
    }
    const std::vector<float> alphas = stage.runFade();

    ASSERT_EQ(alphas.size(), c.visibleFrames);
    for (size_t k = 0; k < alphas.size(); ++k)
      EXPECT_NEAR(alphas[k], c.firstAlpha - 0.04f * static_cast<float>(k), 1e-5f) << "frame " << k;
    EXPECT_GT(alphas.back(), 0.0f);
    EXPECT_FALSE(stage.overlay->activeSelf()) << "a finished overlay switches its object off";
  }
}

TEST(SceneFadeIn, KeepsItsRectangleUntilTheNextReset) {
  Stage stage;
  for (int i = 0; i < 5; ++i) stage.engine.frame(kFrame);
  stage.device().width_ = 800;
  stage.device().height_ = 600;
  stage.engine.frame(kFrame);
  ASSERT_TRUE(stage.overlayDraw());
  EXPECT_EQ(stage.overlayDraw()->rect, (engine::Rect{0, 0, 1280, 720}));

  SceneFadeIn::Instance->reset(0.04f);
  stage.engine.frame(kFrame);
  ASSERT_TRUE(stage.overlayDraw());
  EXPECT_EQ(stage.overlayDraw()->rect, (engine::Rect{0, 0, 800, 600}));
}

TEST(SceneFadeIn, OneOverlaySurvivesSceneLoadsAndReadsEmptyOnceDestroyed) {
  Stage stage(false);
  engine::SceneManager& scenes = stage.engine.scenes();
  for (const char* name : {"First", "Second"}) {
    scenes.registerScene(name, [name](engine::World& world) {
      scenes::ensureFadeOverlay(world);
      world.createObject(std::string(name) + " table");
    });
  }
  ASSERT_TRUE(scenes.loadSceneNow("First"));
  const engine::Handle<engine::GameObject> overlay(stage.engine.world().find("SceneFadeIn"));
  ASSERT_TRUE(overlay) << "the first scene makes the overlay";
  const engine::Handle<engine::GameObject> table(stage.engine.world().find("First table"));
  ASSERT_TRUE(table);
  stage.engine.frame(kFrame);

  auto op = scenes.loadSceneAsync("Second");
  for (int i = 0; i < 10 && !op->isDone; ++i) stage.engine.frame(kFrame);
  ASSERT_TRUE(op->isDone);

  EXPECT_FALSE(table) << "the old scene's objects go";
  EXPECT_TRUE(stage.engine.world().find("Second table"));
  ASSERT_TRUE(overlay);
  EXPECT_EQ(SceneFadeIn::Instance.get(), overlay->getComponent<SceneFadeIn>());
  int overlays = 0;
  for (const engine::GameObject* o : stage.engine.world().objects())
    if (o->getComponent<SceneFadeIn>()) ++overlays;
  EXPECT_EQ(overlays, 1) << "a scene makes the overlay only when there is none";

  stage.engine.world().destroy(*overlay);
  stage.engine.frame(kFrame);
  EXPECT_FALSE(SceneFadeIn::Instance);
}

}  // namespace
}  // namespace tt
