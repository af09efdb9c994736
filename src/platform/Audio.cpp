// Audio sources' play/stop and their device-independent playing time.
#include "platform/Audio.h"

#include "platform/Services.h"
#include "platform/Time.h"

namespace engine {

int NullAudioBackend::play(const AudioClip& clip, float) {
  ++plays;
  lastClip = clip.name;
  return plays;
}

void NullAudioBackend::stop(int) { ++stops; }

void AudioSource::play() {
  if (!clip) return;
  Audio* a = services().audio;
  if (voice_ >= 0 && a && isPlaying()) a->backend().stop(voice_);
  voice_ = a ? a->backend().play(*clip, volume) : -1;
  startedAt_ = time().realtimeSinceStartup();
}

void AudioSource::stop() {
  if (voice_ >= 0 && isPlaying())
    if (Audio* a = services().audio) a->backend().stop(voice_);
  voice_ = -1;
  startedAt_ = -1;
}

bool AudioSource::isPlaying() const {
  if (!clip || startedAt_ < 0) return false;
  return time().realtimeSinceStartup() - startedAt_ < static_cast<double>(clip->length());
}

}  // namespace engine
