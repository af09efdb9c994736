// The settings chosen in the menu are there after the executable is started again with the same
// preferences file: the second run finds the buttons of the stored state and switches back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunGame.h"
#include "support/TempFolder.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

using test::readLines;
using test::runGame;

// The preference writes of a trace file, "key=value" in order.
std::vector<std::string> prefWrites(const std::string& traceFile) {
  std::vector<std::string> out;
  for (const std::string& line : readLines(traceFile)) {
    const test::TraceLine l{line};
    if (l.ev() == "prefs") out.push_back(l.str("key") + "=" + l.raw("value"));
  }
  return out;
}

TEST(SettingsRestartTest, SettingsSurviveARestart) {
  test::TempFolder dir;
  const std::string prefs = dir.file("prefs.sqlite3");
  const std::string script1 = dir.file("first.txt"), script2 = dir.file("second.txt");
  // Sound off, vibration on, follow camera on.
  std::ofstream(script1) << "40 tap MainPanel/SetBtn\n"
                            "80 tap SetPanel/SoundOnBtn\n"
                            "100 tap SetPanel/VirOffBtn\n"
                            "120 tap SetPanel/FollowOffBtn\n";
  // Only the buttons of the stored state are there to be tapped; each switches back.
  std::ofstream(script2) << "40 tap MainPanel/SetBtn\n"
                            "80 tap SetPanel/SoundOffBtn\n"
                            "100 tap SetPanel/VirOnBtn\n"
                            "120 tap SetPanel/FollowOnBtn\n";
  const auto first = runGame({"--headless", "--scene", "SCENE_MAIN_EN", "--prefs", prefs,
                              "--input", script1, "--frames", "150", "--trace",
                              dir.file("first.jsonl")});
  ASSERT_EQ(first.exitCode, 0) << first.out;
  const auto second = runGame({"--headless", "--scene", "SCENE_MAIN_EN", "--prefs", prefs,
                               "--input", script2, "--frames", "150", "--trace",
                               dir.file("second.jsonl")});
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_EQ(second.out.find("no element"), std::string::npos) << second.out;

  const auto w1 = prefWrites(dir.file("first.jsonl"));
  const auto w2 = prefWrites(dir.file("second.jsonl"));
  ASSERT_EQ(w1.size(), 3u);
  ASSERT_EQ(w2.size(), 3u);
  // The second run writes each key back to the value it had before the first.
  for (int i = 0; i < 3; ++i) {
    const std::string key1 = w1[i].substr(0, w1[i].find('='));
    const std::string key2 = w2[i].substr(0, w2[i].find('='));
    EXPECT_EQ(key1, key2);
    EXPECT_NE(w1[i], w2[i]);
  }
}

}  // namespace
}  // namespace tt
