// SDL2_mixer start-up with a silent fallback, clip-to-chunk conversion through a WAV image, voices.
#include "platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace engine::sdl {
namespace {

// Starts the audio subsystem and the mixer; on failure leaves both stopped and says why.
bool startMixer(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  // One channel: every clip is mono and none is panned, so a stereo mix would only hold each
  // converted clip twice over. The system plays a mono stream on both speakers.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
    why = std::string("Mix_OpenAudio: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void putU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xff);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A RIFF/WAVE image of mono 16-bit little-endian PCM.
std::vector<uint8_t> wavImage(const AudioClip& clip) {
  constexpr size_t kHeader = 44;
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
  std::vector<uint8_t> out(kHeader + dataBytes);
  std::memcpy(&out[0], "RIFF", 4);
  putU32(out, 4, 36 + dataBytes);
  std::memcpy(&out[8], "WAVE", 4);
  std::memcpy(&out[12], "fmt ", 4);
  putU32(out, 16, 16);        // fmt chunk size
  putU16(out, 20, 1);         // PCM
  putU16(out, 22, 1);         // mono
  putU32(out, 24, rate);      // frames per second
  putU32(out, 28, rate * 2);  // bytes per second
  putU16(out, 32, 2);         // bytes per frame
  putU16(out, 34, 16);        // bits per sample
  std::memcpy(&out[36], "data", 4);
  putU32(out, 40, dataBytes);
  size_t at = kHeader;
  for (int16_t s : clip.samples) {
    putU16(out, at, static_cast<uint16_t>(s));
    at += 2;
  }
  return out;
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& why) {
  bool silent = false;
  std::string first;
  if (!startMixer(first)) {
    // No usable device: the dummy driver keeps the same code path running, without sound.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string second;
    const bool ok = startMixer(second);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
      why = first + "; with the dummy driver: " + second;
      return nullptr;
    }
    logError("audio: no sound device (" + first + "); the game runs silent");
    silent = true;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(silent));
}

MixerAudioBackend::~MixerAudioBackend() {
  Mix_HaltChannel(-1);
  for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (!clip.samples.empty() && clip.sampleRate > 0) {
    const std::vector<uint8_t> image = wavImage(clip);
    // The mixer converts (and resamples) the image to the device's format into its own buffer.
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
    if (!chunk) logError("audio: cannot convert the clip " + clip.name + ": " + Mix_GetError());
  }
  // A failed conversion is cached too, so it is reported once.
  chunks_.emplace(&clip, chunk);
  return chunk;
}

int MixerAudioBackend::play(const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return -1;
  // The volume is set on a free channel before it starts, so no buffer plays at the old one.
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return -1;
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  return Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudioBackend::stop(int voice) {
  if (voice >= 0 && voice < kChannels) Mix_HaltChannel(voice);
}

}  // namespace engine::sdl
