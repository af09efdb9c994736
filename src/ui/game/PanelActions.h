// What the in-game panels share: the ways out of a match scene, the advert calls that skip a
// service that is gone, and lookups and number texts on a panel's children.
#pragma once

#include <string_view>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace engine {
class Text;
}

namespace tt::panels {

// The menu, the classic match or the challenge scene in the run's language (GameData.IsEN).
// Each starts an asynchronous load and returns false (the engine has said why in its log) when
// the scene cannot be loaded.
bool loadMenuScene();
bool loadClassicScene();
bool loadChallengeScene();
// The mode being played: the challenge scene in a challenge run, else the classic scene.
bool loadSameMode();

// The host's advertising service, skipped while it is unavailable (the application quitting).
void showBanner();
void hideBanner();
void requestInterstitial();

// A component on the object at `path` under `root`; null when either is missing.
template <class T>
T* findUnder(const engine::Transform& root, std::string_view path) {
  engine::Transform* t = root.find(path);
  return t ? t->gameObject().getComponent<T>() : nullptr;
}

// Writes a whole number as the text, reusing the string's storage.
void setNumber(engine::Text* text, int value);

// A result panel's score: "player : opponent" in a classic match; the run's score and the stored
// best in a challenge run. Missing texts are left out.
void showResult(engine::Text* score, engine::Text* best, bool challenge);

}  // namespace tt::panels
