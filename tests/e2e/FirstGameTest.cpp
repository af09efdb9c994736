// A new player's first game in the real window: scripts/first-game.sh starts the game under Xvfb
// with fresh preferences, clicks through the menu with real mouse events (xdotool) at the
// buttons the trace lists, plays points, pauses with Escape, resumes, leaves through the pause
// panel and quits through the quit panel, keeping a screenshot of each step. Here also: the
// trace's buttons are where a press reaches them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/Offscreen.h"
#include "support/RunGame.h"
#include "support/Scripts.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

using test::kAddressSanitizer;

using test::haveTool;
using test::scriptsFolder;

struct Button {
  double x = 0, y = 0, w = 0, h = 0;
  bool top = false;
};

// The buttons listed by the last "buttons" event at or before `frame`, by path.
std::map<std::string, Button> buttonsAt(const std::vector<test::TraceLine>& trace, double frame) {
  std::map<std::string, Button> now;
  for (const auto& l : trace) {
    if (l.num("frame") > frame) break;
    if (l.ev() == "buttons") now.clear();
    if (l.ev() == "button")
      now[l.str("path")] = {l.num("x"), l.num("y"), l.num("w"), l.num("h"), l.flag("top")};
  }
  return now;
}

class FirstGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tt-first-game-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A headless run with the buttons traced every frame and the input script `input`.
  std::vector<test::TraceLine> run(const std::string& scene, int frames, const std::string& input) {
    const fs::path trace = dir_ / "trace.jsonl", script = dir_ / "input.txt";
    std::ofstream(script) << input;
    fs::remove(trace);
    const test::GameRun r =
        test::runGame({"--headless", "--scene", scene, "--seed", "1", "--frames",
                       std::to_string(frames), "--trace", trace.string(), "--trace-view", "1",
                       "--prefs", (dir_ / "prefs.sqlite3").string(), "--input", script.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<test::TraceLine> lines;
    for (auto& l : test::readLines(trace.string())) lines.push_back({l});
    return lines;
  }

  fs::path dir_;
};

TEST_F(FirstGameTest, APressAtATracedButtonsMiddleClicksIt) {
  // Where the menu's settings button rests (bottom left: a rectangle upside down would miss).
  const auto menu = buttonsAt(run("SCENE_MAIN_EN", 90, ""), 90);
  ASSERT_TRUE(menu.count("MainPanel/SetBtn")) << "the menu's buttons are not traced";
  const Button set = menu.at("MainPanel/SetBtn");
  EXPECT_TRUE(set.top);
  EXPECT_LT(set.y + set.h, 360) << "the settings button lies in the lower half";
  for (const char* other : {"MainPanel/StartBtn", "MainPanel/ChallengeBtn", "MainPanel/HelpBtn"})
    EXPECT_TRUE(menu.count(other)) << other;

  // The same run, pressed and released there: the settings panel replaces the main panel.
  const std::string at =
      std::to_string(set.x + set.w / 2) + " " + std::to_string(set.y + set.h / 2);
  const auto after =
      buttonsAt(run("SCENE_MAIN_EN", 150, "90 down " + at + "\n91 up " + at + "\n"), 150);
  EXPECT_FALSE(after.count("MainPanel/SetBtn"));
  ASSERT_TRUE(after.count("SetPanel/BackBtn"));
  EXPECT_TRUE(after.at("SetPanel/BackBtn").top);
}

TEST_F(FirstGameTest, ThePausePanelCoversTheMatchsPauseButton) {
  const auto trace = run("SCENE_CLASSIC_EN", 60, "30 back\n");
  const auto playing = buttonsAt(trace, 29);
  ASSERT_TRUE(playing.count("GamePanel/PauseBtn"));
  EXPECT_TRUE(playing.at("GamePanel/PauseBtn").top);
  const auto paused = buttonsAt(trace, 60);
  ASSERT_TRUE(paused.count("GamePanel/PauseBtn"));
  EXPECT_FALSE(paused.at("GamePanel/PauseBtn").top) << "the pause panel lets touches through";
  int onTop = 0;
  for (const auto& [path, b] : paused)
    if (path.starts_with("PausePanel/")) onTop += b.top;
  EXPECT_EQ(onTop, 3) << "resume, home and retry";
}

TEST_F(FirstGameTest, ANewPlayerClicksThroughPlaysPausesLeavesAndQuits) {
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  for (const char* tool : {"Xvfb", "xdotool", "python3"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
  const fs::path script = scriptsFolder() / "first-game.sh";
  ASSERT_TRUE(fs::exists(script)) << script;

  // Short points: the player lets the ball go after two returns in a rally.
  const std::string cmd =
      "bash " + test::shellQuote(script.string()) +
      " --points 2 --misses-after 2 --seed 1 --game " + test::shellQuote(TT_EXECUTABLE) +
      " --out " + test::shellQuote(dir_.string()) + " --keep " + test::shellQuote(dir_.string());
  const test::GameRun run = test::runShell(cmd);
  const std::string& out = run.out;
  const int code = run.exitCode;
  if (code == 77) GTEST_SKIP() << out;
  ASSERT_EQ(code, 0) << out;

  // What the game itself recorded.
  std::vector<std::string> scenes;
  std::map<std::string, int> n;
  std::string end;
  for (auto& text : test::readLines((dir_ / "trace.jsonl").string())) {
    const test::TraceLine l{text};
    const std::string ev = l.ev();
    if (ev == "scene") scenes.push_back(l.str("name"));
    if (ev == "serve" || ev == "hit") ++n[ev + " " + l.str("by")];
    if (ev == "point" || ev == "panel") ++n[ev];
    if (ev == "panel") ++n[l.str("name")];
    if (ev == "prefs" && l.str("key") == "DeduViro_oppCountry") ++n["opponent " + l.raw("value")];
    if (ev == "end") end = l.str("reason");
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"SCENE_LOADING", "SCENE_MAIN_EN", "SCENE_CLASSIC_EN",
                                              "SCENE_MAIN_EN"}))
      << out;
  EXPECT_GE(n["serve player"], 1) << out;
  EXPECT_GE(n["hit player"], 1) << out;
  EXPECT_GE(n["point"], 2) << out;
  EXPECT_EQ(n["PausePanel"], 2) << "one pause to resume, one to leave\n" << out;
  EXPECT_EQ(n["opponent 1"], 1) << "only the first opponent was chosen\n" << out;
  EXPECT_EQ(end, "quit") << out;

  // A screenshot of each step: 1280 by 720 pictures.
  int shots = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().extension() != ".png") continue;
    ++shots;
    std::ifstream in(entry.path(), std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG") << entry.path();
    const auto be32 = [&](int at) {
      return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 1280) << entry.path();
    EXPECT_EQ(be32(20), 720) << entry.path();
  }
  EXPECT_GE(shots, 9) << out;
}

}  // namespace
}  // namespace tt
