// The window front end: an SDL2 window with a GL ES 3 context, real input, real time, the device.
//
// Implements:
//   [x] 1280x720 resizable window (or any size), GL ES 3.0 context; swap interval 0 when allowed
//   [x] device: drawable size, model "desktop", language (SDL preferred locales, then the
//       environment), vibration as a brief view shake, quit
//   [x] touch: SDL_FINGERDOWN / MOTION / UP (the mouse arrives as a finger) to pixels with the
//       origin at the bottom left
//   [x] back key: Escape down / up
//   [x] window resize: Resize event and the device's size; F11 toggles fullscreen desktop
//   [x] SDL_QUIT quits
//   [x] frame loop with real delta time, sleeping when ahead of time().targetFrameRate()
//   [x] clean failure (false and one line) when there is no display
//   [x] audio: App installs MixerAudioBackend (MixerAudio.h) next to the window
//   [ ] text (SDL2_ttf), haptics on devices that have them
#pragma once

#include <functional>
#include <string>

#include "platform/Device.h"
#include "platform/Engine.h"

struct SDL_Window;

namespace engine::sdl {

class GlRenderer;

class SdlDevice : public Device {
 public:
  SdlDevice(int width, int height);

  std::string model() const override { return "desktop"; }
  std::string systemLanguage() const override { return language_; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  // A desktop has no motor: the view shakes briefly instead.
  void vibrate() override { shakeFrames_ = 12; }
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }

  void setSize(int width, int height) { width_ = width, height_ = height; }
  // Overrides the system's language (the command line's --lang).
  void setLanguage(std::string language) { language_ = std::move(language); }
  // Frames of shake left; counts down once a frame.
  int takeShakeFrame() { return shakeFrames_ > 0 ? shakeFrames_-- : 0; }

 private:
  int width_, height_;
  std::string language_;
  int shakeFrames_ = 0;
  bool quit_ = false;
};

class SdlFrontEnd {
 public:
  explicit SdlFrontEnd(Engine& engine);
  ~SdlFrontEnd();
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  // Opens the window and installs the device and the GL renderer in the engine. On failure
  // (no display, no GL ES 3) returns false with one line in `error` and leaves the engine as it
  // was.
  bool open(int width, int height, std::string* error);
  bool isOpen() const { return window_ != nullptr; }

  // Pumps events, runs one frame with the real time since the last one, calls afterDraw (the
  // back buffer holds the frame), presents, calls afterPresent, and sleeps when ahead of the
  // target frame rate. The first frame's picture is finished before it is presented, so that
  // afterPresent sees it whole. Returns false when the game or the window asked to quit.
  bool step();
  std::function<void()> afterDraw;
  std::function<void()> afterPresent;

  SdlDevice& device() { return *device_; }
  GlRenderer& renderer() { return *renderer_; }

 private:
  void pumpEvents();
  void updateSize(bool pushEvent);

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  SdlDevice* device_ = nullptr;     // owned by the engine
  GlRenderer* renderer_ = nullptr;  // owned by the engine
  bool sdlStarted_ = false;
  unsigned long long lastCounter_ = 0;
  bool presented_ = false;
  bool finishEachFrame_ = false;  // the swap does not wait for the picture (a pbuffer)
};

}  // namespace engine::sdl
