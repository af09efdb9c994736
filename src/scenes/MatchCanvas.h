// The interface of a match scene: the "Canvas" with its event system, the in-game display, the
// message banners and the pause, game-over, win and revive panels, in the scene's language.
#pragma once

#include "scenes/MatchScene.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tt::scenes {

// The canvas is laid out for a 16:9 landscape screen (1280 x 720 reference units, scaled with
// the screen). Returns the "Canvas" object, which carries the panel manager.
engine::GameObject& buildMatchCanvas(engine::World& world, MatchKind kind, SceneLanguage language);
// Paints every picture buildMatchCanvas asks for, so that a match's first build finds them
// ready; safe on a worker thread while the game runs.
void paintMatchArtwork();

}  // namespace tt::scenes
