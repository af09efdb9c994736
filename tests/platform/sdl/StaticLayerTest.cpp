// The window renderer's kept picture of static scenery: frames that repaint only what changed
// must look exactly like frames drawn whole, through a rally and after the scenery changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "data/GameData.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "scenes/Scenes.h"
#include "support/Offscreen.h"

namespace engine::sdl {
namespace {

using tt::test::kAddressSanitizer;
using tt::test::OffscreenDriver;

// Pixels whose colour differs in any channel.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
  return n;
}

constexpr int kStrayPixels = 8;

// A classic match in a 640 x 360 offscreen window, on a frame clock from a seed.
class StaticLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
    tt::scenes::registerAll(engine.scenes());
    std::string error;
    if (!front.open(640, 360, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
    front.device().setLanguage("en");
    tt::GameData::Init();
    tt::GameData::IsEN = true;
  }
  void startMatch(uint32_t seed) {
    engine.random().setSeed(static_cast<int32_t>(seed));
    engine.setClock(
        std::make_unique<headless::FrameClock>(engine.time(), headless::startTicksForSeed(seed)));
    ASSERT_TRUE(engine.scenes().loadSceneNow("SCENE_CLASSIC_EN"));
  }

  const OffscreenDriver offscreen;
  Engine engine;
  SdlFrontEnd front{engine};
  GlRenderer& renderer() { return front.renderer(); }
};

TEST_F(StaticLayer, RepaintedFramesLookLikeWholeFramesThroughARallyAndAfterTheSceneryChanges) {
  constexpr uint32_t kSeed = 5;
  ASSERT_NO_FATAL_FAILURE(startMatch(kSeed));
  tt::app::AutoplayBot bot(engine, 1.0f, kSeed);
  GlRenderer& renderer = this->renderer();

  // The table's colour changes half-way: the kept picture must follow.
  std::shared_ptr<Material> tableBlue;
  if (GameObject* top = engine.world().find("TableTop"))
    if (auto* r = top->getComponent<MeshRenderer>()) tableBlue = r->sharedMaterial();
  ASSERT_NE(tableBlue, nullptr);

  std::vector<uint8_t> repainted, whole;
  int compared = 0, partial = 0;
  uint64_t layerDrawsBeforeChange = 0;
  for (int frame = 1; frame <= 900; ++frame) {
    if (frame == 600) {
      layerDrawsBeforeChange = renderer.staticLayerDraws();
      tableBlue->color = {0.5f, 0.1f, 0.1f, 1.0f};
    }
    bot.beforeFrame();
    ASSERT_TRUE(front.step());
    if (frame % 9 != 0) continue;
    // The frame as drawn, then the same state drawn whole.
    const bool wasPartial = renderer.lastFrameWasPartial();
    ASSERT_TRUE(renderer.readPixels(repainted));
    renderer.setStaticLayer(false);
    renderer.render(engine.world(), engine.gui());
    renderer.setStaticLayer(true);
    ASSERT_FALSE(renderer.lastFrameWasPartial());
    ASSERT_TRUE(renderer.readPixels(whole));
    ++compared;
    if (wasPartial) ++partial;
    // A stale ball or a twice-blended panel would be hundreds of pixels; a handful may differ
    // where coplanar scenery meets, decided by the layer's depth buffer instead of the window's.
    ASSERT_LE(differingPixels(repainted, whole), kStrayPixels)
        << "frame " << frame << (wasPartial ? " (repainted)" : " (whole)");
  }
  // Most frames of a match repaint a little: the comparison is of those.
  EXPECT_GT(partial, compared / 2);
  EXPECT_GT(renderer.staticLayerDraws(), layerDrawsBeforeChange);
}

TEST_F(StaticLayer, WarmingTheDriverUpBetweenFramesChangesNoPixelAndNoLaterFrame) {
  ASSERT_NO_FATAL_FAILURE(startMatch(3));
  GlRenderer& renderer = this->renderer();
  // Frames of the match without the front end, which would warm up at its second frame.
  for (int frame = 0; frame < 150; ++frame) engine.frame(1.0f / 60);
  ASSERT_TRUE(renderer.lastFrameWasPartial()) << "the match repaints its changes by now";
  std::vector<uint8_t> before, after;
  ASSERT_TRUE(renderer.readPixels(before));

  renderer.warmUp();
  // The same state drawn again: whole, since the warm-up touched the window, and the same.
  renderer.render(engine.world(), engine.gui());
  EXPECT_FALSE(renderer.lastFrameWasPartial());
  ASSERT_TRUE(renderer.readPixels(after));
  EXPECT_LE(differingPixels(before, after), kStrayPixels);
  // And the frames after it repaint only their changes again, over the kept picture.
  renderer.render(engine.world(), engine.gui());
  EXPECT_TRUE(renderer.lastFrameWasPartial());
  ASSERT_TRUE(renderer.readPixels(after));
  EXPECT_LE(differingPixels(before, after), kStrayPixels);
}

TEST_F(StaticLayer, AWindowThatCannotTellItsPictureAgeKeepsNoLayer) {
  GlRenderer& renderer = this->renderer();
  // As a shown X11 window under software GLX: the age is never known.
  renderer.setWindowBufferAge([] { return 0; });
  ASSERT_NO_FATAL_FAILURE(startMatch(7));
  for (int frame = 0; frame < 60; ++frame) {
    ASSERT_TRUE(front.step());
    ASSERT_FALSE(renderer.lastFrameWasPartial());
  }
  EXPECT_EQ(renderer.staticLayerDraws(), 0u) << "a layer no frame could be repainted from";
}

}  // namespace
}  // namespace engine::sdl
