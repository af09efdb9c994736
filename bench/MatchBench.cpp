// Benchmarks of the whole game, headless and played by the bot: a full classic match, and the
// heap allocations of one frame during a rally.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/AutoplayBot.h"
#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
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
  explicit ClassicMatch(uint32_t seed)
      : loaded_(load(engine_, seed)), front_(engine_), bot_(engine_, kBotSkill, seed) {}

  bool loaded() const { return loaded_; }
  engine::Engine& engine() { return engine_; }

  // One frame: the bot's input, then the frame. False when the game asked to quit.
  bool frame() {
    bot_.beforeFrame();
    const bool running = front_.step(1);
    if (GameState::state == GameState::State::inGame) started_ = true;
    return running;
  }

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
  static bool load(engine::Engine& e, uint32_t seed) {
    tt::scenes::registerAll(e.scenes());
    auto device = std::make_unique<engine::FixedDevice>();
    device->language_ = "en";
    e.setDevice(std::move(device));
    e.setRenderer(std::make_unique<engine::headless::NullRenderer>());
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
};

// A whole match per iteration, a different seed each; set-up and tear-down are not timed.
// x_realtime: seconds of game time simulated per second of wall time.
void BM_WholeClassicMatch(benchmark::State& state) {
  uint32_t seed = 1;
  double gameSeconds = 0, frames = 0, playerPoints = 0, oppPoints = 0, wins = 0;
  std::string last;
  for (auto _ : state) {
    state.PauseTiming();
    auto match = std::make_unique<ClassicMatch>(seed);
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
BENCHMARK(BM_WholeClassicMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One frame per iteration, from 120 frames into the first rally on. allocs_per_frame counts
// every operator new and every Bullet block; rally_share is the part of the measured frames that
// were themselves rally frames, and allocs_per_rally_frame counts those frames only.
void BM_RallyFrameAllocations(benchmark::State& state) {
  ClassicMatch match(1);
  if (!match.loaded()) {
    state.SkipWithError("the classic scene did not load");
    return;
  }
  long f = 0;
  for (; f < kFrameCap && !match.inRally(); ++f) match.frame();
  if (!match.inRally()) {
    state.SkipWithError("no rally began within the frame cap");
    return;
  }
  for (int i = 0; i < 120; ++i) match.frame();

  auto allocations = [] { return bench::allocations() + bench::bulletAllocations(); };
  uint64_t total = 0, inRally = 0, rallyFrames = 0;
  for (auto _ : state) {
    const bool rally = match.inRally();
    const uint64_t before = allocations();
    match.frame();
    const uint64_t n = allocations() - before;
    total += n;
    if (rally) {
      inRally += n;
      ++rallyFrames;
    }
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
  state.counters["rally_share"] = static_cast<double>(rallyFrames) / frames;
  state.counters["allocs_per_rally_frame"] =
      rallyFrames ? static_cast<double>(inRally) / static_cast<double>(rallyFrames) : 0;
  if (match.decided()) state.SetLabel("the match ended during the measurement");
}
BENCHMARK(BM_RallyFrameAllocations)->Iterations(3000);

}  // namespace
