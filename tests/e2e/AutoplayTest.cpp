// Whole matches and challenge runs played by the bot through the real executable, checked from
// their traces: legal scores, the serve order, returns by both sides, spin, and how runs end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TraceRecorder.h"

namespace tt {
namespace {

namespace fs = std::filesystem;

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tt-auto-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays a scene with the bot until the match or run is decided; returns the trace.
  std::vector<test::TraceLine> play(const char* scene, int seed) {
    const std::string trace = (dir_ / ("t" + std::to_string(seed) + ".jsonl")).string();
    const test::GameRun r =
        test::runGame({"--headless", "--scene", scene, "--autoplay", "--seed", std::to_string(seed),
                       "--until-match-end", "--frames", "200000", "--prefs",
                       (dir_ / "prefs.sqlite3").string(), "--trace", trace});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<test::TraceLine> lines;
    for (auto& l : test::readLines(trace)) lines.push_back({l});
    return lines;
  }
  static std::vector<test::TraceLine> of(const std::vector<test::TraceLine>& t, const char* ev) {
    std::vector<test::TraceLine> out;
    for (const auto& l : t)
      if (l.ev() == ev) out.push_back(l);
    return out;
  }
  fs::path dir_;
};

// The server of the next rally after n rallies: pairs while a score is below 10, then single.
std::string serverAfter(int p, int e) {
  const int n = p + e;
  const bool player = (p >= 10 && e >= 10) ? n % 2 == 0 : (n / 2) % 2 == 0;
  return player ? "player" : "enemy";
}

TEST_F(AutoplayTest, ClassicMatchPlaysToALegalEndWithTheServeOrderKept) {
  const auto trace = play("SCENE_CLASSIC_EN", 3);
  const auto end = of(trace, "end");
  ASSERT_EQ(end.size(), 1u);
  const std::string reason = end[0].str("reason");
  ASSERT_TRUE(reason == "nextLevel" || reason == "gameOver") << reason;

  const auto points = of(trace, "point");
  ASSERT_FALSE(points.empty());
  int p = 0, e = 0;
  for (const auto& pt : points) {
    // One point a rally, to one side, and the scores move by exactly one.
    const int np = static_cast<int>(pt.num("player")), ne = static_cast<int>(pt.num("enemy"));
    ASSERT_EQ((np - p) + (ne - e), 1) << pt.text;
    ASSERT_EQ(pt.str("to"), np > p ? "player" : "enemy");
    p = np;
    e = ne;
  }
  const int hi = std::max(p, e), lo = std::min(p, e);
  EXPECT_GE(hi, 11);
  EXPECT_TRUE(hi - lo >= 2 && (lo < 10 ? hi == 11 : hi - lo == 2)) << p << "-" << e;
  EXPECT_EQ(reason, p > e ? "nextLevel" : "gameOver");

  const auto setups = of(trace, "setup");
  ASSERT_EQ(setups.size(),
            points.size());  // the first serve, then one after every rally but the last
  for (const auto& s : setups) {
    const int sp = static_cast<int>(s.num("player")), se = static_cast<int>(s.num("enemy"));
    EXPECT_EQ(s.str("server"), serverAfter(sp, se)) << s.text;
  }

  int playerHits = 0, enemyHits = 0, enemySpin = 0;
  for (const auto& h : of(trace, "hit")) {
    (h.str("by") == "player" ? playerHits : enemyHits)++;
    if (h.str("by") == "enemy" && h.flag("spin")) ++enemySpin;
  }
  EXPECT_GT(playerHits, 10);
  EXPECT_GT(enemyHits, 10);
  EXPECT_GT(enemySpin, 0) << "long rallies fill the opponent's meter and it plays spin";
}

TEST_F(AutoplayTest, AtNoviceTheBotWinsSomeMatchesAndLosesSome) {
  int won = 0, lost = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    const auto end = of(play("SCENE_CLASSIC_EN", seed), "end");
    ASSERT_EQ(end.size(), 1u);
    const std::string reason = end[0].str("reason");
    if (reason == "nextLevel") ++won;
    if (reason == "gameOver") ++lost;
  }
  EXPECT_EQ(won + lost, 20);
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
}

TEST_F(AutoplayTest, ChallengeRunGoesPastElevenAndEndsAtThePlayersFirstLostRally) {
  const auto trace = play("SCENE_CHALLENGE_EN", 1);
  // Every point the run scores is the player's; the first rally the player loses ends it.
  const auto points = of(trace, "point");
  ASSERT_FALSE(points.empty());
  for (size_t i = 0; i + 1 < points.size(); ++i) EXPECT_EQ(points[i].str("to"), "player");
  EXPECT_EQ(points.back().str("to"), "none");
  EXPECT_GT(points.back().num("player"), 11);
  EXPECT_EQ(points.back().num("enemy"), 0);
  const std::string reason = of(trace, "end").at(0).str("reason");
  EXPECT_TRUE(reason == "revive" || reason == "gameOver") << reason;
}

}  // namespace
}  // namespace tt
