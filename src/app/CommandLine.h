// The command line of the tabletennis executable: its options, their parser and the --help text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tt::app {

enum class Language { FromDevice, English, Chinese };
// How a headless run answers a rewarded video: watched to its end, or closed early.
enum class AdsAnswer { Reward, Decline };

// What the command line asked for; every field left at its default means "not given".
struct Options {
  bool headless = false;
  std::optional<int> frames;  // stop after this many frames (>= 1); none: run until quit
  std::string scene;          // start in this scene; empty: the start-up scene
  Language language = Language::FromDevice;  // FromDevice: the system language picks
  std::string prefsPath;                     // preferences file; empty: the default file
  std::optional<uint32_t> seed;       // seed of the shared random generator; none: from the clock
  std::string tracePath;              // JSON Lines trace; "-" for standard output; empty: no trace
  std::string inputPath;              // scripted input (see app/InputScript.h); empty: none
  int traceViewEvery = 0;             // --trace-view N: a "view" event every N frames; 0: none
  bool untilMatchEnd = false;         // stop at the frame the match or run is decided
  std::optional<float> autoplay;      // the bot's skill (0..1) when it plays the player's side
  AdsAnswer ads = AdsAnswer::Reward;  // headless: whether a rewarded video rewards
  int windowWidth = 0;                // --window WxH; 0: the default 1280x720
  int windowHeight = 0;
  std::string screenshotPath;       // PNG of one drawn frame; empty: none
  std::optional<int> screenshotAt;  // after this frame (>= 1); none: --frames, else frame 1
  bool help = false;                // print usage() and exit 0

  bool operator==(const Options&) const = default;
};

// Either the options or, when the command line is wrong, one line saying what is wrong.
struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good

  bool ok() const { return error.empty(); }
};

// Tells whether a scene of that name is registered (checked for --scene).
using SceneExists = std::function<bool(std::string_view)>;

// Parses argv[1..argc-1]. Accepts "--opt VALUE" and "--opt=VALUE"; when an option is given twice,
// the later one wins. Stops at the first mistake. The caller prints the error line and exits 2.
ParseResult parseCommandLine(int argc, const char* const* argv, const SceneExists& sceneExists);

// The --help text: a usage line, then every option with a one-line description.
std::string usage();

}  // namespace tt::app
