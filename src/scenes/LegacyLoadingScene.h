// The legacy loading screen ("SCENE_LEGACY_LOADING"): the start-up picture with a progress bar,
// and the component that opens the legacy menu after three seconds.
#pragma once

namespace engine {
class World;
}

namespace tt::scenes {

inline constexpr const char* kLegacyLoadingScene = "SCENE_LEGACY_LOADING";

// Texts in the run's language (GameData::IsEN).
void buildLegacyLoadingScene(engine::World& world);

}  // namespace tt::scenes
