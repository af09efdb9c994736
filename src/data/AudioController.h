// Plays the game's sound effects on request, through the six sources under its own object.
#pragma once

#include "data/AudioName.h"
#include "data/MonoSingleton.h"

namespace engine {
class AudioSource;
}

namespace tt {

class AudioController : public MonoSingleton<AudioController> {
 public:
  // Set from the child objects when the controller is created; null where the child is missing.
  engine::AudioSource* paddle = nullptr;
  engine::AudioSource* table = nullptr;
  engine::AudioSource* applauseBig = nullptr;
  engine::AudioSource* boo = nullptr;
  engine::AudioSource* applauseSmall = nullptr;
  engine::AudioSource* button = nullptr;

  // The child object that carries the source of a sound ("ball_paddle", ...); null for none.
  static const char* sourceObjectName(AudioName name);

  void awake() override;

  // Nothing while sound is off. The button restarts its clip; any other sound asked for while
  // it still plays is dropped, so a burst of hits does not stack up.
  void playWhichClip(AudioName name);

 private:
  engine::AudioSource* _sourceOf(AudioName name) const;
};

}  // namespace tt
