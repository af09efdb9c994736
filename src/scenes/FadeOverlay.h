// The scene-fade overlay object: made by the first scene that needs it, kept for the run.
#pragma once

namespace engine {
class GameObject;
class World;
struct Texture;
}  // namespace engine

namespace tt::scenes {

// The overlay picture: a dark, faintly blue full-screen tint, alive for the whole run.
const engine::Texture& fadeOverlayTexture();

// Makes the "SceneFadeIn" object with its overlay component; the fade starts when it wakes.
engine::GameObject& buildFadeOverlay(engine::World& world);

// Makes the overlay unless one already exists (it survives scene loads). A scene calls it before
// it makes any panel manager, so the overlay wakes first and is there for their reset.
void ensureFadeOverlay(engine::World& world);

}  // namespace tt::scenes
