// Plays a byte string as a stream of input events into a headless run of the game's scenes:
// the fuzz target's body, also replayed by the test suite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tt::fuzz {

// What one run did; equal for equal bytes.
struct DriverRun {
  std::string firstScene;  // the scene the bytes chose to start in
  std::string lastScene;   // the active scene when the run stopped
  long frames = 0;         // frames stepped
  long events = 0;         // input events pushed by the stream (the bot's not counted)
  long traceLines = 0;
  uint64_t traceHash = 0;  // FNV-1a of every trace line, in order
  long errorLines = 0;     // lines the engine logged as errors
  bool quit = false;       // the game asked to quit
};

// The most frames one byte string may run, and the frames run after its last event.
inline constexpr long kMaxFrames = 3000;
inline constexpr long kTailFrames = 30;

// Layout (bytes past the end read as 0):
//   [0]     the first scene, an index into the game's scenes
//   [1]     bit 0 system language Chinese (else English); bit 1 a rewarded video is declined;
//           bit 2 the bot plays the player's side; bits 3-4 the screen (1280x720, 720x1280,
//           2400x1080, 800x600); bit 5 stored preferences follow
//   [2..3]  the seed, little endian
//   [4..9]  only with bit 5: stored level, own country, opponent, sound, camera, locks (signed
//           bytes, so out of range values occur)
//   then events, one opcode byte each: high nibble = frames run before it (0..15), low nibble =
//   0 touch down X Y, 1 move X Y, 2 up X Y, 3 cancel X Y (a byte each: in and out of the screen),
//   4 back down, 5 back up, 6 back press (down, a frame, up), 7 resize W H (1 to 3856 pixels),
//   8 wait N (4 to 1024 frames), 9 tap the N-th button on screen, 10 swipe X0 Y0 X1 Y1 N,
//   11 one frame of N/255 * 0.5 s (a hitch), 12 move by DX DY (signed, 4 px a step),
//   13..15 one frame.
DriverRun driveInputEvents(std::span<const uint8_t> bytes);

}  // namespace tt::fuzz
