// The sound controller: finds its sources once and starts them by the game's rules.
#include "data/AudioController.h"

#include "data/GameData.h"
#include "platform/Audio.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/Transform.h"

namespace tt {

const char* AudioController::sourceObjectName(AudioName name) {
  switch (name) {
    case AudioName::paddle:
      return "ball_paddle";
    case AudioName::table:
      return "ball_table";
    case AudioName::applauseBig:
      return "big_applause";
    case AudioName::boo:
      return "boo";
    case AudioName::applauseSmall:
      return "small_applause";
    case AudioName::button:
      return "button";
  }
  return nullptr;
}

void AudioController::awake() {
  auto find = [this](AudioName name) -> engine::AudioSource* {
    engine::Transform* child = transform().find(sourceObjectName(name));
    return child ? child->gameObject().getComponent<engine::AudioSource>() : nullptr;
  };
  paddle = find(AudioName::paddle);
  table = find(AudioName::table);
  applauseBig = find(AudioName::applauseBig);
  boo = find(AudioName::boo);
  applauseSmall = find(AudioName::applauseSmall);
  button = find(AudioName::button);
}

engine::AudioSource* AudioController::_sourceOf(AudioName name) const {
  switch (name) {
    case AudioName::paddle:
      return paddle;
    case AudioName::table:
      return table;
    case AudioName::applauseBig:
      return applauseBig;
    case AudioName::boo:
      return boo;
    case AudioName::applauseSmall:
      return applauseSmall;
    case AudioName::button:
      return button;
  }
  return nullptr;
}

void AudioController::playWhichClip(AudioName name) {
  if (!GameData::soundOn) return;
  engine::AudioSource* source = _sourceOf(name);
  // A source without a clip starts nothing, so it must not show in the trace either.
  if (!source || !source->clip) return;
  if (name != AudioName::button && source->isPlaying()) return;
  source->play();
  engine::trace().event("sound").field("name", toString(name));
}

}  // namespace tt
