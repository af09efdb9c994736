// The legacy menu scene ("Scene_UI"): one controller over its screens, a component per button,
// the country lists with their lock marks, the screens' animations and the loading artwork.
#pragma once

namespace engine {
class World;
}

namespace tt::scenes {

inline constexpr const char* kLegacyMenuScene = "Scene_UI";

// Texts in the run's language (GameData::IsEN).
void buildLegacyMenuScene(engine::World& world);

}  // namespace tt::scenes
