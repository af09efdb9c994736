// The scene registry of the game: name to builder.
#include "scenes/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/World.h"

namespace tt::scenes {

void buildPlaceholder(engine::World& world);

void registerAll(engine::SceneManager& scenes) {
  scenes.registerScene(kPlaceholderScene, buildPlaceholder);
}

const char* defaultScene() { return kPlaceholderScene; }

}  // namespace tt::scenes
