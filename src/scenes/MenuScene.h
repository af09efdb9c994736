// The menu scene, in Chinese and English, built from one builder.
#pragma once

#include "scenes/MatchScene.h"

namespace tt::scenes {

void buildMenuScene(engine::World& world, SceneLanguage language);

}  // namespace tt::scenes
