// Tests of the match controller: serve order, banners and game points, the end of a game, the
// challenge run's revive and continue, the best score, the floor, and the unlock after a win.
#include "match/GameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/MatchTestScene.h"
#include "platform/HostServices.h"
#include "platform/Preferences.h"

namespace tt {
namespace {

using State = GameState::State;

long countOf(const MsgPanelCtrl::Shown& shown, const char* what) { return shown.count(what); }

// The server of the next rally as the game's rules state it, independent of the counting the
// controller does: pairs of serves while a score is below 10, single serves from 10-10 on.
bool playerServesAt(int p, int e) {
  const int n = p + e;
  if (p < 10 || e < 10) return (n / 2) % 2 == 0;
  return n % 2 == 0;
}

bool isGamePoint(int p, int e) {
  if (p >= 10 && e >= 10) return p - e == 1 || e - p == 1;
  return (p >= 10 && e <= 9) || (p <= 9 && e >= 10);
}

class GameControllerTest : public test::MatchTest {
 protected:
  struct Setup {
    int player, enemy;
    bool playerServes;
    bool changeBanner;  // a change-of-service banner came with this set-up
    bool gamePoint;     // the game-point banner followed it
  };

  // Plays one rally to its end and reads what the next set-up did, waiting long enough for a
  // game-point banner to show.
  Setup rally(bool playerWins) {
    const long changesBefore = countOf(msg().shown, "showChangeService");
    const long pointsBefore = countOf(msg().shown, "showGamePoint");
    trace_.clear();
    winRally(playerWins);
    step(16);  // 0.25 s
    const auto setups = trace_.of("setup");
    EXPECT_EQ(setups.size(), 1u);
    Setup s{gc().playerScore, gc().enemyScore, gc().player_order,
            countOf(msg().shown, "showChangeService") > changesBefore,
            countOf(msg().shown, "showGamePoint") > pointsBefore};
    if (!setups.empty()) {
      EXPECT_EQ(setups[0].str("server"), s.playerServes ? "player" : "enemy");
      EXPECT_EQ(setups[0].num("player"), s.player);
      EXPECT_EQ(setups[0].num("enemy"), s.enemy);
    }
    EXPECT_NE(gc().player_order, gc().enemy_order) << "exactly one side serves";
    return s;
  }

  // Plays a sequence of rallies ("P" the player wins, "E" the opponent), checking every set-up
  // against the rules.
  void play(const std::string& winners) {
    bool lastServer = gc().player_order;
    for (char w : winners) {
      const Setup s = rally(w == 'P');
      SCOPED_TRACE(std::to_string(s.player) + "-" + std::to_string(s.enemy));
      EXPECT_EQ(s.playerServes, playerServesAt(s.player, s.enemy));
      EXPECT_EQ(s.changeBanner, s.playerServes != lastServer);
      EXPECT_EQ(s.gamePoint, isGamePoint(s.player, s.enemy));
      lastServer = s.playerServes;
    }
  }
};

TEST_F(GameControllerTest, FirstFrameSetsUpTheMatchWithThePlayerServing) {
  start();
  const auto setups = trace_.of("setup");
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].str("server"), "player");
  EXPECT_EQ(setups[0].num("player"), 0);
  EXPECT_EQ(setups[0].num("enemy"), 0);
  const auto states = trace_.of("state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().str("state"), "inGame");

  EXPECT_EQ(gc().init_count, 1);
  EXPECT_TRUE(gc().reviveOnce);
  EXPECT_EQ(panel().playerScoreShown, 0);
  EXPECT_EQ(panel().enemyScoreShown, 0);
  EXPECT_EQ(countOf(msg().shown, "showGameStart"), 1);

  // The ball waits at the player's serve point; everything that follows it is running.
  EXPECT_NEAR(glm::distance(ball().transform().position(), test::kPlayerServePoint), 0, 0.05f);
  EXPECT_TRUE(EnemyController::instance->flag_CanWork);
  EXPECT_TRUE(PlayerMoveController::instance->flag_CanWork);
  EXPECT_TRUE(PlayerPosChangeController::instance->flag_CanWork);
  EXPECT_TRUE(CameraController::instance->flag_CanWork);
  EXPECT_TRUE(ShadowFollowBall::instance->flag_CanWork);

  // Paddles and camera at their home placements.
  const engine::Vec3 paddle = gc().player_obj->localPosition();
  EXPECT_NEAR(glm::distance(paddle, engine::Vec3(0, 1.55f, -0.74f)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(gc().enemy_obj->localPosition(), engine::Vec3(0, 1.55f, 2)), 0, 1e-5f);
  const engine::Vec3 cam = engine::Camera::main()->transform().localPosition();
  EXPECT_NEAR(glm::distance(cam, engine::Vec3(0, 2.65f, -2.55f)), 0, 1e-5f);
  // Euler (350, 180, 180): the blade faces back towards the player, tilted 10 degrees.
  const engine::Vec3 fwd = gc().player_obj->forward();
  EXPECT_LT(fwd.z, -0.9f);
}

TEST_F(GameControllerTest, AlternatingPointsFollowTheServeOrderToTwelveTen) {
  start();
  // The game's own example, points won alternately from the player's first point on.
  const struct {
    bool playerWins;
    Setup expect;
  } kRallies[] = {
      {true, {1, 0, true, false, false}},  {false, {1, 1, false, true, false}},
      {true, {2, 1, false, false, false}}, {false, {2, 2, true, true, false}},
      {true, {3, 2, true, false, false}},  {false, {3, 3, false, true, false}},
      {true, {4, 3, false, false, false}}, {false, {4, 4, true, true, false}},
      {true, {5, 4, true, false, false}},  {false, {5, 5, false, true, false}},
      {true, {6, 5, false, false, false}}, {false, {6, 6, true, true, false}},
      {true, {7, 6, true, false, false}},  {false, {7, 7, false, true, false}},
      {true, {8, 7, false, false, false}}, {false, {8, 8, true, true, false}},
      {true, {9, 8, true, false, false}},  {false, {9, 9, false, true, false}},
      {true, {10, 9, false, false, true}}, {false, {10, 10, true, true, false}},
      {true, {11, 10, false, true, true}},
  };
  for (const auto& r : kRallies) {
    const Setup s = rally(r.playerWins);
    SCOPED_TRACE(std::to_string(s.player) + "-" + std::to_string(s.enemy));
    EXPECT_EQ(s.player, r.expect.player);
    EXPECT_EQ(s.enemy, r.expect.enemy);
    EXPECT_EQ(s.playerServes, r.expect.playerServes);
    EXPECT_EQ(s.changeBanner, r.expect.changeBanner);
    EXPECT_EQ(s.gamePoint, r.expect.gamePoint);
  }
  // 12-10 wins the game: no further serve.
  trace_.clear();
  winRally(true);
  EXPECT_EQ(GameState::state, State::nextLevel);
  EXPECT_TRUE(trace_.of("setup").empty());
}

TEST_F(GameControllerTest, SequencesToEveryKindOfEndFollowTheRules) {
  const struct {
    const char* winners;  // all but the last rally
    bool lastToPlayer;
    State end;
  } kGames[] = {
      {"PEPEPEPEPEPEPEPEPE"
       "P",
       true, State::nextLevel},  // 11-9
      {"PEPEPEPEPEPEPEPEPE"
       "E",
       false, State::gameOver},  // 9-11
      {"PEPEPEPEPEPEPEPEPEPE"
       "E",
       false, State::gameOver},  // 10-12 after 10-10, 10-11
      {"PEPEPEPEPEPEPEPEPEPE"
       "PEPEPEP",
       true, State::nextLevel},                // 15-13
      {"PPPPPPPPPP", true, State::nextLevel},  // 11-0
      {"EEEEEEEEEE", false, State::gameOver},  // 0-11
  };
  for (const auto& g : kGames) {
    SCOPED_TRACE(g.winners);
    start();
    play(g.winners);
    EXPECT_EQ(GameState::state, State::inGame);
    trace_.clear();
    winRally(g.lastToPlayer);
    EXPECT_EQ(GameState::state, g.end);
    EXPECT_TRUE(trace_.of("setup").empty()) << "no serve after the last point";
    const auto points = trace_.of("point");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].str("to"), g.lastToPlayer ? "player" : "enemy");
  }
}

TEST_F(GameControllerTest, GamePointBannerComesAFifthOfASecondAfterThePlacement) {
  start();
  play("PEPEPEPEPEPEPEPEPEPE");  // 10-10
  ASSERT_EQ(gc().playerScore, 10);
  ASSERT_EQ(gc().enemyScore, 10);
  trace_.clear();
  winRally(true);  // 11-10: a change of service and a game point
  const auto setup = trace_.of("setup");
  ASSERT_EQ(setup.size(), 1u);
  auto banners = trace_.of("banner");
  ASSERT_EQ(banners.size(), 1u) << "the game point waits";
  EXPECT_EQ(banners[0].str("name"), "showChangeService");
  step(16);
  banners = trace_.of("banner");
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[1].str("name"), "showGamePoint");
  const double delay = banners[1].num("t") - setup[0].num("t");
  EXPECT_GE(delay, 0.2 - 1e-4);
  EXPECT_LE(delay, 0.2 + kFrame + 1e-4);
}

TEST_F(GameControllerTest, TenTenIsNoGamePointButElevenTenAndTenElevenAre) {
  const struct {
    int p, e;
    bool gamePoint;
  } kCases[] = {{10, 10, false}, {11, 10, true}, {10, 11, true}, {12, 12, false},
                {10, 9, true},   {9, 10, true},  {9, 9, false},  {0, 10, true}};
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.p) + "-" + std::to_string(c.e));
    const long before = countOf(msg().shown, "showGamePoint");
    gc().playerScore = c.p;
    gc().enemyScore = c.e;
    gc().Init_Ball(gc().Init_point_player);
    step(16);
    EXPECT_EQ(countOf(msg().shown, "showGamePoint") > before, c.gamePoint);
  }
}

TEST_F(GameControllerTest, WhetherInitBallEndsAGameOnlyAtElevenWithALeadOfTwo) {
  const struct {
    int p, e;
    State classic;
  } kCases[] = {
      {11, 9, State::nextLevel},  {9, 11, State::gameOver},  {12, 10, State::nextLevel},
      {10, 12, State::gameOver},  {11, 0, State::nextLevel}, {0, 11, State::gameOver},
      {13, 11, State::nextLevel}, {11, 13, State::gameOver}, {10, 10, State::inGame},
      {11, 10, State::inGame},    {10, 11, State::inGame},   {10, 9, State::inGame},
      {9, 10, State::inGame},     {12, 11, State::inGame},   {5, 5, State::inGame},
  };
  start();
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.p) + "-" + std::to_string(c.e));
    GameState::set(State::inGame);
    gc().playerScore = c.p;
    gc().enemyScore = c.e;
    gc().init_count = 1;
    trace_.clear();
    gc().whetherInitBall();
    EXPECT_EQ(GameState::state, c.classic);
    EXPECT_EQ(trace_.of("setup").size(), c.classic == State::inGame ? 1u : 0u);
  }
}

TEST_F(GameControllerTest, ChallengeScoresNeverEndTheRunByThemselves) {
  start(test::kChallengeScene);
  for (int p : {9, 10, 11, 12, 13, 30, 51}) {
    SCOPED_TRACE(p);
    gc().playerScore = p;
    trace_.clear();
    gc().whetherInitBall();
    EXPECT_EQ(GameState::state, State::inGame);
    const auto setups = trace_.of("setup");
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].num("player"), p);
  }
}

TEST_F(GameControllerTest, ChallengeRunAtTwelveThatWinsARallyGoesOn) {
  start(test::kChallengeScene);
  gc().playerScore = 12;
  trace_.clear();
  winRally(true);
  EXPECT_EQ(gc().playerScore, 13);
  EXPECT_EQ(GameState::state, State::inGame);
  ASSERT_EQ(trace_.of("setup").size(), 1u);
  EXPECT_TRUE(BallController::Is_MoveUpDown) << "the next serve hovers";
  step(2);
  EXPECT_EQ(GameState::state, State::inGame);
  EXPECT_FALSE(ui().overPanel->gameObject().activeSelf());
  EXPECT_FALSE(ui().revivePanel->gameObject().activeSelf());
}

TEST_F(GameControllerTest, ChallengeLossOffersTheReviveFromFiveOnce) {
  const struct {
    int score;
    bool reviveUnused;
    State end;
  } kCases[] = {
      {4, true, State::gameOver}, {5, true, State::revive},   {5, false, State::gameOver},
      {12, true, State::revive},  {0, true, State::gameOver}, {20, false, State::gameOver},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.score) + (c.reviveUnused ? " unused" : " used"));
    start(test::kChallengeScene);
    gc().playerScore = c.score;
    gc().reviveOnce = c.reviveUnused;
    const float paddleY = gc().player_obj->localPosition().y;
    trace_.clear();
    winRally(false);
    EXPECT_EQ(GameState::state, c.end);
    EXPECT_EQ(gc().playerScore, c.score) << "a lost rally scores nothing";
    EXPECT_EQ(trace_.of("point").at(0).str("to"), "none");
    // The next serve is still placed; the panels take the paddles and ball away next frame.
    EXPECT_EQ(trace_.of("setup").size(), 1u);
    step();
    EXPECT_EQ(GameState::state, State::empty);
    if (c.end == State::revive) {
      EXPECT_TRUE(ui().revivePanel->gameObject().activeSelf());
      EXPECT_FALSE(ui().overPanel->gameObject().activeSelf());
      EXPECT_NEAR(gc().player_obj->localPosition().y, paddleY - 3000, 1e-2f);
      EXPECT_LT(ball().transform().position().y, -2990);
    } else {
      EXPECT_TRUE(ui().overPanel->gameObject().activeSelf());
      EXPECT_FALSE(ui().revivePanel->gameObject().activeSelf());
      EXPECT_NEAR(gc().player_obj->localPosition().y, paddleY + 3000, 1e-2f);
    }
  }
}

TEST_F(GameControllerTest, ContinueAfterReviveKeepsTheScoreAndEndsAtTheNextLoss) {
  start(test::kChallengeScene);
  gc().playerScore = 7;
  winRally(false);
  step();
  ASSERT_EQ(GameState::state, State::empty);
  ASSERT_TRUE(ui().revivePanel->gameObject().activeSelf());

  trace_.clear();
  gc().ctnGame();
  EXPECT_EQ(GameState::state, State::inGame);
  EXPECT_FALSE(gc().reviveOnce);
  EXPECT_FALSE(ui().revivePanel->gameObject().activeSelf());
  EXPECT_EQ(ShowPanel::CurrentPanel, ShowPanel::Panel::GamePanel);
  EXPECT_EQ(msg().shown.back(), "showGameContinue");
  EXPECT_EQ(gc().playerScore, 7);
  EXPECT_TRUE(gc().player_order);
  EXPECT_FALSE(gc().enemy_order);
  EXPECT_EQ(gc().init_count, 1) << "counted again from 0 by this serve";
  const auto setups = trace_.of("setup");
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].str("server"), "player");
  EXPECT_NEAR(glm::distance(gc().player_obj->localPosition(), engine::Vec3(0, 1.55f, -0.74f)), 0,
              1e-3f);
  EXPECT_NEAR(gc().enemy_obj->localPosition().y, 1.55f, 1e-3f);
  EXPECT_NEAR(glm::distance(ball().transform().position(), test::kPlayerServePoint), 0, 1e-3f);

  step();
  winRally(true);  // 8: the run goes on
  EXPECT_EQ(GameState::state, State::inGame);
  winRally(false);  // the revive is used up
  EXPECT_EQ(GameState::state, State::gameOver);
  step();
  EXPECT_TRUE(ui().overPanel->gameObject().activeSelf());
}

TEST_F(GameControllerTest, BestScoreNeverDecreases) {
  const struct {
    int stored;  // -1: none yet
    int scoreBefore;
    int expectedBest;
  } kCases[] = {{-1, 0, 1}, {10, 3, 10}, {5, 4, 5}, {5, 5, 6}, {0, 40, 41}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    start(test::kChallengeScene);
    if (c.stored >= 0) engine::prefs().setInt("BEST", c.stored);
    gc().playerScore = c.scoreBefore;
    gc().addBestScore();
    EXPECT_EQ(gc().playerScore, c.scoreBefore + 1);
    EXPECT_EQ(panel().currentScoreShown, c.scoreBefore + 1);
    EXPECT_EQ(engine::prefs().getInt("BEST", -7), c.expectedBest);
    EXPECT_EQ(panel().bestShown, c.expectedBest);
  }
}

TEST_F(GameControllerTest, ChallengeStartShowsTheStoredBest) {
  engine_.preferences().setInt("BEST", 17);
  start(test::kChallengeScene);
  EXPECT_EQ(panel().bestShown, 17);
}

TEST_F(GameControllerTest, FloorMaterialFollowsTheOpponent) {
  start();
  engine::MeshRenderer* floor = gc().diban_Obj;
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->sharedMaterial(), gc().color[0]) << "opponent 1 at the scene's start";
  const struct {
    int opponent;
    size_t material;
  } kCases[] = {{1, 0}, {2, 1}, {5, 4}, {9, 8}, {10, 9}, {0, 9}, {11, 9}, {-3, 9}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.opponent);
    GameData::oppCountry = c.opponent;
    gc().resetFloorAndTabelMat();
    ASSERT_EQ(floor->sharedMaterials.size(), 1u);
    EXPECT_EQ(floor->sharedMaterial(), gc().color[c.material]);
    EXPECT_EQ(floor->sharedMaterial()->name, "Floor" + std::to_string(c.material));
  }
}

TEST_F(GameControllerTest, WinUnlocksTheNextOpponentAndOpensThePassPanelInTime) {
  enum class Banner { none, next, all };
  const struct {
    int level;
    int opponent;
    bool successorLocked;
    Banner banner;
    int usageEvent;    // 0: none
    int framesToPass;  // frames of 1/8 s in nextLevel before the pass panel
  } kCases[] = {
      {0, 1, true, Banner::next, 2, 8},  {1, 5, true, Banner::next, 6, 8},
      {2, 8, true, Banner::next, 9, 8},  {0, 9, true, Banner::all, 10, 8},
      {2, 3, false, Banner::none, 4, 4}, {1, 9, false, Banner::none, 10, 4},
      {0, 10, true, Banner::none, 0, 1}, {2, 10, false, Banner::none, 0, 1},
      {3, 2, true, Banner::none, 0, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " opponent " + std::to_string(c.opponent));
    GameData::gameLevel = c.level;
    GameData::oppCountry = c.opponent;
    start();
    // Store and memory agree on the successor's lock; every other lock stays as it is.
    static const char* kPrefix[] = {"DeduViro_lockNovice", "DeduViro_lockIntermediate",
                                    "DeduViro_lockHard"};
    std::array<bool, 9>* locks[] = {&GameData::locksNovice, &GameData::locksIntermediate,
                                    &GameData::locksHard};
    const size_t flag = static_cast<size_t>(std::clamp(c.opponent - 1, 0, 8));
    if (c.level <= 2) {
      for (size_t i = 0; i < 9; ++i) {
        const bool locked = i == flag ? c.successorLocked : true;
        engine::prefs().setInt(std::string(kPrefix[c.level]) + char('0' + i), locked ? 0 : 1);
        (*locks[c.level])[i] = locked;
      }
    }
    const float paddleY = gc().player_obj->localPosition().y;
    gc().playerScore = 10;
    gc().enemyScore = 5;
    trace_.clear();
    winRally(true);
    ASSERT_EQ(GameState::state, State::nextLevel);

    int frames = 0;
    while (frames < 20 && !ui().passPanel->gameObject().activeSelf()) {
      step(1, 0.125f);
      ++frames;
      if (!ui().passPanel->gameObject().activeSelf()) {
        EXPECT_EQ(GameState::state, State::nextLevel);
      }
    }
    EXPECT_EQ(frames, c.framesToPass);
    EXPECT_EQ(GameState::state, State::empty);
    EXPECT_NEAR(gc().player_obj->localPosition().y, paddleY + 3000, 1e-2f);

    EXPECT_EQ(countOf(msg().shown, "showUnLockNext"), c.banner == Banner::next ? 1 : 0);
    EXPECT_EQ(countOf(msg().shown, "showUnLockAll"), c.banner == Banner::all ? 1 : 0);
    if (c.level <= 2 && c.opponent <= 9) {
      EXPECT_FALSE((*locks[c.level])[flag]) << "the successor is open";
      EXPECT_EQ(engine::prefs().getInt(std::string(kPrefix[c.level]) + char('0' + flag), 0), 1);
    }
    std::vector<int> events;
    for (const auto& l : trace_.of("ad"))
      if (l.str("call") == "logEvent") events.push_back(static_cast<int>(l.num("event")));
    const std::vector<int> expectedEvents =
        c.usageEvent ? std::vector<int>{c.usageEvent} : std::vector<int>{};
    EXPECT_EQ(events, expectedEvents);
    const auto sounds = trace_.of("sound");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const test::TraceLine& l) {
      return l.str("name") == "applauseBig";
    }));
  }
}

TEST_F(GameControllerTest, LostClassicMatchOpensTheOverPanelOnce) {
  start();
  const float paddleY = gc().enemy_obj->localPosition().y;
  gc().playerScore = 3;
  gc().enemyScore = 10;
  winRally(false);
  ASSERT_EQ(GameState::state, State::gameOver);
  // Everything that follows the ball has stopped, and the ball is parked.
  EXPECT_FALSE(EnemyController::instance->flag_CanWork);
  EXPECT_FALSE(PlayerMoveController::instance->flag_CanWork);
  EXPECT_FALSE(CameraController::instance->flag_CanWork);
  EXPECT_FALSE(ShadowFollowBall::instance->flag_CanWork);
  EXPECT_NEAR(glm::length(ball().transform().position()), 0, 1e-5f);
  trace_.clear();
  step(3);
  EXPECT_EQ(GameState::state, State::empty);
  EXPECT_TRUE(ui().overPanel->gameObject().activeSelf());
  EXPECT_NEAR(gc().enemy_obj->localPosition().y, paddleY + 3000, 1e-2f);
  const auto panels = trace_.of("panel");
  EXPECT_EQ(panels.size(), 1u);
}

TEST_F(GameControllerTest, ChallengeOpponentPlaysSpinOnlyAboveFifty) {
  start(test::kChallengeScene);
  ui().isEnemySpin = true;
  for (int score : {0, 50, 51, 80}) {
    gc().playerScore = score;
    EXPECT_EQ(gc().changeEnemySpinState(), score > 50) << score;
    EXPECT_FALSE(gc().Enemy_SpinMode_On);
  }
}

TEST_F(GameControllerTest, ClassicOpponentNeedsAThirdFullMeterForSpin) {
  start();
  ui().isEnemySpin = false;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(gc().changeEnemySpinState());
  EXPECT_FALSE(gc().Enemy_SpinMode_On);
  // With the meter allowing it, spin comes now and then, never always.
  ui().isEnemySpin = true;
  int spins = 0;
  for (int i = 0; i < 400; ++i) {
    gc().Enemy_SpinMode_On = false;
    if (gc().changeEnemySpinState()) {
      ++spins;
      EXPECT_TRUE(gc().Enemy_SpinMode_On);
    }
  }
  EXPECT_GT(spins, 20);
  EXPECT_LT(spins, 120);
}

// A touch script: one event a frame.
class DoubleTapTest : public test::MatchTest {
 protected:
  // The player's meter a third full or more, so the detector runs.
  void fillMeter(bool full) {
    panel().playerSpinValue = full ? 1.0f : 0.0f;
    ui().isPlayerSpin = full;
  }
  void tap() {
    engine_.input().push({engine::InputEvent::Type::TouchDown, {100, 100}});
    step();
    engine_.input().push({engine::InputEvent::Type::TouchUp, {100, 100}});
    step();
  }
};

TEST_F(DoubleTapTest, TwoQuickTapsArmTheSpinShot) {
  start();
  fillMeter(true);
  tap();
  EXPECT_FALSE(gc().Player_SpinMode_On);
  tap();
  EXPECT_TRUE(gc().Player_SpinMode_On);
  EXPECT_TRUE(panel().playerSpinFlagOn);
}

TEST_F(DoubleTapTest, ASlowSecondTapStartsANewPair) {
  start();
  fillMeter(true);
  tap();
  step(20);  // about 0.31 s
  tap();     // too late: the pair is abandoned
  EXPECT_FALSE(gc().Player_SpinMode_On);
  tap();  // the first of a new pair
  EXPECT_FALSE(gc().Player_SpinMode_On);
  tap();
  EXPECT_TRUE(gc().Player_SpinMode_On);
}

TEST_F(DoubleTapTest, AFingerStillDownOrCancelledDoesNotCountAgain) {
  start();
  fillMeter(true);
  engine_.input().push({engine::InputEvent::Type::TouchDown, {100, 100}});
  step();
  engine_.input().push({engine::InputEvent::Type::TouchCancel, {100, 100}});
  step();
  engine_.input().push({engine::InputEvent::Type::TouchDown, {100, 100}});
  step();
  EXPECT_FALSE(gc().Player_SpinMode_On) << "a cancelled touch does not re-arm";
  EXPECT_EQ(gc().Touch_cishu, 1);
}

TEST_F(DoubleTapTest, ChallengeDoubleTapFlashesButArmsNothing) {
  start(test::kChallengeScene);
  fillMeter(true);
  tap();
  tap();
  EXPECT_FALSE(gc().Player_SpinMode_On);
  EXPECT_TRUE(panel().playerSpinFlagOn);
}

TEST_F(DoubleTapTest, WithoutAThirdFullMeterTapsAreNotCounted) {
  start();
  fillMeter(false);
  tap();
  tap();
  EXPECT_FALSE(gc().Player_SpinMode_On);
  EXPECT_EQ(gc().Touch_cishu, 0);
}

TEST_F(GameControllerTest, CreationRestoresTimeAndAimsAtTwoHundredFrames) {
  engine_.time().setTimeScale(0);  // as a paused match left it
  engine_.time().setTargetFrameRate(30);
  engine_.input().multiTouchEnabled = true;
  start();
  EXPECT_EQ(engine_.time().timeScale(), 1.0f);
  EXPECT_EQ(engine_.time().targetFrameRate(), 200);
  EXPECT_FALSE(engine_.input().multiTouchEnabled);
}

TEST_F(GameControllerTest, NarrowScreenHidesTheBannerAdvertInTheChallenge) {
  const struct {
    const char* scene;
    int width;
    bool hides;
  } kCases[] = {{test::kChallengeScene, 499, true},
                {test::kChallengeScene, 500, false},
                {test::kClassicScene, 320, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width));
    device().width_ = c.width;
    trace_.clear();
    start(c.scene);
    // The panel manager hides the banner whenever it is enabled; the narrow challenge hides it
    // once more.
    int hides = 0;
    for (const auto& l : trace_.of("ad")) hides += l.str("call") == "hideBanner";
    EXPECT_EQ(hides, c.hides ? 2 : 1);
  }
}

TEST_F(GameControllerTest, DestroyedControllerReadsEmpty) {
  start();
  ASSERT_TRUE(GameController::instance);
  engine_.world().destroy(gc().gameObject());
  step();
  EXPECT_FALSE(GameController::instance);
}

TEST(MsgPanelShown, CountsEveryBannerAndKeepsTheLatestInOrderPastItsRing) {
  using Banner = MsgPanelCtrl::Banner;
  MsgPanelCtrl::Shown shown;
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(shown.back(), "");
  EXPECT_EQ(shown.count("showGamePoint"), 0);
  constexpr size_t kBanners = 3 * MsgPanelCtrl::Shown::kRecent + 5;
  for (size_t i = 0; i < kBanners; ++i)
    shown.add(i % 3 == 2 ? Banner::GamePoint : Banner::ChangeService);
  shown.add(Banner::GameContinue);
  EXPECT_EQ(shown.size(), kBanners + 1);
  EXPECT_EQ(countOf(shown, "showChangeService"), long(kBanners - kBanners / 3));
  EXPECT_EQ(countOf(shown, "showGamePoint"), long(kBanners / 3));
  EXPECT_EQ(countOf(shown, "showGameContinue"), 1);
  EXPECT_EQ(countOf(shown, "showGameStart"), 0);
  EXPECT_EQ(countOf(shown, "noSuchBanner"), 0);
  EXPECT_EQ(shown.back(), "showGameContinue");
  for (size_t age = 1; age < MsgPanelCtrl::Shown::kRecent; ++age) {
    const size_t i = kBanners - age;  // the index it was added at
    EXPECT_EQ(shown.recent(age), i % 3 == 2 ? "showGamePoint" : "showChangeService") << age;
  }
  EXPECT_EQ(shown.recent(MsgPanelCtrl::Shown::kRecent), "");  // beyond what is kept
}

}  // namespace
}  // namespace tt
