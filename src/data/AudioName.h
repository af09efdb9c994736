// The game's six sound effects, as the callers of the sound controller name them.
#pragma once

#include <cstdint>

namespace tt {

enum class AudioName : int32_t {
  paddle = 0,
  table = 1,
  applauseBig = 2,
  boo = 3,
  applauseSmall = 4,
  button = 5,
};

inline constexpr int kAudioNameCount = 6;

// The name written to the trace; null for a value that names no sound.
constexpr const char* toString(AudioName name) {
  switch (name) {
    case AudioName::paddle:
      return "paddle";
    case AudioName::table:
      return "table";
    case AudioName::applauseBig:
      return "applauseBig";
    case AudioName::boo:
      return "boo";
    case AudioName::applauseSmall:
      return "applauseSmall";
    case AudioName::button:
      return "button";
  }
  return nullptr;
}

}  // namespace tt
