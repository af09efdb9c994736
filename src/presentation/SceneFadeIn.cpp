// The overlay's fade: counted in frames, not seconds, so every scene opens the same way.
#include "presentation/SceneFadeIn.h"

#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Gui.h"
#include "platform/Services.h"

namespace tt {

void SceneFadeIn::awake() {
  Instance = this;
  reset(0.04f);
  gameObject().setSurvivesSceneLoad(true);
}

void SceneFadeIn::reset(float newValue) {
  gameObject().setActive(true);
  _flag_canWork = true;
  _decreaseValue = newValue;
  _alpha = 1;
  _rect = {0, 0, static_cast<float>(engine::device().screenWidth()),
           static_cast<float>(engine::device().screenHeight())};
}

void SceneFadeIn::_disableSelf() { gameObject().setActive(false); }

void SceneFadeIn::update() {
  if (!_flag_canWork) return;
  _alpha -= _decreaseValue;
  if (_alpha < 0) {
    _flag_canWork = false;
    _disableSelf();
  }
}

void SceneFadeIn::onGUI() {
  if (!_flag_canWork) return;
  engine::Gui& gui = engine::gui();
  gui.setDepth(0);
  // Colour and opacity scale together, so a light picture also darkens as it fades.
  gui.setColor({_alpha, _alpha, _alpha, _alpha});
  gui.drawTexture(_rect, _fadeIn);
}

void SceneFadeIn::onDestroy() {
  // Cleared now rather than when the memory goes, so other objects' onDestroy see it empty.
  if (Instance.get() == this) Instance.reset();
}

}  // namespace tt
