// The start-up scene (loading artwork in both languages, a progress bar, the start-up
// controller) and the redirect scene that opens the classic match.
#pragma once

#include <memory>

namespace engine {
class World;
struct Texture;
}  // namespace engine

namespace tt::scenes {

inline constexpr const char* kLoadingScene = "SCENE_LOADING";
inline constexpr const char* kEmptyScene = "SCENE_EMPTY";

void buildLoadingScene(engine::World& world);
// The start-up picture (a table, a paddle, a ball in flight), also the menu's backdrop.
std::shared_ptr<const engine::Texture> loadingPicture();
void buildEmptyScene(engine::World& world);

}  // namespace tt::scenes
