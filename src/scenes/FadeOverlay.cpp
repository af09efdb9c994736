// The overlay's generated picture and the builder of its object.
#include "scenes/FadeOverlay.h"

#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/World.h"
#include "presentation/SceneFadeIn.h"

namespace tt::scenes {

const engine::Texture& fadeOverlayTexture() {
  // Stretched over the screen, so a few pixels are enough; a static outlives every scene.
  static const engine::Texture texture = [] {
    engine::Texture t;
    t.name = "SceneFadeIn";
    t.width = 4;
    t.height = 4;
    t.rgba.reserve(4 * 4 * 4);
    for (int i = 0; i < 4 * 4; ++i) t.rgba.insert(t.rgba.end(), {10, 12, 20, 255});
    return t;
  }();
  return texture;
}

engine::GameObject& buildFadeOverlay(engine::World& world) {
  // The field is set before the component wakes and starts its fade.
  engine::World::ConstructionScope scope(world);
  engine::GameObject& object = world.createObject("SceneFadeIn");
  object.addComponent<SceneFadeIn>()._fadeIn = &fadeOverlayTexture();
  return object;
}

void ensureFadeOverlay(engine::World& world) {
  if (!SceneFadeIn::Instance) buildFadeOverlay(world);
}

}  // namespace tt::scenes
