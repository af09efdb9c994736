// The game's sound effects, synthesised in memory, and the sound controller object of a scene.
#pragma once

#include <memory>

#include "data/AudioName.h"
#include "platform/Audio.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace tt::scenes {

class SoundBank {
 public:
  SoundBank() = delete;

  static constexpr int kSampleRate = 44100;

  // The clip of a sound effect: made on first use, the same for the whole run, so every scene
  // shares it; null for a value that names no sound.
  static std::shared_ptr<const engine::AudioClip> clip(AudioName name);
};

// The "AudioController" object: one child per sound effect with its source, and the controller,
// which finds those sources when it wakes.
engine::GameObject& buildAudioController(engine::World& world);

}  // namespace tt::scenes
