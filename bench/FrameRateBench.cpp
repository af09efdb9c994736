// Frames per second of a rally in the real window front end: 1280x720 on Mesa's llvmpipe with two
// rasteriser threads, vsync and the frame-rate cap off, the bot playing a classic match; the
// time per frame split into logic, physics and drawing (render and buffer swap).
//
//   build/tt_bench --benchmark_filter=WindowRally
//
// Without SDL_VIDEODRIVER the offscreen driver is used (EGL, no X server needed); without
// LP_NUM_THREADS llvmpipe gets two threads. Both are set before SDL and GL start, and a value
// given in the environment is kept (SDL_VIDEODRIVER=x11 under Xvfb, LP_NUM_THREADS=8, ...).
#include <benchmark/benchmark.h>
#include <time.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameState.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "scenes/Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
using tt::GameState;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kBotSkill = 0.8f;  // the executable's --autoplay default
constexpr uint32_t kSeed = 7;
constexpr long kFrameCap = 20000;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// CPU seconds of the whole process so far, llvmpipe's rasteriser threads included: unlike the
// wall clock, it hardly moves when other work shares the machine.
double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool inRally() {
  return GameState::state == GameState::State::inGame && !tt::BallController::Is_MoveUpDown;
}

// Sums of the measured frames' phases, in seconds.
struct Phases {
  double logic = 0, physics = 0, render = 0, swap = 0, other = 0, total = 0;
  long fixedSteps = 0, rallyFrames = 0;
};

void BM_WindowRallyFrameRate(benchmark::State& state) {
  // Before SDL and Mesa read them.
  setenv("LP_NUM_THREADS", "2", 0);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);

  engine::Engine engine;
  tt::scenes::registerAll(engine.scenes());
  engine::sdl::SdlFrontEnd window(engine);
  std::string error;
  int width = kWidth, height = kHeight;
  if (const char* size = std::getenv("TT_BENCH_SIZE")) std::sscanf(size, "%dx%d", &width, &height);
  if (!window.open(width, height, &error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  window.device().setLanguage("en");
  // TT_BENCH_WHOLE=1 draws every frame whole, as a shown window of unknown buffer age does.
  if (const char* whole = std::getenv("TT_BENCH_WHOLE"); whole && *whole == '1')
    window.renderer().setStaticLayer(false);
  const std::string glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));

  // As the executable starts a classic match with a seed (sound stays on the null backend).
  engine.random().setSeed(static_cast<int32_t>(kSeed));
  engine.setClock(std::make_unique<engine::headless::FrameClock>(
      engine.time(), engine::headless::startTicksForSeed(kSeed)));
  tt::GameData::Init();
  tt::GameData::IsEN = true;
  if (!engine.scenes().loadSceneNow("SCENE_CLASSIC_EN")) {
    state.SkipWithError("the classic scene did not load");
    return;
  }
  tt::app::AutoplayBot bot(engine, kBotSkill, kSeed);

  // afterDraw runs between the engine's frame and the swap: the rest of the step is the swap.
  // The offscreen driver's swap does not wait for the picture (a pbuffer is never shown), so
  // llvmpipe would bin frame after frame and rasterise them in bursts; finishing each frame here
  // charges every frame its own drawing, as a shown window's swap does.
  Clock::time_point drawn;
  window.afterDraw = [&] {
    drawn = Clock::now();
    glFinish();
  };
  auto step = [&] {
    // The game asks for 200 frames a second; the measurement wants to see past that cap.
    engine.time().setTargetFrameRate(-1);
    bot.beforeFrame();
    return window.step();
  };

  long f = 0;
  for (; f < kFrameCap && !inRally(); ++f) step();
  if (!inRally()) {
    state.SkipWithError("no rally began within the frame cap");
    return;
  }
  for (int i = 0; i < 60; ++i) step();

  Phases p;
  const double cpuStart = processCpuSeconds();
  std::vector<double> frameTimes;
  long partialFrames = 0;
  double repaintShare = 0;
  frameTimes.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const bool rally = inRally();
    engine.time().setTargetFrameRate(-1);
    bot.beforeFrame();
    const Clock::time_point start = Clock::now();
    if (!window.step()) {
      state.SkipWithError("the window closed");
      break;
    }
    const Clock::time_point end = Clock::now();
    const engine::FrameTimings& t = engine.lastFrameTimings();
    const double total = seconds(start, end);
    const double swap = seconds(drawn, end);  // glFinish and the swap
    p.logic += t.logic;
    p.physics += t.physics;
    p.render += t.render;
    p.swap += swap;
    p.other += total - t.logic - t.physics - t.render - swap;  // event pump, pacing check
    p.total += total;
    p.fixedSteps += t.fixedSteps;
    if (rally) ++p.rallyFrames;
    frameTimes.push_back(total);
    if (window.renderer().lastFrameWasPartial()) ++partialFrames;
    repaintShare += window.renderer().lastRepaintShare();
  }
  const double cpu = processCpuSeconds() - cpuStart;
  state.counters["layer_draws"] = static_cast<double>(window.renderer().staticLayerDraws());
  state.counters["partial_share"] =
      static_cast<double>(partialFrames) / static_cast<double>(frameTimes.size());
  state.counters["repaint_share"] = repaintShare / static_cast<double>(frameTimes.size());
  if (frameTimes.empty()) return;

  const double n = static_cast<double>(frameTimes.size());
  std::sort(frameTimes.begin(), frameTimes.end());
  auto percentile = [&](double q) {
    return frameTimes[std::min(frameTimes.size() - 1, static_cast<size_t>(q * n))] * 1e3;
  };
  state.counters["fps"] = n / p.total;
  state.counters["frame_ms"] = p.total / n * 1e3;
  state.counters["p50_ms"] = percentile(0.5);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["logic_ms"] = p.logic / n * 1e3;
  state.counters["physics_ms"] = p.physics / n * 1e3;
  state.counters["draw_ms"] = (p.render + p.swap) / n * 1e3;
  state.counters["render_ms"] = p.render / n * 1e3;
  state.counters["swap_ms"] = p.swap / n * 1e3;
  state.counters["other_ms"] = p.other / n * 1e3;
  state.counters["cpu_ms"] = cpu / n * 1e3;  // all threads, the bot and the benchmark included
  state.counters["steps_per_frame"] = static_cast<double>(p.fixedSteps) / n;
  state.counters["rally_share"] = static_cast<double>(p.rallyFrames) / n;
  const char* threads = std::getenv("LP_NUM_THREADS");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  state.SetLabel(glRenderer + ", LP_NUM_THREADS=" + (threads ? threads : "?") + ", " +
                 (driver ? driver : "?"));
}
// TT_BENCH_FRAMES=N measures N frames instead of 3000 (quicker comparisons while tuning).
long measuredFrames() {
  const char* v = std::getenv("TT_BENCH_FRAMES");
  const long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? n : 3000;
}
BENCHMARK(BM_WindowRallyFrameRate)
    ->Iterations(measuredFrames())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
