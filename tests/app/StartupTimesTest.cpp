// The start-up figures: which span each scene load's build and first frame cover, the clocks
// they are read on, and what a run of the executable reports (summary lines, window trace).
#include "app/StartupTimes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Offscreen.h"
#include "support/RunGame.h"

namespace tt {
namespace {

using app::StartupTimes;

// A sleep lasts at least the time asked for and may last longer. The lower bounds below therefore
// hold on a busy machine, while an upper bound needs a wide margin.
void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(StartupTimesTest, TheFirstFrameIsReportedOnceAndALoadTimesTheFrameAfterItsBuild) {
  StartupTimes times;
  EXPECT_FALSE(times.firstFrameShown());
  // The calls come in the order activated, built, frame started, frame shown. One pause lies
  // inside the build and one inside the frame, so each figure has to contain its own 3 ms.
  times.sceneActivated("A");
  pause(3);  // building A
  times.sceneBuilt();
  times.frameStarted();
  pause(3);  // A's first frame
  // The result is true for the first frame of the whole run only. The first frame of B further
  // down returns false, although it completes a load.
  EXPECT_TRUE(times.frameShown());
  ASSERT_EQ(times.loads().size(), 1u);
  ASSERT_NE(times.justShown(), nullptr);
  EXPECT_EQ(times.justShown()->scene, "A");
  EXPECT_GE(times.loads()[0].buildMs, 3.0);
  EXPECT_GE(times.loads()[0].firstFrameMs, 3.0);
  const double firstAt = times.firstShownAt();

  // B is activated at the end of a frame of A: that frame is not B's first, the next one is.
  times.frameStarted();
  // The addresses are compared, so justShown has to point at the entry in loads() itself, not at a
  // copy. Starting a frame does not clear it; showing the next one does.
  EXPECT_EQ(times.justShown(), &times.loads()[0]) << "until the next frame is shown";
  times.sceneActivated("B");
  pause(3);
  times.sceneBuilt();
  // This frame began before B was activated, so it completes no load and justShown turns null.
  EXPECT_FALSE(times.frameShown());
  EXPECT_EQ(times.justShown(), nullptr);
  times.frameStarted();
  pause(3);
  EXPECT_FALSE(times.frameShown());
  ASSERT_NE(times.justShown(), nullptr);
  EXPECT_EQ(times.justShown()->scene, "B");
  EXPECT_GE(times.loads()[1].buildMs, 3.0);
  EXPECT_GE(times.loads()[1].firstFrameMs, 3.0);
  EXPECT_EQ(times.firstShownAt(), firstAt) << "the run's first frame stays the first";

  // Frames without a load, and a built call without an activation, change nothing.
  const double firstOfB = times.loads()[1].firstFrameMs;
  // B has already had its first frame, so no load is waiting. This call must neither add an entry
  // nor change the one of B.
  times.sceneBuilt();
  times.frameStarted();
  pause(3);
  times.frameShown();
  EXPECT_EQ(times.justShown(), nullptr);
  EXPECT_EQ(times.loads().size(), 2u);
  EXPECT_EQ(times.loads()[1].firstFrameMs, firstOfB);

  // The frames after a first one: their median once there are enough, one slow frame aside.
  EXPECT_EQ(times.loads()[1].framesAfterMs, 0.0);
  // The count starts at 2 because the frame shown just above was already the first one after B's
  // first frame. If kFramesAfter were 10, the loop would show 8 frames, making 9 in all, one too
  // few for a median.
  for (int i = 2; i < StartupTimes::kFramesAfter; ++i) {
    times.frameStarted();
    pause(i == 4 ? 60 : 3);
    times.frameShown();
  }
  EXPECT_EQ(times.loads()[1].framesAfterMs, 0.0) << "one frame short";
  times.frameStarted();
  pause(3);
  times.frameShown();
  EXPECT_GE(times.loads()[1].framesAfterMs, 3.0);
  // The slow frame slept for 60 ms or more, so a figure taken from the largest value would fail
  // here. The median lies among the short frames.
  EXPECT_LT(times.loads()[1].framesAfterMs, 60.0);
  EXPECT_EQ(times.loads()[1].firstFrameMs, firstOfB);
}

TEST(StartupTimesTest, TheProcessStartedBeforeMainAndMainBeforeNow) {
  // The mark is set before the clock is read below, so the start of main cannot come out later
  // than now.
  StartupTimes::markMain();
  const double tick = StartupTimes::tickMs();
  EXPECT_GT(tick, 0.0);
  EXPECT_GT(StartupTimes::processStartMs(), 0.0);
  // The kernel keeps the start to its tick: it may read up to one tick late.
  EXPECT_LE(StartupTimes::processStartMs(), StartupTimes::mainStartMs() + tick);
  EXPECT_LE(StartupTimes::mainStartMs(), StartupTimes::nowMs());
  EXPECT_GT(StartupTimes::peakResidentMb(), 1.0);
}

class StartupReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process run in turn, and each removes the folder when it ends.
    dir_ = std::filesystem::temp_directory_path() / ("tt-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// Searches the raw text, so the event must be written without spaces around the colon. The closing
// quote is part of the search: "load" does not match a longer name that begins with it. An empty
// list gives false.
bool hasEvent(const std::vector<std::string>& lines, const std::string& ev) {
  for (const std::string& l : lines)
    if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) return true;
  return false;
}

TEST_F(StartupReportTest, AHeadlessRunSummarisesItsStartButKeepsItsTraceFreeOfRealTime) {
  // Preferences and trace go to the test's own folder, so the run starts from no stored settings
  // and leaves nothing behind.
  const test::GameRun r =
      test::runGame({"--headless", "--frames", "3", "--seed", "5", "--scene", "SCENE_EMPTY",
                     "--prefs", path("prefs.sqlite3"), "--trace", path("trace.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("start-up: first frame shown "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene load: SCENE_EMPTY built in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scene load: Scene_Game_"), std::string::npos) << "the redirect's match";
  EXPECT_NE(r.out.find("memory: peak "), std::string::npos) << r.out;
  const auto lines = test::readLines(path("trace.jsonl"));
  // Measured times differ between two runs of the same seed, and so would their traces. A headless
  // run therefore gives these figures in its printed output only.
  EXPECT_FALSE(hasEvent(lines, "startup"));
  EXPECT_FALSE(hasEvent(lines, "load"));
}

TEST_F(StartupReportTest, AWindowRunTracesItsFirstFrameAndEachLoad) {
  if (test::kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  // A named object lives until the test ends and so covers the whole run. An unnamed temporary
  // would be destroyed before runGame is called.
  const test::OffscreenDriver offscreen;
  const test::GameRun r =
      test::runGame({"--frames", "3", "--window", "320x180", "--scene", "SCENE_EMPTY", "--prefs",
                     path("prefs.sqlite3"), "--trace", path("trace.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // The exit code is checked first: a run that finds no window must still end with 0 before the
  // test may be skipped.
  if (r.out.find("window run") == std::string::npos) GTEST_SKIP() << "no window: " << r.out;
  const auto lines = test::readLines(path("trace.jsonl"));
  int startups = 0, loads = 0;
  for (const std::string& l : lines) {
    if (l.find("\"ev\":\"startup\"") != std::string::npos) {
      ++startups;
      // The comma belongs to the search, otherwise frame 10 or 12 would match as well.
      EXPECT_NE(l.find("\"frame\":1,"), std::string::npos) << l;
      for (const char* f : {"\"exec_ms\":", "\"main_ms\":", "\"clock_ms\":"})
        EXPECT_NE(l.find(f), std::string::npos) << f << " in " << l;
    }
    if (l.find("\"ev\":\"load\"") != std::string::npos) {
      ++loads;
      for (const char* f : {"\"name\":", "\"build_ms\":", "\"first_frame_ms\":"})
        EXPECT_NE(l.find(f), std::string::npos) << f << " in " << l;
    }
  }
  // The start-up event is written once in a run, the load event once for each scene, which makes
  // one against two here.
  EXPECT_EQ(startups, 1);
  EXPECT_EQ(loads, 2) << "the redirect scene and the match it opens";
}

}  // namespace
}  // namespace tt
