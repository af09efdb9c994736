// The engine services the game reaches through free functions; the engine (or a test) installs
// them.
#pragma once

namespace engine {

class Preferences;
class Device;
class Random;
class Clock;
class Time;
class Input;
class SceneManager;
class World;
class Audio;
class Gui;
class Renderer;
class Trace;
class TextResources;
class Physics;
class HostServices;
class TweenEngine;

struct Services {
  Preferences* prefs = nullptr;
  Device* device = nullptr;
  Random* random = nullptr;
  Clock* clock = nullptr;
  Time* time = nullptr;
  Input* input = nullptr;
  SceneManager* scenes = nullptr;
  World* world = nullptr;
  Audio* audio = nullptr;
  Gui* gui = nullptr;
  Renderer* renderer = nullptr;
  Trace* trace = nullptr;
  TextResources* text = nullptr;
  Physics* physics = nullptr;
  HostServices* host = nullptr;
  TweenEngine* tweens = nullptr;
};

// The installed services; members are null until installed.
Services& services();

inline Preferences& prefs() { return *services().prefs; }
inline Device& device() { return *services().device; }
inline Random& random() { return *services().random; }
inline Clock& clock() { return *services().clock; }
inline Time& time() { return *services().time; }
inline Input& input() { return *services().input; }
inline SceneManager& scenes() { return *services().scenes; }
inline World& world() { return *services().world; }
inline Audio& audio() { return *services().audio; }
inline Gui& gui() { return *services().gui; }
inline Trace& trace() { return *services().trace; }
inline TextResources& textResources() { return *services().text; }
inline Physics& physics() { return *services().physics; }
inline HostServices& host() { return *services().host; }
inline TweenEngine& tweens() { return *services().tweens; }

}  // namespace engine
