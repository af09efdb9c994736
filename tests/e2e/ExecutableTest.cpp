// Runs the real tabletennis executable: its command line, exit codes, trace and preferences file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Offscreen.h"
#include "support/RunGame.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

using test::GameRun;
using test::readLines;
using test::runGame;

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tt-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  struct SplitRun {
    int exitCode = -1;
    std::string out, err;
  };
  // Runs the executable with its standard output and error apart, and a video driver that does
  // not exist: opening the window could only fail, in a line of its own.
  SplitRun runSplit(const std::vector<std::string>& args) const {
    std::string cmd = "SDL_VIDEODRIVER=tt-no-such-driver " + test::shellQuote(TT_EXECUTABLE);
    for (const std::string& a : args) cmd += " " + test::shellQuote(a);
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    cmd += " <" + test::shellQuote("/dev/null") + " >" + test::shellQuote(out.string()) + " 2>" +
           test::shellQuote(err.string());
    SplitRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& f) {
      std::ifstream in(f, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }

  fs::path dir_;
};

TEST_F(ExecutableTest, HelpListsEveryOptionAndExitsZero) {
  const GameRun r = runGame({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* opt :
       {"--headless", "--frames", "--scene", "--lang", "--prefs", "--seed", "--trace", "--help"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

// A wrong command line, or a file it names that cannot be used, is found before the window or
// the game starts: exit 2, one line on standard error naming the culprit, nothing on standard
// output. The video driver is one that does not exist, so a run that got as far as the window
// would say so in a second line; "--frames 3" first keeps a run that wrongly starts short.
TEST_F(ExecutableTest, BadCommandLinesGetOneErrorLineAndExitTwo) {
  std::ofstream(path("file")) << "x";
  std::ofstream(path("bad.txt")) << "10 down 100 200\n12 jump\n";
  const std::string prefs = path("prefs.sqlite3");
  struct Case {
    std::vector<std::string> args;
    std::string mention;  // the error line contains this
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "'--bogus'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "'ten'"},
      {{"--frames", "-3"}, "'-3'"},
      {{"--lang", "fr"}, "'fr'"},
      {{"--scene", "NO_SUCH_SCENE"}, "'NO_SUCH_SCENE'"},
      {{"--seed", "99999999999"}, "'99999999999'"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--window", "0x720"}, "'0x720'"},
      {{"--window", "wide"}, "'wide'"},
      {{"--autoplay=2"}, "'2'"},
      {{"--autoplay="}, "--autoplay needs a value"},
      {{"--ads", "maybe"}, "'maybe'"},
      {{"--trace-view", "5"}, "--trace-view needs --trace"},
      {{"--trace", path("t.jsonl"), "--trace-view", "0"}, "'0'"},
      {{"--screenshot-at", "3"}, "--screenshot-at needs --screenshot"},
      {{"--screenshot", path("s.png"), "--screenshot-at", "x"}, "'x'"},
      {{"--screenshot", path("s.png"), "--screenshot-at", "4"}, "after the last frame"},
      {{"--prefs", prefs, "--input", path("missing.txt")}, "missing.txt"},
      {{"--prefs", prefs, "--input", path("bad.txt")}, "bad.txt:2: unknown step 'jump'"},
      {{"--prefs", prefs, "--input", dir_.string()}, "folder"},
      {{"--prefs", path("file") + "/sub/prefs.db"}, "file"},
      {{"--prefs", dir_.string()}, dir_.string()},
      {{"--prefs", prefs, "--trace", path("no/such/folder/t.jsonl")}, "t.jsonl"},
      {{"--prefs", prefs, "--trace", dir_.string()}, dir_.string()},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--frames", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("tabletennis" + line);
    const SplitRun r = runSplit(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("tabletennis: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_directory(dir_)) << "a folder named as a file is left as it was";
  EXPECT_EQ(test::readLines(path("bad.txt")).size(), 2u);
}

TEST_F(ExecutableTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  const test::OffscreenDriver offscreen;
  const std::string shot = path("no-such-folder/shot.png");
  const GameRun r = runGame(
      {"--frames", "2", "--window", "320x180", "--screenshot", shot, "--prefs", path("p.sqlite3")});
  if (r.out.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no window here";
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("cannot write the screenshot " + shot), std::string::npos) << r.out;
}

TEST_F(ExecutableTest, HeadlessRunWritesATraceFromSceneToEnd) {
  const GameRun r = runGame({"--headless", "--frames", "30", "--seed", "7", "--prefs",
                             path("prefs.sqlite3"), "--trace", path("trace.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto lines = readLines(path("trace.jsonl"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines.front().find("\"ev\":\"scene\""), std::string::npos) << lines.front();
  EXPECT_NE(lines.back().find("\"ev\":\"end\""), std::string::npos) << lines.back();
  EXPECT_NE(lines.back().find("\"frame\":30"), std::string::npos) << lines.back();
  EXPECT_NE(r.out.find("30 frames"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(path("prefs.sqlite3")));
}

TEST_F(ExecutableTest, SameSeedSameTrace) {
  auto traceOf = [&](const char* name) {
    const GameRun r = runGame({"--headless", "--frames", "240", "--seed", "1234", "--prefs",
                               path("prefs.sqlite3"), "--trace", path(name)});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return readLines(path(name));
  };
  EXPECT_EQ(traceOf("a.jsonl"), traceOf("b.jsonl"));
}

TEST_F(ExecutableTest, DamagedPreferencesFileIsKeptAsideAndTheGameRuns) {
  const std::string prefs = path("prefs.sqlite3");
  const std::string garbage = "this is not a database, but the player's file all the same";
  std::ofstream(prefs, std::ios::binary) << garbage;
  const GameRun r = runGame({"--headless", "--frames", "5", "--prefs", prefs});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find(prefs), std::string::npos) << "the message names the file: " << r.out;
  int backups = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("prefs.sqlite3.damaged-", 0) != 0) continue;
    ++backups;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
  }
  EXPECT_EQ(backups, 1);
}

}  // namespace
}  // namespace tt
