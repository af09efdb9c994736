// The stand-in scene's demonstration of settings, sound and input.
#include "scenes/PlaceholderDemo.h"

#include <string>

#include "data/AudioController.h"
#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace tt::scenes {

void PlaceholderDemo::start() {
  GameData::Init();
  engine::logDebug("settings loaded: sound " + std::string(GameData::soundOn ? "on" : "off") +
                   ", level " + std::to_string(GameData::gameLevel) + ", opponent " +
                   std::to_string(GameData::oppCountry));
  invoke("playNext", interval, [this] { playNext(); });
}

void PlaceholderDemo::playNext() {
  // The five effects of play; the button sound answers taps.
  static constexpr AudioName kOrder[] = {AudioName::paddle, AudioName::table,
                                         AudioName::applauseSmall, AudioName::applauseBig,
                                         AudioName::boo};
  AudioController::Instance().playWhichClip(kOrder[next_]);
  next_ = (next_ + 1) % 5;
  invoke("playNext", interval, [this] { playNext(); });
}

void PlaceholderDemo::update() {
  engine::Input& in = engine::input();
  if (in.pointerDown()) AudioController::Instance().playWhichClip(AudioName::button);
  if (in.backKeyDown()) engine::device().quit();
}

}  // namespace tt::scenes
