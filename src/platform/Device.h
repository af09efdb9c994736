// The device the game runs on: model, system language, screen size, vibration, quit.
#pragma once

#include <string>

namespace engine {

class Device {
 public:
  virtual ~Device() = default;
  // The device model as the system reports it ("" when unknown).
  virtual std::string model() const = 0;
  // The preferred system language as a locale tag ("zh-TW", "en_US", "ja"); "" when none.
  virtual std::string systemLanguage() const = 0;
  // The drawable screen (window) size in pixels.
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  virtual void vibrate() = 0;
  // Asks the application to quit at the end of the frame.
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
};

// A device whose answers are set by the caller: the headless front end and tests.
class FixedDevice : public Device {
 public:
  std::string model_ = "headless";
  std::string language_;
  int width_ = 1280;
  int height_ = 720;
  int vibrations_ = 0;
  bool quit_ = false;

  std::string model() const override { return model_; }
  std::string systemLanguage() const override { return language_; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  void vibrate() override { ++vibrations_; }
  void quit() override { quit_ = true; }
  bool quitRequested() const override { return quit_; }
};

}  // namespace engine

namespace engine {
// The language of the environment's locale (LC_ALL, then LC_MESSAGES, then LANG), e.g. "zh_TW";
// "" when unset or "C"/"POSIX".
std::string localeFromEnvironment();
}  // namespace engine
