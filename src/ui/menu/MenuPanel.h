// What the menu panels share: the button sound, the slide, the tall-screen Back button rule and
// the scene loads by the run's language.
#pragma once

#include <string>

namespace engine {
class Transform;
}

namespace tt::menu {

// The button click sound.
void playButton();
// Slides `panel` through the menu's panel manager.
void slide(engine::Transform& panel, float x, float time, bool isShow);
// On a screen of ratio 210 or more the Back button moves to (80, 50).
void placeBackButton(engine::Transform* backBtn);
// Moves an interface element's anchored position (no-op for a missing element).
void placeAt(engine::Transform* element, float x, float y);
// The child at `path` under `panel`, or null (logged) when the scene lacks it.
engine::Transform* innerFind(engine::Transform& panel, const char* path);
// Starts loading the classic or challenge match of the run's language.
void loadMatch(bool challenge);

}  // namespace tt::menu
