// Benchmarks of the whole game, headless and played by the bot: a full classic match, the heap
// allocations of a rally frame, and where a rally frame's time goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/AutoplayBot.h"
#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "platform/BulletMemory.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/NullRenderer.h"
#include "scenes/Scenes.h"

namespace {

constexpr float kBotSkill = 0.8f;  // the executable's --autoplay default
constexpr long kFrameCap = 100000;

using tt::GameState;

// The classic scene at Novice, set up as the executable does it, with the bot on the player's
// side. Trace output stays off: no file and no line sink.
class ClassicMatch {
 public:
  // record: whether the null renderer records each frame's draws, as the executable's does.
  explicit ClassicMatch(uint32_t seed, bool record = true)
      : loaded_(load(engine_, seed, record)), front_(engine_), bot_(engine_, kBotSkill, seed) {}

  bool loaded() const { return loaded_; }
  engine::Engine& engine() { return engine_; }

  // One frame: the bot's input, then the frame. False when the game asked to quit.
  bool frame() {
    if (inRally()) ++rallyFrames_;
    bot_.beforeFrame();
    running_ = front_.step(1);
    if (GameState::state == GameState::State::inGame) started_ = true;
    return running_;
  }
  // The same, with the bot's part timed apart (seconds).
  bool frame(double& botSeconds) {
    if (inRally()) ++rallyFrames_;
    const auto start = std::chrono::steady_clock::now();
    bot_.beforeFrame();
    botSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    running_ = front_.step(1);
    if (GameState::state == GameState::State::inGame) started_ = true;
    return running_;
  }
  bool running() const { return running_; }
  // Rally frames played so far (frames that began with a served ball in flight).
  long rallyFrames() const { return rallyFrames_; }

  // Decided: the match has started and its state is now one of the ends.
  bool decided() const {
    const GameState::State s = GameState::state;
    return started_ && (s == GameState::State::nextLevel || s == GameState::State::gameOver ||
                        s == GameState::State::empty);
  }

  // A rally under way: a served ball in flight.
  bool inRally() const {
    return started_ && GameState::state == GameState::State::inGame &&
           !tt::BallController::Is_MoveUpDown;
  }

 private:
  static bool load(engine::Engine& e, uint32_t seed, bool record) {
    tt::scenes::registerAll(e.scenes());
    auto device = std::make_unique<engine::FixedDevice>();
    device->language_ = "en";
    e.setDevice(std::move(device));
    e.setRenderer(std::make_unique<engine::headless::NullRenderer>(record));
    e.random().setSeed(static_cast<int32_t>(seed));
    e.setClock(std::make_unique<engine::headless::FrameClock>(
        e.time(), engine::headless::startTicksForSeed(seed)));
    tt::GameData::gameLevel = 0;
    tt::GameData::oppCountry = 1;
    tt::GameData::soundOn = true;
    return e.scenes().loadSceneNow("SCENE_CLASSIC_EN");
  }

  engine::Engine engine_;
  bool loaded_;
  engine::headless::HeadlessFrontEnd front_;
  tt::app::AutoplayBot bot_;
  bool started_ = false;
  bool running_ = true;
  long rallyFrames_ = 0;
};

// Plays matches one after another (seed 1, 2, ...) and stops at rally frames: each match's first
// kSettleFrames rally frames are played through, so that storage that grows once per match (lists
// reserved as the first rallies fill them) has grown. Everything between is played unmeasured.
class RallyFrames {
 public:
  static constexpr long kSettleFrames = 120;

  // Plays on until the next frame is a settled rally frame; false when no match gets there.
  bool next() {
    for (int tries = 0; tries < 4; ++tries) {
      if (!match_ || match_->decided() || !match_->running()) {
        match_.reset();
        match_ = std::make_unique<ClassicMatch>(++seed_);
        if (!match_->loaded()) return false;
        ++matches_;
      }
      for (long f = 0; f < kFrameCap && !match_->decided() && match_->running(); ++f) {
        if (match_->inRally() && match_->rallyFrames() >= kSettleFrames) return true;
        match_->frame();
      }
    }
    return false;
  }
  // next() with the play between untimed; false (and the benchmark skipped) when it fails.
  bool next(benchmark::State& state) {
    state.PauseTiming();
    if (!next()) {
      state.SkipWithError("no settled rally frame within the frame cap");
      return false;
    }
    state.ResumeTiming();
    return true;
  }
  ClassicMatch& match() { return *match_; }
  int matches() const { return matches_; }

 private:
  std::unique_ptr<ClassicMatch> match_;
  uint32_t seed_ = 0;
  int matches_ = 0;
};

// A whole match per iteration, a different seed each; set-up and tear-down are not timed.
// x_realtime: seconds of game time simulated per second of wall time. range(0): 1 for the null
// renderer recording every frame's draws (as the executable's does), 0 for the game alone.
void BM_WholeClassicMatch(benchmark::State& state) {
  uint32_t seed = 1;
  double gameSeconds = 0, frames = 0, playerPoints = 0, oppPoints = 0, wins = 0;
  std::string last;
  for (auto _ : state) {
    state.PauseTiming();
    auto match = std::make_unique<ClassicMatch>(seed, state.range(0) != 0);
    if (!match->loaded()) {
      state.SkipWithError("the classic scene did not load");
      break;
    }
    const double startTime = match->engine().time().time();
    const uint64_t startFrame = match->engine().time().frameCount();
    state.ResumeTiming();

    for (long f = 0; f < kFrameCap && !match->decided(); ++f)
      if (!match->frame()) break;

    state.PauseTiming();
    tt::GameController* game = tt::GameController::instance.get();
    if (!match->decided() || !game) {
      state.SkipWithError("the match was not decided within the frame cap");
      break;
    }
    gameSeconds += match->engine().time().time() - startTime;
    frames += static_cast<double>(match->engine().time().frameCount() - startFrame);
    playerPoints += game->playerScore;
    oppPoints += game->enemyScore;
    if (game->playerScore > game->enemyScore) ++wins;
    last = "last: seed " + std::to_string(seed) + ", " + std::to_string(game->playerScore) + "-" +
           std::to_string(game->enemyScore) + " (" + GameState::name(GameState::state) + ")";
    match.reset();
    ++seed;
    state.ResumeTiming();
  }
  using benchmark::Counter;
  state.counters["x_realtime"] = Counter(gameSeconds, Counter::kIsRate);
  state.counters["frames"] = Counter(frames, Counter::kAvgIterations);
  state.counters["player_score"] = Counter(playerPoints, Counter::kAvgIterations);
  state.counters["opp_score"] = Counter(oppPoints, Counter::kAvgIterations);
  state.counters["bot_wins"] = wins;
  state.SetLabel(last);
}
BENCHMARK(BM_WholeClassicMatch)
    ->ArgName("records")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// One settled rally frame per iteration, over as many matches as it takes (the frames between
// are played untimed). news_per_rally_frame counts every operator new in those frames, Bullet's
// blocks included (its pool takes them through operator new), bullet_per_rally_frame those
// blocks alone, allocs_per_step the news per physics step taken in them, and bullet_pool_held
// the blocks on the pool's free lists at the end; with TT_BENCH_ALLOC_TRACE=1 in the environment
// each such allocation prints its call stack. A frame that decides a match is left out (counted
// in match_ends_left_out): it stores the unlocks and the score.
void BM_RallyFrameAllocations(benchmark::State& state) {
  RallyFrames rallies;
  uint64_t news = 0, bullet = 0, steps = 0, ends = 0;
  for (auto _ : state) {
    if (!rallies.next(state)) break;
    const uint64_t newsBefore = bench::allocations(), bulletBefore = bench::bulletAllocations();
    bench::watchAllocations(true);
    rallies.match().frame();
    bench::watchAllocations(false);
    // The frame a match is decided in is no steady one: it stores the unlocks and the score.
    if (rallies.match().decided()) {
      ++ends;
      continue;
    }
    news += bench::allocations() - newsBefore;
    bullet += bench::bulletAllocations() - bulletBefore;
    steps += static_cast<uint64_t>(rallies.match().engine().lastFrameTimings().fixedSteps);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] =
      steps ? static_cast<double>(news) / static_cast<double>(steps) : 0;
  state.counters["news_per_rally_frame"] = static_cast<double>(news) / frames;
  state.counters["bullet_per_rally_frame"] = static_cast<double>(bullet) / frames;
  state.counters["bullet_pool_held"] = static_cast<double>(engine::BulletMemory::stats().held);
  state.counters["matches"] = rallies.matches();
  state.counters["match_ends_left_out"] = static_cast<double>(ends);
}
BENCHMARK(BM_RallyFrameAllocations)->Iterations(20000);

// Where a settled rally frame's time goes, in microseconds of steady-clock time as the engine
// measures its phases (Engine::lastFrameTimings): logic (everything but the fixed steps and the
// drawing), physics (the fixed steps: fixedUpdate, the Bullet step and its callbacks), their sum,
// the null renderer's pass, and the bot's decision before the frame.
void BM_RallyFrameTimings(benchmark::State& state) {
  RallyFrames rallies;
  double logic = 0, physics = 0, render = 0, bot = 0, steps = 0;
  for (auto _ : state) {
    if (!rallies.next(state)) break;
    double botSeconds = 0;
    rallies.match().frame(botSeconds);
    const engine::FrameTimings& t = rallies.match().engine().lastFrameTimings();
    logic += t.logic;
    physics += t.physics;
    render += t.render;
    steps += t.fixedSteps;
    bot += botSeconds;
  }
  const double us = 1e6 / static_cast<double>(state.iterations());
  state.counters["logic_us"] = logic * us;
  state.counters["physics_us"] = physics * us;
  state.counters["logic_physics_us"] = (logic + physics) * us;
  state.counters["render_us"] = render * us;
  state.counters["bot_us"] = bot * us;
  state.counters["steps_per_frame"] = steps / static_cast<double>(state.iterations());
  state.counters["matches"] = rallies.matches();
}
BENCHMARK(BM_RallyFrameTimings)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

namespace {

// Building the classic match scene again and again in a headless engine (its artwork painted
// once, as in a run after its first match: a retry, the next match), and the scene's first frame.
void BM_MatchSceneReload(benchmark::State& state) {
  ClassicMatch match(1, false);
  if (!match.loaded()) {
    state.SkipWithError("the classic scene did not load");
    return;
  }
  for (auto _ : state) {
    match.engine().scenes().loadSceneNow("SCENE_CLASSIC_EN");
    match.frame();
  }
}
BENCHMARK(BM_MatchSceneReload)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
