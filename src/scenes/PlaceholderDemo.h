// The stand-in scene's one behaviour: loads the settings, plays the sound effects in turn,
// answers a tap with the button sound and the back key with quit.
#pragma once

#include "platform/Component.h"

namespace tt::scenes {

class PlaceholderDemo : public engine::Component {
 public:
  void start() override;
  void update() override;

  // Seconds of game time between two demonstrated sounds.
  float interval = 1.5f;

 private:
  void playNext();
  int next_ = 0;
};

}  // namespace tt::scenes
