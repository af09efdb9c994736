// Whole matches and challenge runs played by the bot through the real executable, checked from
// their traces: legal scores, the serve order, returns by both sides, spin, how runs end, and
// what the bot's skill is worth against each difficulty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "platform/SqlitePreferences.h"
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

  // A preferences file whose classic matches are played at `level` against `opponent`, written
  // with the game's own store.
  std::string prefsFor(int level, int opponent) {
    const std::string path =
        (dir_ / ("prefs-" + std::to_string(level) + "-" + std::to_string(opponent) + ".sqlite3"))
            .string();
    std::string error;
    auto store = engine::SqlitePreferences::open(path, error);
    EXPECT_TRUE(store) << error;
    if (store) {
      store->setInt(GameData::key_gameLevel, level);
      store->setInt(GameData::key_oppCountry, opponent);
    }
    return path;
  }

  // Plays a scene with the bot until the match or run is decided (or `frames` have passed);
  // returns the trace.
  std::vector<test::TraceLine> play(const char* scene, int seed, const std::string& skill,
                                    const std::string& prefs, int frames = 200000) {
    const std::string trace = (dir_ / ("t" + std::to_string(runs_++) + ".jsonl")).string();
    const test::GameRun r =
        test::runGame({"--headless", "--scene", scene, "--autoplay=" + skill, "--seed",
                       std::to_string(seed), "--until-match-end", "--frames",
                       std::to_string(frames), "--prefs", prefs, "--trace", trace});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<test::TraceLine> lines;
    for (auto& l : test::readLines(trace)) lines.push_back({l});
    return lines;
  }
  std::vector<test::TraceLine> play(const char* scene, int seed, const std::string& skill) {
    return play(scene, seed, skill, (dir_ / "prefs.sqlite3").string());
  }
  static std::vector<test::TraceLine> of(const std::vector<test::TraceLine>& t, const char* ev) {
    std::vector<test::TraceLine> out;
    for (const auto& l : t)
      if (l.ev() == ev) out.push_back(l);
    return out;
  }
  // How a classic match ended: who won and the final score.
  struct Result {
    bool won = false;
    int player = 0, enemy = 0;
  };
  static Result resultOf(const std::vector<test::TraceLine>& t) {
    Result r;
    const auto end = of(t, "end");
    EXPECT_EQ(end.size(), 1u);
    if (!end.empty()) r.won = end[0].str("reason") == "nextLevel";
    const auto points = of(t, "point");
    if (!points.empty()) {
      r.player = static_cast<int>(points.back().num("player"));
      r.enemy = static_cast<int>(points.back().num("enemy"));
    }
    return r;
  }
  fs::path dir_;
  std::atomic<int> runs_{0};
};

// The server of the next rally after n rallies: pairs while a score is below 10, then single.
std::string serverAfter(int p, int e) {
  const int n = p + e;
  const bool player = (p >= 10 && e >= 10) ? n % 2 == 0 : (n / 2) % 2 == 0;
  return player ? "player" : "enemy";
}

TEST_F(AutoplayTest, ClassicMatchPlaysToALegalEndWithTheServeOrderKept) {
  // A weak player's rallies run long enough for the opponent's spin meter to fill.
  const auto trace = play("SCENE_CLASSIC_EN", 3, "0.3");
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

// Skill is worth something: against the Novice the clumsiest bot loses most matches, though not
// every point.
TEST_F(AutoplayTest, AtNoviceTheWeakestBotLosesMostMatches) {
  std::vector<std::future<std::vector<test::TraceLine>>> runs;
  for (int seed = 1; seed <= 6; ++seed)
    runs.push_back(std::async(std::launch::async,
                              [this, seed] { return play("SCENE_CLASSIC_EN", seed, "0"); }));
  int wins = 0, points = 0;
  for (auto& run : runs) {
    const Result r = resultOf(run.get());
    wins += r.won ? 1 : 0;
    points += r.player;
  }
  EXPECT_LE(wins, 2);
  EXPECT_GE(points, 18) << "the weakest bot still takes points";
}

// At full skill the bot wins classic matches at the harder levels: it meets every ball, and
// angles its returns and serves past where the opponent's paddle can get in time.
TEST_F(AutoplayTest, AtFullSkillTheBotWinsAtIntermediateAndHard) {
  const struct { int level, opponent, seed; } kCases[] = {{1, 3, 1}, {2, 1, 2}, {2, 10, 3}};
  std::vector<std::future<std::vector<test::TraceLine>>> runs;
  for (const auto& c : kCases) {
    const std::string prefs = prefsFor(c.level, c.opponent);
    runs.push_back(std::async(std::launch::async, [this, c, prefs] {
      return play("SCENE_CLASSIC_EN", c.seed, "1", prefs);
    }));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const Result r = resultOf(runs[i].get());
    EXPECT_TRUE(r.won) << "level " << kCases[i].level << " opponent " << kCases[i].opponent << ": "
                       << r.player << "-" << r.enemy;
    EXPECT_EQ(r.player, 11) << "level " << kCases[i].level << " opponent " << kCases[i].opponent;
  }
}

TEST_F(AutoplayTest, ChallengeRunGoesPastElevenAndEndsAtThePlayersFirstLostRally) {
  const auto trace = play("SCENE_CHALLENGE_EN", 1, "0.8");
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

// The challenge's opponent reaches everything, so the run lasts as long as the player makes no
// mistake: at full skill that is past a hundred.
TEST_F(AutoplayTest, AtFullSkillAChallengeRunGoesPastAHundred) {
  const auto trace = play("SCENE_CHALLENGE_EN", 1, "1", (dir_ / "prefs.sqlite3").string(), 9000);
  // Every bounce on the opponent's half counts one.
  int count = 0;
  for (const auto& b : of(trace, "bounce"))
    if (b.str("half") == "enemy") ++count;
  EXPECT_GT(count, 100);
}

}  // namespace
}  // namespace tt
