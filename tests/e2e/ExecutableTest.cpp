// Runs the real tabletennis executable: its command line, exit codes, trace and preferences file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
  fs::path dir_;
};

TEST_F(ExecutableTest, HelpListsEveryOptionAndExitsZero) {
  const GameRun r = runGame({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* opt :
       {"--headless", "--frames", "--scene", "--lang", "--prefs", "--seed", "--trace", "--help"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(ExecutableTest, BadCommandLinesGetOneErrorLineAndExitTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-3"},
      {"--lang", "fr"},
      {"--scene", "NO_SUCH_SCENE"},
      {"--seed", "99999999999"},
      {"--headless=yes"},
  };
  for (const auto& args : bad) {
    const GameRun r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.rfind("tabletennis: ", 0), 0u) << r.out;
  }
}

TEST_F(ExecutableTest, UncreatablePreferencesPathExitsTwo) {
  std::ofstream(path("file")) << "x";
  const GameRun r =
      runGame({"--headless", "--frames", "2", "--prefs", path("file") + "/sub/prefs.db"});
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("file"), std::string::npos) << r.out;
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
