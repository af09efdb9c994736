// A match played in the real window with the mouse through real X events: scripts/mouse-match.sh
// runs the game under Xvfb and moves and clicks the mouse with xdotool, as a person would, while
// it reads the game's trace. Here it plays to the first side with two points; the script plays a
// whole match by itself (bash scripts/mouse-match.sh).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// What the script reads: every N frames a "view" event with the ball, the player's paddle and
// the camera's view-projection, which puts the hovering ball in front of the player on screen.
TEST(MouseMatch, TraceViewGivesTheBallThePaddleAndTheCamerasProjection) {
  const fs::path trace =
      fs::temp_directory_path() / ("tt-view-" + std::to_string(::getpid()) + ".jsonl");
  const test::GameRun r =
      test::runGame({"--headless", "--scene", "SCENE_CLASSIC_EN", "--seed", "1", "--frames", "20",
                     "--trace", trace.string(), "--trace-view", "5", "--prefs",
                     (fs::temp_directory_path() / "tt-view-prefs.sqlite3").string()});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<test::TraceLine> views;
  for (auto& l : test::readLines(trace.string()))
    if (test::TraceLine{l}.ev() == "view") views.push_back({l});
  fs::remove(trace);
  ASSERT_EQ(views.size(), 4u);
  for (size_t i = 0; i < views.size(); ++i) {
    const test::TraceLine& v = views[i];
    EXPECT_EQ(v.num("frame"), 5.0 * static_cast<double>(i + 1));
    // The ball hovers at the player's serve point; the paddle stands at its depth.
    EXPECT_NEAR(v.num("z"), -0.5, 0.05) << v.text;
    EXPECT_NEAR(v.num("pz"), -0.74, 0.05) << v.text;
    double m[16];
    for (int k = 0; k < 16; ++k) m[k] = v.num("m" + std::to_string(k));
    const double x = v.num("x"), y = v.num("y"), z = v.num("z");
    const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
    ASSERT_GT(cw, 0.5) << v.text;
    const double sx = (cx / cw + 1) * 0.5 * v.num("w"), sy = (cy / cw + 1) * 0.5 * v.num("h");
    // Straight ahead of the player, in the lower middle of the picture.
    EXPECT_NEAR(sx, v.num("w") / 2, 0.1 * v.num("w")) << v.text;
    EXPECT_GT(sy, 0.1 * v.num("h")) << v.text;
    EXPECT_LT(sy, 0.6 * v.num("h")) << v.text;
  }
}

TEST(MouseMatch, APersonWithAMouseServesReturnsAndWinsPoints) {
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  for (const char* tool : {"Xvfb", "xdotool", "python3"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
  const fs::path script = scriptsFolder() / "mouse-match.sh";
  ASSERT_TRUE(fs::exists(script)) << script;

  const fs::path keep = fs::temp_directory_path() / ("tt-mouse-" + std::to_string(::getpid()));
  fs::remove_all(keep);
  const std::string cmd = "bash " + test::shellQuote(script.string()) + " --points 2 --seed 4" +
                          " --game " + test::shellQuote(TT_EXECUTABLE) + " --keep " +
                          test::shellQuote(keep.string());
  const test::GameRun run = test::runShell(cmd);
  const std::string& out = run.out;
  const int code = run.exitCode;
  if (code == 77) GTEST_SKIP() << out;
  ASSERT_EQ(code, 0) << out;

  // What the game itself recorded of the match the mouse played.
  std::vector<test::TraceLine> trace;
  for (auto& l : test::readLines((keep / "trace.jsonl").string())) trace.push_back({l});
  fs::remove_all(keep);
  int serves = 0, returns = 0, won = 0, lost = 0, views = 0;
  for (const auto& l : trace) {
    const std::string ev = l.ev();
    if (ev == "serve" && l.str("by") == "player") ++serves;
    if (ev == "hit" && l.str("by") == "player") ++returns;
    if (ev == "point" && l.str("to") == "player") ++won;
    if (ev == "point" && l.str("to") == "enemy") ++lost;
    if (ev == "view") ++views;
  }
  EXPECT_GT(views, 100) << "the game did not trace its view";
  EXPECT_GE(serves, 1) << "no serve by a tap\n" << out;
  EXPECT_GE(returns, 1) << "no return by the mouse\n" << out;
  EXPECT_GE(won + lost, 2) << out;
  EXPECT_GE(won, 1) << "no point won by the mouse\n" << out;
  // The script's own count agrees with the game's.
  EXPECT_NE(out.find("points won " + std::to_string(won) + " lost " + std::to_string(lost)),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace tt
