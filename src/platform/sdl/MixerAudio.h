// The sound backend on SDL2_mixer: clips become in-memory chunks played on mixer channels.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class MixerAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 16;

  // Starts SDL audio and the mixer (44.1 kHz, 16-bit, one channel). With no sound device, falls
  // back to SDL's "dummy" driver (one error line: the game runs silent). Null with the reason in
  // `why` when even that fails.
  static std::unique_ptr<MixerAudioBackend> open(std::string& why);

  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  // Converts the clip on its first play (cached by its address, so a clip must outlive the
  // backend or never be replaced at the same address); returns the mixer channel or -1.
  int play(const AudioClip& clip, float volume) override;
  void stop(int voice) override;
  const char* name() const override { return silent_ ? "sdl_mixer (dummy)" : "sdl_mixer"; }

  // True when the mixer runs on the dummy driver: nothing is heard.
  bool silent() const { return silent_; }

 private:
  explicit MixerAudioBackend(bool silent) : silent_(silent) {}
  Mix_Chunk* chunkFor(const AudioClip& clip);

  bool silent_;
  std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
};

}  // namespace engine::sdl
