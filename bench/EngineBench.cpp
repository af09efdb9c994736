// Benchmark of one engine frame with 200 components doing trivial float work in their phases.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Engine.h"

namespace {

class Spinner : public engine::Component {
 protected:
  void spin() {
    value = value * 0.999f + engine::time().deltaTime();
    benchmark::DoNotOptimize(value);
  }
  float value = 1;
};

class UpdateSpinner : public Spinner {
  void update() override { spin(); }
};
class FixedSpinner : public Spinner {
  void fixedUpdate() override { spin(); }
};
class LateSpinner : public Spinner {
  void lateUpdate() override { spin(); }
};
class EverySpinner : public Spinner {
  void fixedUpdate() override { spin(); }
  void update() override { spin(); }
  void lateUpdate() override { spin(); }
};

// range(0): components; range(1): 1 for a physics step every frame, 0 for 60 frames a second
// (five steps in six frames).
void BM_EngineFrame(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = e.world().createObject("Spinner" + std::to_string(i));
    switch (i % 4) {
      case 0:
        o.addComponent<UpdateSpinner>();
        break;
      case 1:
        o.addComponent<FixedSpinner>();
        break;
      case 2:
        o.addComponent<LateSpinner>();
        break;
      default:
        o.addComponent<EverySpinner>();
        break;
    }
  }
  const float dt = state.range(1) ? 0.02f : 1.0f / 60.0f;
  for (int i = 0; i < 10; ++i) e.frame(dt);  // past every start
  for (auto _ : state) e.frame(dt);
  state.counters["components"] = static_cast<double>(count);
}
BENCHMARK(BM_EngineFrame)->Args({200, 0})->Args({200, 1});

}  // namespace
