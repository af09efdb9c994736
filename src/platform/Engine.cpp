// The frame loop and the wiring of the engine's services.
#include "platform/Engine.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/HostServices.h"
#include "platform/PhysicsWorld.h"

namespace engine {

Services& services() {
  static Services s;
  return s;
}

// Forwards to the real store and writes each write to the trace.
class Engine::TracedPreferences : public Preferences {
 public:
  TracedPreferences(Engine& e) : engine_(e) {}
  int getInt(std::string_view key, int def) override {
    return engine_.prefsInner_->getInt(key, def);
  }
  void setInt(std::string_view key, int value) override {
    engine_.prefsInner_->setInt(key, value);
    engine_.trace_.event("prefs").field("key", key).field("value", value);
  }
  bool hasKey(std::string_view key) override { return engine_.prefsInner_->hasKey(key); }

 private:
  Engine& engine_;
};

// Forwards to the real device and writes each vibration to the trace.
class Engine::TracedDevice : public Device {
 public:
  TracedDevice(Engine& e) : engine_(e) {}
  std::string model() const override { return engine_.device_->model(); }
  std::string systemLanguage() const override { return engine_.device_->systemLanguage(); }
  int screenWidth() const override { return engine_.device_->screenWidth(); }
  int screenHeight() const override { return engine_.device_->screenHeight(); }
  void vibrate() override {
    engine_.device_->vibrate();
    engine_.trace_.event("vibrate");
  }
  void quit() override { engine_.device_->quit(); }
  bool quitRequested() const override { return engine_.device_->quitRequested(); }

 private:
  Engine& engine_;
};

Engine::Engine()
    : previous_(services()),
      trace_(time_),
      audioBackend_(std::make_unique<NullAudioBackend>()),
      audio_(audioBackend_.get()),
      clock_(std::make_unique<SystemClock>()),
      device_(std::make_unique<FixedDevice>()),
      deviceTraced_(std::make_unique<TracedDevice>(*this)),
      prefsInner_(std::make_unique<MemoryPreferences>()),
      prefsTraced_(std::make_unique<TracedPreferences>(*this)),
      physics_(std::make_unique<PhysicsWorld>()),
      world_(std::make_unique<World>(time_)),
      scenes_(std::make_unique<SceneManager>(*world_)) {
  Services& s = services();
  s.prefs = prefsTraced_.get();
  s.device = deviceTraced_.get();
  s.random = &random_;
  s.clock = clock_.get();
  s.time = &time_;
  s.input = &input_;
  s.scenes = scenes_.get();
  s.world = world_.get();
  s.audio = &audio_;
  s.gui = &gui_;
  s.renderer = nullptr;
  s.trace = &trace_;
  s.text = &text_;
  s.physics = physics_.get();
  s.tweens = &tweens_;
  addSystem(physics_.get());
  scenes_->onSceneActivated = [this](const std::string& name) {
    trace_.event("scene").field("name", name);
  };
}

Engine::~Engine() {
  // Objects go first, while every service they may touch in onDestroy is still installed.
  scenes_.reset();
  world_.reset();
  services() = previous_;
}

void Engine::setPreferences(std::unique_ptr<Preferences> prefs) { prefsInner_ = std::move(prefs); }

void Engine::setDevice(std::unique_ptr<Device> device) { device_ = std::move(device); }

void Engine::setClock(std::unique_ptr<Clock> clock) {
  clock_ = std::move(clock);
  services().clock = clock_.get();
}

void Engine::setRenderer(std::unique_ptr<Renderer> renderer) {
  renderer_ = std::move(renderer);
  services().renderer = renderer_.get();
}

void Engine::setAudioBackend(std::unique_ptr<AudioBackend> backend) {
  audioBackend_ = std::move(backend);
  audio_.setBackend(audioBackend_.get());
}

void Engine::removeSystem(EngineSystem* system) { std::erase(systems_, system); }

namespace {
using PhaseClock = std::chrono::steady_clock;
float secondsBetween(PhaseClock::time_point a, PhaseClock::time_point b) {
  return std::chrono::duration<float>(b - a).count();
}
}  // namespace

void Engine::frame(float realDt) {
  const PhaseClock::time_point frameStart = PhaseClock::now();
  timings_ = FrameTimings{};
  if (realDt < 0) realDt = 0;
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = realDt;
  time_.realTime_ += realDt;
  input_.beginFrame();

  // A full-screen advert of the host counts in real time and takes the input; while it shows,
  // the game waits behind it (no steps, updates, delays, routines or tweens), as an app does
  // behind a phone's full-screen advert, and only the picture is drawn.
  HostServices* host = services().host;
  const Vec2 screen(static_cast<float>(device_->screenWidth()),
                    static_cast<float>(device_->screenHeight()));
  if (host) host->frameStep(input_, screen);
  const bool held = host && host->fullScreenShowing();
  const float scaled = held ? 0.0f : std::min(realDt * time_.timeScale_, time_.maximumDeltaTime);
  time_.deltaTime_ = scaled;
  time_.time_ += scaled;
  if (held) {
    const PhaseClock::time_point drawStart = PhaseClock::now();
    draw(host, screen);
    const PhaseClock::time_point drawEnd = PhaseClock::now();
    timings_.render = secondsBetween(drawStart, drawEnd);
    timings_.logic = secondsBetween(frameStart, drawStart);
    return;
  }

  World& w = *world_;
  w.runPendingStarts();

  const PhaseClock::time_point physicsStart = PhaseClock::now();
  time_.fixedAccumulator_ += scaled;
  const double step = time_.fixedDeltaTime_;
  while (time_.fixedAccumulator_ >= step) {
    time_.fixedAccumulator_ -= step;
    time_.inFixedStep_ = true;
    w.fixedUpdate();
    for (EngineSystem* s : systems_) s->fixedStep(time_.fixedDeltaTime_);
    time_.inFixedStep_ = false;
    w.runPendingStarts();
    ++timings_.fixedSteps;
  }
  const PhaseClock::time_point physicsEnd = PhaseClock::now();

  w.update();
  w.scheduler().runDue();
  tweens_.step(time_.deltaTime_);  // in scaled time: a time scale of 0 holds every tween
  for (EngineSystem* s : systems_) s->frameStep(time_.deltaTime_);
  w.lateUpdate();

  const PhaseClock::time_point drawStart = PhaseClock::now();
  draw(host, screen);
  const PhaseClock::time_point drawEnd = PhaseClock::now();

  w.scheduler().runEndOfFrame();
  for (EngineSystem* s : systems_) s->endOfFrame();
  w.endOfFrame();
  scenes_->endOfFrame();

  timings_.physics = secondsBetween(physicsStart, physicsEnd);
  timings_.render = secondsBetween(drawStart, drawEnd);
  timings_.logic =
      secondsBetween(frameStart, PhaseClock::now()) - timings_.physics - timings_.render;
}

// The immediate-mode pass (the game's, then the host's adverts over it) and the picture.
void Engine::draw(HostServices* host, Vec2 screen) {
  gui_.beginPass();
  world_->onGUI();
  if (host) host->onGUI(gui_, screen);
  if (renderer_) renderer_->render(*world_, gui_);
}

}  // namespace engine
