// Parses the tabletennis command line from one table of options, which also writes --help.
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <span>

#include "app/ErrorText.h"

namespace tt::app {
namespace {

enum class Arity {
  Flag,           // --headless
  Value,          // --frames N or --frames=N
  OptionalValue,  // --opt or --opt=VALUE (never takes the next argument)
};

// Stores a value in the options; returns why the value is wrong, or "" when it is good.
// The reason names the value; the parser puts the option's name in front of it.
using Apply = std::string (*)(Options&, std::string_view value, const SceneExists&);

struct OptionRow {
  std::string_view name;  // without the leading "--"
  Arity arity;
  std::string_view valueName;  // shown in --help and in "needs a value"
  std::string_view description;
  Apply apply;
};

// Quotes a value for an error line (control characters escaped).
std::string quoted(std::string_view value) { return quotedForError(value); }

// A decimal integer in [lo, hi]: digits with an optional leading '-', nothing else.
std::string parseInteger(std::string_view value, int64_t lo, int64_t hi, std::string_view kind,
                         int64_t& out) {
  const char* first = value.data();
  const char* last = first + value.size();
  const auto [end, ec] = std::from_chars(first, last, out);
  if (ec == std::errc::invalid_argument || end != last) {
    return quoted(value) + " is not " + std::string(kind);
  }
  if (ec == std::errc::result_out_of_range || out < lo || out > hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    return quoted(value) + " is out of range (" + range + ")";
  }
  return {};
}

std::string applyHeadless(Options& o, std::string_view, const SceneExists&) {
  o.headless = true;
  return {};
}

std::string applyFrames(Options& o, std::string_view v, const SceneExists&) {
  int64_t n = 0;
  std::string why = parseInteger(v, 1, std::numeric_limits<int>::max(), "a positive integer", n);
  if (why.empty()) o.frames = static_cast<int>(n);
  return why;
}

std::string applyScene(Options& o, std::string_view v, const SceneExists& sceneExists) {
  if (!sceneExists || !sceneExists(v)) return "no scene named " + quoted(v);
  o.scene = std::string(v);
  return {};
}

std::string applyLang(Options& o, std::string_view v, const SceneExists&) {
  if (v == "en") {
    o.language = Language::English;
  } else if (v == "zh") {
    o.language = Language::Chinese;
  } else {
    return quoted(v) + " is not one of en, zh";
  }
  return {};
}

std::string applyPrefs(Options& o, std::string_view v, const SceneExists&) {
  o.prefsPath = std::string(v);
  return {};
}

std::string applySeed(Options& o, std::string_view v, const SceneExists&) {
  int64_t n = 0;
  std::string why =
      parseInteger(v, 0, std::numeric_limits<uint32_t>::max(), "an unsigned integer", n);
  if (why.empty()) o.seed = static_cast<uint32_t>(n);
  return why;
}

std::string applyTraceView(Options& o, std::string_view v, const SceneExists&) {
  int64_t n = 0;
  std::string why = parseInteger(v, 1, std::numeric_limits<int>::max(), "a positive integer", n);
  if (why.empty()) o.traceViewEvery = static_cast<int>(n);
  return why;
}

std::string applyTrace(Options& o, std::string_view v, const SceneExists&) {
  o.tracePath = std::string(v);
  return {};
}

std::string applyInput(Options& o, std::string_view v, const SceneExists&) {
  if (v.empty()) return "--input needs a file";
  o.inputPath = std::string(v);
  return {};
}

std::string applyUntilMatchEnd(Options& o, std::string_view, const SceneExists&) {
  o.untilMatchEnd = true;
  return {};
}

// SKILL is a decimal number from 0 to 1; without a value the bot plays at 0.8.
std::string applyAutoplay(Options& o, std::string_view v, const SceneExists&) {
  if (v.empty()) {
    o.autoplay = 0.8f;
    return {};
  }
  float skill = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), skill);
  if (ec != std::errc() || end != v.data() + v.size() || !(skill == skill))
    return quoted(v) + " is not a number";
  if (skill < 0.0f || skill > 1.0f) return quoted(v) + " is out of range (0 to 1)";
  o.autoplay = skill;
  return {};
}

std::string applyAds(Options& o, std::string_view v, const SceneExists&) {
  if (v == "reward") {
    o.ads = AdsAnswer::Reward;
  } else if (v == "decline") {
    o.ads = AdsAnswer::Decline;
  } else {
    return quoted(v) + " is not one of reward, decline";
  }
  return {};
}

// WxH in pixels, each side from 1 to 16384: "1280x720".
std::string applyWindow(Options& o, std::string_view v, const SceneExists&) {
  const size_t x = v.find('x');
  if (x == std::string_view::npos || x == 0 || x + 1 == v.size())
    return quoted(v) + " is not WIDTHxHEIGHT (e.g. 1280x720)";
  int64_t w = 0, h = 0;
  for (auto [part, out] : {std::pair{v.substr(0, x), &w}, std::pair{v.substr(x + 1), &h}}) {
    if (part.front() == '-' || part.front() == '+')
      return quoted(v) + " is not WIDTHxHEIGHT (e.g. 1280x720)";
    if (std::string why = parseInteger(part, 1, 16384, "WIDTHxHEIGHT (e.g. 1280x720)", *out);
        !why.empty())
      return quoted(v) + ": " + why;
  }
  o.windowWidth = static_cast<int>(w);
  o.windowHeight = static_cast<int>(h);
  return {};
}

std::string applyScreenshot(Options& o, std::string_view v, const SceneExists&) {
  o.screenshotPath = std::string(v);
  return {};
}

std::string applyScreenshotAt(Options& o, std::string_view v, const SceneExists&) {
  int64_t n = 0;
  std::string why = parseInteger(v, 1, std::numeric_limits<int>::max(), "a positive integer", n);
  if (why.empty()) o.screenshotAt = static_cast<int>(n);
  return why;
}

std::string applyHelp(Options& o, std::string_view, const SceneExists&) {
  o.help = true;
  return {};
}

// Every option of the executable, in --help order. A new option is one row and one apply function.
constexpr std::array kOptions = {
    OptionRow{"headless", Arity::Flag, "", "run without a window, sound or real input",
              applyHeadless},
    OptionRow{"frames", Arity::Value, "N", "stop after N frames (N >= 1)", applyFrames},
    OptionRow{"scene", Arity::Value, "NAME",
              "start in the scene NAME instead of the start-up scene", applyScene},
    OptionRow{"lang", Arity::Value, "en|zh",
              "play in English or Chinese instead of the system language", applyLang},
    OptionRow{"prefs", Arity::Value, "PATH",
              "keep preferences in PATH (default $XDG_DATA_HOME/tabletennis/prefs.sqlite3)",
              applyPrefs},
    OptionRow{"seed", Arity::Value, "N", "seed the random generator (0 to 4294967295)", applySeed},
    OptionRow{"trace", Arity::Value, "FILE",
              "write the run's events as JSON Lines to FILE (- for standard output)", applyTrace},
    OptionRow{"trace-view", Arity::Value, "N",
              "every N frames trace the ball and the camera's projection, flushed at once",
              applyTraceView},
    OptionRow{"input", Arity::Value, "FILE",
              "play the touches, taps and back keys scripted in FILE (one step a line)",
              applyInput},
    OptionRow{"until-match-end", Arity::Flag, "",
              "stop (exit 0) at the frame a match is won or lost or a challenge run is over",
              applyUntilMatchEnd},
    OptionRow{"autoplay", Arity::OptionalValue, "SKILL",
              "let the bot play the player's side through the input queue (SKILL 0..1, 0.8)",
              applyAutoplay},
    OptionRow{"ads", Arity::Value, "reward|decline",
              "headless: a rewarded video rewards, or is closed without (default reward)",
              applyAds},
    OptionRow{"window", Arity::Value, "WxH", "open the window at W by H pixels (default 1280x720)",
              applyWindow},
    OptionRow{"screenshot", Arity::Value, "FILE",
              "write a PNG of the window after frame --screenshot-at (default: --frames, else 1)",
              applyScreenshot},
    OptionRow{"screenshot-at", Arity::Value, "N",
              "the frame (N >= 1) after which --screenshot is taken", applyScreenshotAt},
    OptionRow{"help", Arity::Flag, "", "print this help and exit", applyHelp},
};

const OptionRow* findOption(std::string_view name) {
  const auto it = std::find_if(kOptions.begin(), kOptions.end(),
                               [&](const OptionRow& row) { return row.name == name; });
  return it == kOptions.end() ? nullptr : &*it;
}

std::string optionLabel(const OptionRow& row) {
  std::string label = "--" + std::string(row.name);
  if (row.arity == Arity::Value) label += " " + std::string(row.valueName);
  if (row.arity == Arity::OptionalValue) label += "[=" + std::string(row.valueName) + "]";
  return label;
}

}  // namespace

ParseResult parseCommandLine(int argc, const char* const* argv, const SceneExists& sceneExists) {
  ParseResult result;
  const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                          static_cast<size_t>(argc > 1 ? argc - 1 : 0));
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!arg.starts_with("--") || arg.size() == 2) {
      result.error = "unexpected argument " + quoted(arg) + " (options start with --, see --help)";
      return result;
    }
    const size_t eq = arg.find('=');
    const std::string_view name = arg.substr(2, eq == std::string_view::npos ? arg.npos : eq - 2);
    const OptionRow* row = findOption(name);
    if (row == nullptr) {
      result.error = "unknown option " + quoted("--" + std::string(name)) + " (see --help)";
      return result;
    }
    const std::string option = "--" + std::string(row->name);

    std::string_view value;
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      if (row->arity == Arity::Flag) {
        result.error = "option " + option + " takes no value (got " + quoted(value) + ")";
        return result;
      }
      // "--autoplay=" says a value comes and gives none: that is a slip, not the default.
      if (row->arity == Arity::OptionalValue && value.empty()) {
        result.error = "option " + option + " needs a value " + std::string(row->valueName) +
                       " after '=' (or no '=')";
        return result;
      }
    } else if (row->arity == Arity::Value) {
      // A following option is not taken as the value: "--prefs --headless" misses its path.
      if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
        value = args[++i];
      }
    }
    if (row->arity == Arity::Value && value.empty()) {
      result.error = "option " + option + " needs a value " + std::string(row->valueName);
      return result;
    }

    if (std::string why = row->apply(result.options, value, sceneExists); !why.empty()) {
      result.error = "option " + option + ": " + why;
      return result;
    }
  }
  if (result.options.screenshotAt && result.options.screenshotPath.empty())
    result.error = "option --screenshot-at needs --screenshot FILE";
  if (result.ok() && result.options.traceViewEvery > 0 && result.options.tracePath.empty())
    result.error = "option --trace-view needs --trace FILE";
  // A screenshot after the last frame would never be taken.
  const Options& o = result.options;
  if (result.ok() && o.screenshotAt && o.frames && *o.screenshotAt > *o.frames)
    result.error = "option --screenshot-at: '" + std::to_string(*o.screenshotAt) +
                   "' is after the last frame (--frames " + std::to_string(*o.frames) + ")";
  return result;
}

std::string usage() {
  size_t width = 0;
  for (const OptionRow& row : kOptions) width = std::max(width, optionLabel(row).size());

  std::string text =
      "Usage: tabletennis [OPTION]...\n"
      "A 3D table-tennis game for touch screens; the mouse is the finger.\n"
      "\n"
      "Options (a value may also be given as --option=VALUE):\n";
  for (const OptionRow& row : kOptions) {
    const std::string label = optionLabel(row);
    text += "  " + label + std::string(width - label.size() + 2, ' ') +
            std::string(row.description) + "\n";
  }
  text += "\nExit status: 0 when the run ends normally, 2 for a wrong command line.\n";
  return text;
}

}  // namespace tt::app
