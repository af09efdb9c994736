// Registers every scene of the game with the engine's scene registry.
#pragma once

namespace engine {
class SceneManager;
}

namespace tt::scenes {

// The scene the executable opens when none is named.
inline constexpr const char* kPlaceholderScene = "SCENE_PLACEHOLDER";

void registerAll(engine::SceneManager& scenes);
const char* defaultScene();

}  // namespace tt::scenes
