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

TEST(StaticLayer, RepaintedFramesLookLikeWholeFramesThroughARallyAndAfterTheSceneryChanges) {
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  const OffscreenDriver offscreen;

  Engine engine;
  tt::scenes::registerAll(engine.scenes());
  SdlFrontEnd front(engine);
  std::string error;
  if (!front.open(640, 360, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
  front.device().setLanguage("en");
  constexpr uint32_t kSeed = 5;
  engine.random().setSeed(static_cast<int32_t>(kSeed));
  engine.setClock(
      std::make_unique<headless::FrameClock>(engine.time(), headless::startTicksForSeed(kSeed)));
  tt::GameData::Init();
  tt::GameData::IsEN = true;
  ASSERT_TRUE(engine.scenes().loadSceneNow("SCENE_CLASSIC_EN"));
  tt::app::AutoplayBot bot(engine, 1.0f, kSeed);
  GlRenderer& renderer = front.renderer();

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

}  // namespace
}  // namespace engine::sdl
