// Benchmark of the tween step with 50 running tweens, counting heap allocations per step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/Engine.h"

namespace {

using engine::Vec3;

constexpr int kTweens = 50;
constexpr float kDt = 1.0f / 60.0f;

void reportAllocations(benchmark::State& state, uint64_t news) {
  state.counters["allocs_per_step"] =
      static_cast<double>(news) / static_cast<double>(state.iterations());
  state.counters["tweens"] = kTweens;
}

// Paddles under a moved parent (so world moves convert through it), with every kind of tween.
struct Scene {
  engine::Engine engine;
  std::vector<engine::GameObject*> paddles;
  std::vector<float> alphas = std::vector<float>(kTweens, 0.0f);

  Scene() {
    engine::GameObject& root = engine.world().createObject("Root");
    root.transform().setPosition({0, 0, 1});
    for (int i = 0; i < kTweens; ++i)
      paddles.push_back(
          &engine.world().createObject("Paddle" + std::to_string(i), &root.transform()));
  }

  // A tween of kind i % 4 on paddle i.
  engine::Tween start(int i, float duration) {
    engine::TweenEngine& tw = engine.tweens();
    engine::Transform& t = paddles[static_cast<size_t>(i)]->transform();
    const float to = t.localPosition().x > 0 ? -0.8f : 0.8f;
    switch (i % 4) {
      case 0:
        return tw.moveX(t, to, duration);
      case 1:
        return tw.localMoveX(t, to, duration);
      case 2:
        return tw.localMove(t, {to, 1.55f, 2}, duration).setEase(engine::Ease::InExpo);
      default: {
        float* alpha = &alphas[static_cast<size_t>(i)];
        return tw.tweenFloat(
            *paddles[static_cast<size_t>(i)], [alpha] { return *alpha; },
            [alpha](float v) { *alpha = v; }, 1, duration);
      }
    }
  }
};

// 50 tweens that never end within the run: the step's own cost.
void BM_TweenStep(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < kTweens; ++i) scene.start(i, 1e6f);
  engine::TweenEngine& tw = scene.engine.tweens();
  for (int i = 0; i < 10; ++i) tw.step(kDt);
  const uint64_t before = bench::allocations();
  for (auto _ : state) tw.step(kDt);
  reportAllocations(state, bench::allocations() - before);
  benchmark::DoNotOptimize(scene.alphas.data());
}
BENCHMARK(BM_TweenStep);

// 50 tweens of 0.05 to 0.3 s that start their next move from their completion callback, as
// the opponent's chained moves do: about one ends and one starts in every step.
void BM_TweenChainedMoves(benchmark::State& state) {
  Scene scene;
  struct Chain {
    Scene* scene;
    int i;
    void operator()() const {
      scene->start(i, 0.05f + 0.005f * static_cast<float>(i)).onComplete(*this);
    }
  };
  for (int i = 0; i < kTweens; ++i) Chain{&scene, i}();
  engine::TweenEngine& tw = scene.engine.tweens();
  for (int i = 0; i < 120; ++i) tw.step(kDt);  // every chain past its first link
  const uint64_t before = bench::allocations();
  for (auto _ : state) tw.step(kDt);
  reportAllocations(state, bench::allocations() - before);
  if (tw.activeCount() != kTweens) state.SkipWithError("a chain broke");
}
BENCHMARK(BM_TweenChainedMoves);

// One whole engine frame with the 50 tweens, for the tweens' share of a frame.
void BM_TweenFrame(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < kTweens; ++i) scene.start(i, 1e6f);
  for (int i = 0; i < 10; ++i) scene.engine.frame(kDt);
  const uint64_t before = bench::allocations();
  for (auto _ : state) scene.engine.frame(kDt);
  reportAllocations(state, bench::allocations() - before);
}
BENCHMARK(BM_TweenFrame);

}  // namespace
