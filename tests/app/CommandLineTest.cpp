// Tests of the tabletennis command line: good command lines, wrong ones and the --help text.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt::app {
namespace {

bool knownScene(std::string_view name) {
  return name == "SCENE_LOADING" || name == "SCENE_CLASSIC_EN" || name == "Scene_UI";
}

// Parses as main would: argv[0] is the program's name.
ParseResult parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"tabletennis"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data(), knownScene);
}

Options with(void (*set)(Options&)) {
  Options o;
  set(o);
  return o;
}

TEST(CommandLine, GoodCommandLines) {
  struct Case {
    std::vector<std::string> args;
    Options expected;
  };
  const std::vector<Case> cases = {
      {{}, Options{}},
      {{"--headless"}, with([](Options& o) { o.headless = true; })},
      {{"--frames", "600"}, with([](Options& o) { o.frames = 600; })},
      {{"--frames=1"}, with([](Options& o) { o.frames = 1; })},
      {{"--frames=2147483647"}, with([](Options& o) { o.frames = 2147483647; })},
      {{"--scene", "SCENE_CLASSIC_EN"}, with([](Options& o) { o.scene = "SCENE_CLASSIC_EN"; })},
      {{"--scene=Scene_UI"}, with([](Options& o) { o.scene = "Scene_UI"; })},
      {{"--lang", "en"}, with([](Options& o) { o.language = Language::English; })},
      {{"--lang=zh"}, with([](Options& o) { o.language = Language::Chinese; })},
      {{"--prefs", "/tmp/p.sqlite3"}, with([](Options& o) { o.prefsPath = "/tmp/p.sqlite3"; })},
      // Everything after the first '=' is the value.
      {{"--prefs=a=b"}, with([](Options& o) { o.prefsPath = "a=b"; })},
      {{"--seed", "0"}, with([](Options& o) { o.seed = 0u; })},
      {{"--seed=4294967295"}, with([](Options& o) { o.seed = 4294967295u; })},
      {{"--trace", "-"}, with([](Options& o) { o.tracePath = "-"; })},
      {{"--trace=run.jsonl"}, with([](Options& o) { o.tracePath = "run.jsonl"; })},
      {{"--help"}, with([](Options& o) { o.help = true; })},
      {{"--until-match-end"}, with([](Options& o) { o.untilMatchEnd = true; })},
      {{"--autoplay"}, with([](Options& o) { o.autoplay = 0.8f; })},
      {{"--autoplay=0.35"}, with([](Options& o) { o.autoplay = 0.35f; })},
      {{"--autoplay=1"}, with([](Options& o) { o.autoplay = 1.0f; })},
      // The bot's skill is only ever given with '=': the next argument stays an option.
      {{"--autoplay", "--headless"}, with([](Options& o) {
         o.autoplay = 0.8f;
         o.headless = true;
       })},
      {{"--ads", "decline"}, with([](Options& o) { o.ads = AdsAnswer::Decline; })},
      {{"--ads=decline", "--ads", "reward"}, with([](Options& o) { o.ads = AdsAnswer::Reward; })},
      {{"--window", "1280x720"}, with([](Options& o) {
         o.windowWidth = 1280;
         o.windowHeight = 720;
       })},
      {{"--window=640x360"}, with([](Options& o) {
         o.windowWidth = 640;
         o.windowHeight = 360;
       })},
      {{"--screenshot", "/tmp/shot.png"},
       with([](Options& o) { o.screenshotPath = "/tmp/shot.png"; })},
      {{"--screenshot=a.png", "--screenshot-at", "300"}, with([](Options& o) {
         o.screenshotPath = "a.png";
         o.screenshotAt = 300;
       })},
      {{"--frames", "300", "--screenshot", "c.png", "--screenshot-at", "300"}, with([](Options& o) {
         o.frames = 300;
         o.screenshotPath = "c.png";
         o.screenshotAt = 300;
       })},
      // The order does not matter: the pairing is checked once all options are read.
      {{"--screenshot-at=1", "--screenshot", "b.png"}, with([](Options& o) {
         o.screenshotPath = "b.png";
         o.screenshotAt = 1;
       })},
      {{"--trace-view", "3", "--trace", "t.jsonl"}, with([](Options& o) {
         o.tracePath = "t.jsonl";
         o.traceViewEvery = 3;
       })},
      // The later of two values wins, so a script's defaults can be overridden.
      {{"--frames", "600", "--frames=5"}, with([](Options& o) { o.frames = 5; })},
      {{"--headless", "--frames", "600", "--scene", "SCENE_LOADING", "--lang", "zh", "--prefs",
        "p.db", "--seed", "42", "--trace", "-"},
       with([](Options& o) {
         o.headless = true;
         o.frames = 600;
         o.scene = "SCENE_LOADING";
         o.language = Language::Chinese;
         o.prefsPath = "p.db";
         o.seed = 42u;
         o.tracePath = "-";
       })},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("tabletennis" + line);
    const ParseResult r = parse(c.args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options, c.expected);
  }
}

TEST(CommandLine, WrongCommandLinesNameTheCulprit) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mentions;  // the error line must contain each of these
  };
  const std::vector<Case> cases = {
      {{"--fps", "60"}, {"unknown option", "'--fps'"}},
      {{"--fps=60"}, {"unknown option", "'--fps'"}},
      {{"-h"}, {"unexpected argument", "'-h'"}},
      {{"SCENE_LOADING"}, {"unexpected argument", "'SCENE_LOADING'"}},
      {{"--"}, {"unexpected argument", "'--'"}},
      {{"--frames"}, {"--frames", "needs a value"}},
      {{"--frames="}, {"--frames", "needs a value"}},
      {{"--prefs", "--headless"}, {"--prefs", "needs a value"}},
      {{"--frames", "ten"}, {"--frames", "'ten'", "not a positive integer"}},
      {{"--frames", "12x"}, {"--frames", "'12x'", "not a positive integer"}},
      {{"--frames", "+5"}, {"--frames", "'+5'", "not a positive integer"}},
      {{"--frames", "1.5"}, {"--frames", "'1.5'"}},
      {{"--frames", "0"}, {"--frames", "'0'", "out of range"}},
      {{"--frames", "-3"}, {"--frames", "'-3'", "out of range"}},
      {{"--frames", "2147483648"}, {"--frames", "'2147483648'", "out of range"}},
      {{"--seed", "4294967296"}, {"--seed", "'4294967296'", "out of range"}},
      {{"--seed", "-1"}, {"--seed", "'-1'", "out of range"}},
      {{"--seed", "99999999999999999999999"}, {"--seed", "out of range"}},
      {{"--seed", " 7"}, {"--seed", "' 7'", "not an unsigned integer"}},
      {{"--lang", "fr"}, {"--lang", "'fr'", "en, zh"}},
      {{"--lang=EN"}, {"--lang", "'EN'"}},
      {{"--scene", "SCENE_NOWHERE"}, {"--scene", "'SCENE_NOWHERE'"}},
      {{"--scene", "scene_ui"}, {"--scene", "'scene_ui'"}},
      {{"--scene", "Scene\nUI"}, {"--scene", "'Scene\\x0aUI'"}},
      {{"--headless=yes"}, {"--headless", "takes no value", "'yes'"}},
      {{"--help=1"}, {"--help", "takes no value", "'1'"}},
      {{"--until-match-end=1"}, {"--until-match-end", "takes no value"}},
      {{"--autoplay=1.5"}, {"--autoplay", "'1.5'", "out of range"}},
      {{"--autoplay=-0.1"}, {"--autoplay", "'-0.1'", "out of range"}},
      {{"--autoplay=good"}, {"--autoplay", "'good'", "not a number"}},
      {{"--autoplay=nan"}, {"--autoplay", "'nan'"}},
      {{"--ads"}, {"--ads", "needs a value"}},
      {{"--ads", "maybe"}, {"--ads", "'maybe'", "reward, decline"}},
      {{"--ads=Decline"}, {"--ads", "'Decline'"}},
      {{"--window"}, {"--window", "needs a value"}},
      {{"--window", "1280"}, {"--window", "'1280'", "WIDTHxHEIGHT"}},
      {{"--window", "x720"}, {"--window", "'x720'"}},
      {{"--window", "1280x"}, {"--window", "'1280x'"}},
      {{"--window", "0x720"}, {"--window", "'0x720'", "out of range"}},
      {{"--window", "1280x-720"}, {"--window", "'1280x-720'"}},
      {{"--window", "1280X720"}, {"--window", "'1280X720'"}},
      {{"--window", "99999x720"}, {"--window", "out of range"}},
      {{"--window", "12a0x720"}, {"--window", "'12a0x720'"}},
      {{"--screenshot"}, {"--screenshot", "needs a value"}},
      {{"--screenshot", "s.png", "--screenshot-at", "0"},
       {"--screenshot-at", "'0'", "out of range"}},
      {{"--screenshot", "s.png", "--screenshot-at", "ten"},
       {"--screenshot-at", "'ten'", "not a positive integer"}},
      {{"--screenshot-at", "300"}, {"--screenshot-at", "needs --screenshot"}},
      {{"--trace", "t.jsonl", "--trace-view", "0"}, {"--trace-view", "'0'", "out of range"}},
      {{"--trace-view", "1"}, {"--trace-view", "needs --trace"}},
      // Every option that takes a value says so when it has none, in either spelling.
      {{"--scene"}, {"--scene", "needs a value NAME"}},
      {{"--scene="}, {"--scene", "needs a value NAME"}},
      {{"--lang"}, {"--lang", "needs a value en|zh"}},
      {{"--lang="}, {"--lang", "needs a value en|zh"}},
      {{"--prefs="}, {"--prefs", "needs a value PATH"}},
      {{"--seed"}, {"--seed", "needs a value N"}},
      {{"--trace"}, {"--trace", "needs a value FILE"}},
      {{"--trace="}, {"--trace", "needs a value FILE"}},
      {{"--trace-view"}, {"--trace-view", "needs a value N"}},
      {{"--input"}, {"--input", "needs a value FILE"}},
      {{"--input="}, {"--input", "needs a value FILE"}},
      {{"--input", "--headless"}, {"--input", "needs a value FILE"}},
      {{"--frames", ""}, {"--frames", "needs a value N"}},
      {{"--screenshot="}, {"--screenshot", "needs a value FILE"}},
      {{"--screenshot", "s.png", "--screenshot-at"}, {"--screenshot-at", "needs a value N"}},
      {{"--autoplay="}, {"--autoplay", "needs a value SKILL"}},
      {{"--ads="}, {"--ads", "needs a value"}},
      {{"--window="}, {"--window", "needs a value WxH"}},
      // Malformed or out of range.
      {{"--seed", "+5"}, {"--seed", "'+5'", "not an unsigned integer"}},
      {{"--seed", "0x10"}, {"--seed", "'0x10'", "not an unsigned integer"}},
      {{"--trace", "t.jsonl", "--trace-view", "ten"},
       {"--trace-view", "'ten'", "not a positive integer"}},
      {{"--trace", "t.jsonl", "--trace-view=-2"}, {"--trace-view", "'-2'", "out of range"}},
      {{"--trace", "t.jsonl", "--trace-view", "2147483648"},
       {"--trace-view", "'2147483648'", "out of range"}},
      {{"--screenshot", "s.png", "--screenshot-at=-1"},
       {"--screenshot-at", "'-1'", "out of range"}},
      {{"--screenshot", "s.png", "--screenshot-at", "2147483648"},
       {"--screenshot-at", "'2147483648'", "out of range"}},
      {{"--autoplay=0x1"}, {"--autoplay", "'0x1'", "not a number"}},
      {{"--autoplay=inf"}, {"--autoplay", "'inf'", "out of range"}},
      {{"--autoplay= 0.5"}, {"--autoplay", "' 0.5'", "not a number"}},
      // SKILL is only taken after '=': a separate word is a stray argument.
      {{"--autoplay", "0.5"}, {"unexpected argument", "'0.5'"}},
      {{"--window", "1280x720x2"}, {"--window", "'1280x720x2'"}},
      {{"--window", "+1280x720"}, {"--window", "'+1280x720'", "WIDTHxHEIGHT"}},
      {{"--window", "1280x16385"}, {"--window", "'16385'", "out of range"}},
      {{"--frames", "300", "--screenshot", "s.png", "--screenshot-at", "301"},
       {"--screenshot-at", "'301'", "after the last frame", "--frames 300"}},
      // The first mistake is reported, even after good options.
      {{"--headless", "--frames", "600", "--lang", "de", "--fps"}, {"--lang", "'de'"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("tabletennis" + line);
    const ParseResult r = parse(c.args);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "not one line: " << r.error;
    for (const std::string& m : c.mentions) {
      EXPECT_NE(r.error.find(m), std::string::npos) << "'" << m << "' missing from: " << r.error;
    }
  }
}

TEST(CommandLine, HelpListsEveryOptionOnItsOwnLine) {
  const std::string text = usage();
  for (const char* label :
       {"--headless", "--frames N", "--scene NAME", "--lang en|zh", "--prefs PATH", "--seed N",
        "--trace FILE", "--ads reward|decline", "--trace-view N", "--window WxH",
        "--screenshot FILE", "--screenshot-at N", "--help"}) {
    const size_t at = text.find(std::string("\n  ") + label + " ");
    ASSERT_NE(at, std::string::npos) << label << " missing from:\n" << text;
    // A description follows the label on the same line.
    const size_t eol = text.find('\n', at + 1);
    EXPECT_GT(eol - at, std::string_view(label).size() + 8) << label;
  }
}

}  // namespace
}  // namespace tt::app
