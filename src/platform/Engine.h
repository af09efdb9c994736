// The engine: owns every service, installs them for the game, and runs one frame at a time.
#pragma once

#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/TextResources.h"
#include "platform/Time.h"
#include "platform/Trace.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace engine {

class PhysicsWorld;

// A service stepped by the frame loop: physics after each round of fixedUpdate, tweens after
// the delayed calls, anything that must settle at the end of the frame.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void fixedStep(float /*dt*/) {}
  virtual void frameStep(float /*dt*/) {}
  virtual void endOfFrame() {}
};

// Where the last frame's time went, in seconds of steady-clock time: a cheap phase timer for
// benchmarks and diagnostics (a few clock reads a frame, nothing allocated).
struct FrameTimings {
  float logic = 0;    // input poll, starts, update, delayed calls, routines, tweens, lateUpdate,
                      // end of frame
  float physics = 0;  // the fixed steps: fixedUpdate, the physics step and its callbacks
  float render = 0;   // onGUI and the renderer (a front end's buffer swap comes after)
  int fixedSteps = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame of `realDt` seconds:
  //   input poll; pending starts; fixed steps of 0.02 s of scaled time (fixedUpdate, systems'
  //   fixedStep); update; due delayed calls and routines; tweens; systems' frameStep; lateUpdate;
  //   render (scene, canvas, onGUI pass); end of frame (routines, destruction, scene activation).
  // While the host shows a full-screen advert, only input, the advert and the render run.
  void frame(float realDt);
  // The phases of the last frame() (zero before the first).
  const FrameTimings& lastFrameTimings() const { return timings_; }

  Time& time() { return time_; }
  World& world() { return *world_; }
  SceneManager& scenes() { return *scenes_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Gui& gui() { return gui_; }
  Trace& trace() { return trace_; }
  TextResources& textResources() { return text_; }
  Audio& audio() { return audio_; }
  Device& device() { return *device_; }
  Preferences& preferences() { return *prefsInner_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenEngine& tweens() { return tweens_; }

  void setPreferences(std::unique_ptr<Preferences> prefs);
  void setDevice(std::unique_ptr<Device> device);
  void setClock(std::unique_ptr<Clock> clock);
  void setRenderer(std::unique_ptr<Renderer> renderer);
  Renderer* renderer() { return renderer_.get(); }
  void setAudioBackend(std::unique_ptr<AudioBackend> backend);
  void addSystem(EngineSystem* system) { systems_.push_back(system); }
  void removeSystem(EngineSystem* system);

 private:
  class TracedPreferences;
  class TracedDevice;

  void draw(HostServices* host, Vec2 screen);

  Services previous_;
  Time time_;
  Input input_;
  Random random_;
  Gui gui_;
  Trace trace_;
  TextResources text_;
  TweenEngine tweens_;
  std::unique_ptr<AudioBackend> audioBackend_;
  Audio audio_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Device> deviceTraced_;
  std::unique_ptr<Preferences> prefsInner_;
  std::unique_ptr<Preferences> prefsTraced_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<PhysicsWorld> physics_;  // outlives the world: colliders leave it as they go
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<EngineSystem*> systems_;
  FrameTimings timings_;
};

}  // namespace engine
