// The window renderer gives back the old scene's GL pictures once the new scene's first frame is
// drawn, and keeps (never re-uploads) what the new scene draws too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Mesh.h"
#include "platform/MeshPrimitives.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "support/Offscreen.h"

namespace engine::sdl {
namespace {

using tt::test::kAddressSanitizer;
using tt::test::OffscreenDriver;

std::shared_ptr<Texture> picture(uint8_t red) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 2;
  for (int i = 0; i < 4; ++i) t->rgba.insert(t->rgba.end(), {red, 80, 40, 255});
  return t;
}

class SceneChangeRelease : public testing::Test {
 protected:
  void SetUp() override {
    // Mesa's drivers keep allocations past exit that LeakSanitizer would count against the suite.
    if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
    // Both scenes draw `shared`; each its own picture besides, on a mesh and on the canvas.
    engine_.scenes().registerScene("First", [this](World& w) { build(w, firstOnly_, true); });
    engine_.scenes().registerScene("Second", [this](World& w) { build(w, secondOnly_, false); });
    front_ = std::make_unique<SdlFrontEnd>(engine_);
    std::string error;
    if (!front_->open(160, 90, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
  }

  void build(World& w, const std::shared_ptr<Texture>& own, bool scenery) {
    GameObject& cam = w.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 4, -3});
    cam.transform().lookAt({0, 0, 0});
    cam.addComponent<Camera>();
    auto box = [&](const char* name, Vec3 at, const Texture* tex, bool still) {
      GameObject& o = w.createObject(name);
      o.transform().setPosition(at);
      o.addComponent<MeshFilter>().sharedMesh = makeBoxMesh({0.5f, 0.5f, 0.5f});
      auto m = std::make_shared<Material>();
      m->texture = tex;
      auto& r = o.addComponent<MeshRenderer>();
      r.sharedMaterials = {m};
      r.isStatic = still;
    };
    box("Shared", {-0.6f, 0, 0}, shared_.get(), scenery);
    box("Own", {0.6f, 0, 0}, own.get(), false);
    GameObject& root = w.createObject("Canvas");
    root.addComponent<RectTransform>();
    root.addComponent<Canvas>().scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    for (const auto& sprite : {sharedSprite_, own}) {
      GameObject& o = w.createObject("Image", &root.transform());
      o.addComponent<RectTransform>().place({0, 0}, {10, 10}, {20, 20});
      o.addComponent<Image>().sprite = sprite;
    }
  }

  void step(int frames) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(front_->step());
  }
  GlRenderer& renderer() { return front_->renderer(); }

  const OffscreenDriver offscreen_;
  Engine engine_;
  std::shared_ptr<Texture> shared_ = picture(200), sharedSprite_ = picture(150);
  std::shared_ptr<Texture> firstOnly_ = picture(100), secondOnly_ = picture(50);
  std::unique_ptr<SdlFrontEnd> front_;
};

TEST_F(SceneChangeRelease, TheOldScenesPicturesGoAfterTheNewScenesFirstFrameTheSharedOnesStay) {
  engine_.scenes().loadSceneNow("First");
  step(4);
  engine_.scenes().loadSceneNow("Second");
  step(1);
  const size_t textures = renderer().gpuTextureCount(), sprites = renderer().canvasSpriteCount();
  ASSERT_GE(textures, 2u);
  ASSERT_GE(sprites, 2u);
  const uint64_t uploads = renderer().textureUploads();

  // Back and forth: each change frees the old scene's own picture and sprite at once (not after
  // kUnusedTextureFrames) and uploads only the new scene's own; the shared ones stay as they are.
  for (int change = 1; change <= 3; ++change) {
    SCOPED_TRACE("change " + std::to_string(change));
    engine_.scenes().loadSceneNow(change % 2 ? "First" : "Second");
    step(1);
    EXPECT_EQ(renderer().gpuTextureCount(), textures);
    EXPECT_EQ(renderer().canvasSpriteCount(), sprites);
    EXPECT_EQ(renderer().textureUploads(), uploads + static_cast<uint64_t>(change))
        << "a picture both scenes draw was uploaded again";
  }
}

}  // namespace
}  // namespace engine::sdl
