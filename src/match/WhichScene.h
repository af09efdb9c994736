// Tells whether the running scene is one of the challenge scenes.
#pragma once

namespace tt {

class WhichScene {
 public:
  static bool isChallengeScene();
};

}  // namespace tt
