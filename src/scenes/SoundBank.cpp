// Synthesis of the six sound effects (seeded, so every run sounds the same) and their sources.
#include "scenes/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "data/AudioController.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace tt::scenes {
namespace {

constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);
constexpr float kTwoPi = 6.28318530718f;
// Below full scale, so a backend's mixing of two voices has some room.
constexpr float kPeak = 0.89f;

using Buffer = std::vector<float>;

Buffer silence(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

// A small seeded generator: the standard distributions differ between libraries.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  float white() { return range(-1.0f, 1.0f); }

 private:
  uint32_t state_;
};

// A band-pass with unit gain at its centre (the audio-EQ cookbook's constant-peak form).
class BandPass {
 public:
  BandPass(float centre, float q) {
    const float w = kTwoPi * centre / kRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0f * std::cos(w) / a0;
    a2_ = (1.0f - alpha) / a0;
  }
  float step(float x) {
    const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_, a1_, a2_;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A struck mode of a body: a sine that dies away, its pitch sliding from `glideFrom` times its
// frequency down to it within the first few milliseconds, as a hit surface settles.
struct Mode {
  float frequency;
  float decay;  // seconds to fall to 1/e
  float amplitude;
  float glideFrom = 1.0f;
};

void addModes(Buffer& out, std::initializer_list<Mode> modes, float startAt = 0.0f) {
  const size_t first = static_cast<size_t>(startAt * kRate);
  for (const Mode& m : modes) {
    float phase = 0;
    for (size_t i = first; i < out.size(); ++i) {
      const float t = static_cast<float>(i - first) / kRate;
      const float glide = 1.0f + (m.glideFrom - 1.0f) * std::exp(-t / 0.004f);
      phase += kTwoPi * m.frequency * glide / kRate;
      out[i] += m.amplitude * std::exp(-t / m.decay) * std::sin(phase);
    }
  }
}

// The hard contact itself: a very short band of noise.
void addClick(Buffer& out, Noise& noise, float centre, float decay, float amplitude,
              float startAt = 0.0f) {
  BandPass filter(centre, 1.2f);
  const size_t first = static_cast<size_t>(startAt * kRate);
  const size_t n = std::min(out.size(), first + static_cast<size_t>(decay * 8.0f * kRate));
  for (size_t i = first; i < n; ++i) {
    const float t = static_cast<float>(i - first) / kRate;
    out[i] += amplitude * std::exp(-t / decay) * filter.step(noise.white());
  }
}

// A sharp but not instant onset and a short fade at the end: no click from the cut edges.
void shapeEdges(Buffer& b, float attack, float release) {
  const size_t na = std::min(b.size(), static_cast<size_t>(attack * kRate));
  for (size_t i = 0; i < na; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(na);
  const size_t nr = std::min(b.size(), static_cast<size_t>(release * kRate));
  for (size_t i = 0; i < nr; ++i)
    b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(nr);
}

std::shared_ptr<const engine::AudioClip> toClip(const char* name, const Buffer& b) {
  float peak = 0;
  for (float x : b) peak = std::max(peak, std::fabs(x));
  const float gain = peak > 0 ? kPeak / peak : 0.0f;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = SoundBank::kSampleRate;
  clip->samples.reserve(b.size());
  for (float x : b) clip->samples.push_back(static_cast<int16_t>(std::lrint(x * gain * 32767.0f)));
  return clip;
}

// A hollow wooden "pock": a bright resonance of the blade over a softer body mode.
Buffer paddlePock() {
  Buffer b = silence(0.075f);
  Noise noise(0x9AD0u);
  addModes(b, {{1450.0f, 0.011f, 1.0f, 1.12f},
               {2650.0f, 0.005f, 0.45f, 1.05f},
               {720.0f, 0.016f, 0.35f, 1.0f}});
  addClick(b, noise, 3200.0f, 0.0008f, 0.6f);
  shapeEdges(b, 0.0002f, 0.004f);
  return b;
}

// The table's "tock": a larger, duller board that rings lower and a little longer.
Buffer tableTock() {
  Buffer b = silence(0.10f);
  Noise noise(0x7AB1u);
  addModes(b, {{390.0f, 0.022f, 1.0f, 1.08f},
               {860.0f, 0.012f, 0.5f, 1.04f},
               {1900.0f, 0.004f, 0.3f, 1.0f}});
  addClick(b, noise, 2200.0f, 0.0012f, 0.45f);
  shapeEdges(b, 0.0003f, 0.005f);
  return b;
}

// A short press and a fainter release of a small plastic key.
Buffer buttonClick() {
  Buffer b = silence(0.03f);
  Noise noise(0xB077u);
  addModes(b, {{3900.0f, 0.0018f, 1.0f}, {1800.0f, 0.0035f, 0.45f}});
  addModes(b, {{3300.0f, 0.0015f, 0.35f}}, 0.014f);
  addClick(b, noise, 5000.0f, 0.0005f, 0.5f);
  addClick(b, noise, 4500.0f, 0.0004f, 0.2f, 0.014f);
  shapeEdges(b, 0.0001f, 0.003f);
  return b;
}

// How many people clap at time t: quickly up, a while at full strength, then dying away.
float crowdDensity(float t, float duration, float rise, float fade) {
  const float up = 1.0f - std::exp(-t / (rise / 3.0f));
  const float fadeStart = duration - fade;
  if (t < fadeStart) return up;
  const float f = (t - fadeStart) / fade;
  return up * 0.5f * (1.0f + std::cos(f * kTwoPi * 0.5f));
}

// Claps are short noise bursts, each with its own colour and loudness (near hands are louder
// and brighter), at random times drawn from the crowd's density; a faint wash of far claps
// follows the same density.
Buffer applause(float duration, int claps, float rise, float fade, uint32_t seed) {
  Buffer b = silence(duration);
  Noise noise(seed);
  const size_t clapLength = static_cast<size_t>(0.03f * kRate);
  for (int placed = 0; placed < claps;) {
    const float t = noise.range(0.0f, duration);
    if (noise.unit() > crowdDensity(t, duration, rise, fade)) continue;
    ++placed;
    const float distance = noise.unit();
    const float amplitude = 1.0f - 0.75f * distance;
    // Drawn one per statement: the order of evaluation of arguments is unspecified.
    const float centre = noise.range(1300.0f, 2600.0f) - 500.0f * distance;
    const float q = noise.range(1.0f, 2.2f);
    BandPass filter(centre, q);
    const float decay = noise.range(0.004f, 0.009f);
    const size_t first = static_cast<size_t>(t * kRate);
    const size_t n = std::min(b.size(), first + clapLength);
    for (size_t i = first; i < n; ++i) {
      const float s = static_cast<float>(i - first) / kRate;
      const float onset = std::min(1.0f, s / 0.0006f);
      b[i] += amplitude * onset * std::exp(-s / decay) * filter.step(noise.white());
    }
  }
  BandPass wash(1500.0f, 0.7f);
  const float washLevel = 0.06f + 0.0004f * static_cast<float>(claps) / duration;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    b[i] += washLevel * crowdDensity(t, duration, rise, fade) * wash.step(noise.white());
  }
  shapeEdges(b, 0.002f, 0.02f);
  return b;
}

// A crowd's "boo": several low voices, each a little off the others in pitch and timing,
// sliding down as they run out of breath, shaped by the formants of an "oo" vowel.
Buffer crowdBoo() {
  const float duration = 1.5f;
  Buffer voices = silence(duration);
  Noise noise(0xB00u);
  constexpr int kVoices = 6;
  for (int v = 0; v < kVoices; ++v) {
    const float pitch = noise.range(110.0f, 180.0f);
    const float onset = noise.range(0.0f, 0.15f);
    const float end = duration - noise.range(0.0f, 0.2f);
    const float fall = noise.range(0.15f, 0.25f);
    const float vibratoRate = noise.range(4.5f, 6.0f);
    const float vibratoPhase = noise.range(0.0f, kTwoPi);
    const float loudness = noise.range(0.6f, 1.0f);
    float phase = noise.unit();
    for (size_t i = static_cast<size_t>(onset * kRate); i < voices.size(); ++i) {
      const float t = static_cast<float>(i) / kRate;
      if (t >= end) break;
      const float u = (t - onset) / (end - onset);
      const float slide = 1.0f - fall * u * u * (3.0f - 2.0f * u);
      const float vibrato = 1.0f + 0.012f * std::sin(kTwoPi * vibratoRate * t + vibratoPhase);
      const float dt = pitch * slide * vibrato / kRate;
      phase += dt;
      if (phase >= 1.0f) phase -= 1.0f;
      // A sawtooth with its jump smoothed (poly-BLEP), so the high harmonics do not alias.
      float saw = 2.0f * phase - 1.0f;
      if (phase < dt) {
        const float x = phase / dt;
        saw -= x + x - x * x - 1.0f;
      } else if (phase > 1.0f - dt) {
        const float x = (phase - 1.0f) / dt;
        saw -= x * x + x + x + 1.0f;
      }
      const float attack = std::min(1.0f, (t - onset) / 0.12f);
      const float release = std::min(1.0f, (end - t) / 0.35f);
      const float breath = 0.15f * noise.white();
      voices[i] += loudness * attack * release * (saw + breath);
    }
  }
  BandPass f1(320.0f, 3.5f), f2(800.0f, 6.0f), f3(2300.0f, 8.0f);
  Buffer b(voices.size());
  for (size_t i = 0; i < voices.size(); ++i) {
    const float x = voices[i];
    b[i] = f1.step(x) + 0.35f * f2.step(x) + 0.08f * f3.step(x);
  }
  shapeEdges(b, 0.01f, 0.05f);
  return b;
}

using ClipSet = std::array<std::shared_ptr<const engine::AudioClip>, kAudioNameCount>;

ClipSet makeClips() {
  ClipSet set;
  set[static_cast<size_t>(AudioName::paddle)] = toClip("paddle", paddlePock());
  set[static_cast<size_t>(AudioName::table)] = toClip("table", tableTock());
  set[static_cast<size_t>(AudioName::applauseBig)] =
      toClip("applauseBig", applause(2.5f, 700, 0.35f, 1.3f, 0xA991u));
  set[static_cast<size_t>(AudioName::boo)] = toClip("boo", crowdBoo());
  set[static_cast<size_t>(AudioName::applauseSmall)] =
      toClip("applauseSmall", applause(1.0f, 40, 0.1f, 0.55f, 0x5A11u));
  set[static_cast<size_t>(AudioName::button)] = toClip("button", buttonClick());
  return set;
}

// The mix: hits in front, the crowd and the interface a step behind.
float volumeOf(AudioName name) {
  switch (name) {
    case AudioName::paddle:
      return 1.0f;
    case AudioName::table:
      return 0.85f;
    case AudioName::applauseBig:
      return 0.75f;
    case AudioName::boo:
      return 0.7f;
    case AudioName::applauseSmall:
      return 0.6f;
    case AudioName::button:
      return 0.6f;
  }
  return 1.0f;
}

}  // namespace

std::shared_ptr<const engine::AudioClip> SoundBank::clip(AudioName name) {
  static const ClipSet clips = makeClips();
  const auto i = static_cast<int32_t>(name);
  if (i < 0 || i >= kAudioNameCount) return nullptr;
  return clips[static_cast<size_t>(i)];
}

engine::GameObject& buildAudioController(engine::World& world) {
  engine::GameObject& root = world.createObject("AudioController");
  for (int i = 0; i < kAudioNameCount; ++i) {
    const auto name = static_cast<AudioName>(i);
    engine::GameObject& child =
        world.createObject(AudioController::sourceObjectName(name), &root.transform());
    auto& source = child.addComponent<engine::AudioSource>();
    source.clip = SoundBank::clip(name);
    source.volume = volumeOf(name);
  }
  root.addComponent<AudioController>();
  return root;
}

}  // namespace tt::scenes
