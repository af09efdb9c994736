// Sound: PCM clips, a backend that makes them audible, and sources that play a clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace engine {

// Mono 16-bit PCM, made in memory.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
  }
};

// The device side. A voice is what a backend returns for a started clip, or -1.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int play(const AudioClip& clip, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual const char* name() const = 0;
};

// No device: nothing is heard; what was asked is counted.
class NullAudioBackend : public AudioBackend {
 public:
  int play(const AudioClip& clip, float volume) override;
  void stop(int voice) override;
  const char* name() const override { return "null"; }
  int plays = 0;
  int stops = 0;
  std::string lastClip;
};

class Audio {
 public:
  explicit Audio(AudioBackend* backend) : backend_(backend) {}
  AudioBackend& backend() { return *backend_; }
  void setBackend(AudioBackend* b) { backend_ = b; }

 private:
  AudioBackend* backend_;
};

// Plays its clip from the start. isPlaying() holds for the clip's length in real time, the same
// with every backend, so game rules that look at it behave alike with and without a device.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;

  void play();
  void stop();
  bool isPlaying() const;

 private:
  double startedAt_ = -1;
  int voice_ = -1;
};

}  // namespace engine
