// Registers every scene of the game with the engine's scene registry.
#pragma once

namespace engine {
class SceneManager;
}

namespace tt::scenes {

void registerAll(engine::SceneManager& scenes);
// The scene the executable opens when none is named: the start-up screen.
const char* defaultScene();

}  // namespace tt::scenes
