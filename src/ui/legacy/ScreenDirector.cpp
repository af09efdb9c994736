// The legacy menu scene's screen animations and clean-up.
#include "ui/legacy/ScreenDirector.h"

#include <string_view>

#include "platform/Animator.h"
#include "platform/GameObject.h"

namespace tt {

namespace {

const char* showParameter(currentScene s) {
  switch (s) {
    case currentScene::main:
      return "MainScene_Show";
    case currentScene::set:
      return "SetScene_Show";
    case currentScene::help:
      return "HelpScene_Show";
    case currentScene::levelChoose:
      return "LevelChooseScene_Show";
    case currentScene::quit:
      return "QuitScene_Show";
    default:
      return nullptr;
  }
}

const char* hideParameter(currentScene s) {
  switch (s) {
    case currentScene::main:
      return "MainScene_Hide";
    case currentScene::set:
      return "SetScene_Hide";
    case currentScene::help:
      return "HelpScene_Hide";
    case currentScene::levelChoose:
      return "LevelChooseScene_Hide";
    case currentScene::quit:
      return "QuitScene_Hide";
    default:
      return nullptr;
  }
}

bool inView(const engine::GameObject* o) { return o && o->transform().localPosition().y == 0; }

}  // namespace

engine::Animator* ScreenDirector::_scaleAnimator(currentScene screen) const {
  switch (screen) {
    case currentScene::main:
      return mainAnimator;
    case currentScene::set:
      return setAnimator;
    case currentScene::help:
      return helpAnimator;
    case currentScene::levelChoose:
      return levelChooseAnimator;
    case currentScene::quit:
      return quitAnimator;
    default:
      return nullptr;
  }
}

void ScreenDirector::_switchOn(engine::Animator* animator, const char* parameter) {
  if (animator && parameter) animator->setBool(parameter, true);
}

void ScreenDirector::_changed(currentScene from, currentScene to) {
  UI_Playing* controller = UI_Playing::instance.get();
  if (to == currentScene::quit) {
    // The question opens over the main screen, which stays as it is.
    UI_Playing::place(quitScene, UI_Playing::kShown);
    _switchOn(quitAnimator, showParameter(to));
    return;
  }
  if (from == currentScene::quit) {
    _switchOn(quitAnimator, hideParameter(from));
    if (controller && controller->black) controller->black->setActive(false);
    return;
  }
  _switchOn(_scaleAnimator(from), hideParameter(from));
  _switchOn(_scaleAnimator(to), showParameter(to));
  if (to == currentScene::selectCountry || to == currentScene::selectOpponent) {
    // The view moves on towards the next list, or back to the first one.
    _switchOn(cameraAnimator,
              from == currentScene::selectOpponent ? "Cam_moveBack" : "Cam_moveForard");
    if (controller)
      UI_Playing::place(to == currentScene::selectCountry ? controller->SelectCountOffset
                                                          : controller->SelectOpponentOffset,
                        UI_Playing::kShown);
  }
}

void ScreenDirector::lateUpdate() {
  UI_Playing* controller = UI_Playing::instance.get();
  if (!controller) return;
  const currentScene now = controller->_currenScene;
  if (seen_ && now != last_) _changed(last_, now);
  seen_ = true;
  last_ = now;
  // Once the question has shrunk away, the closed quit screen leaves the view (and the touch).
  if (now != currentScene::quit && inView(quitScene) && quitAnimator) {
    const engine::AnimatorState* state = quitAnimator->currentState();
    if (state && std::string_view(state->name()) == "ScaleToHide" && !quitAnimator->isPlaying())
      UI_Playing::place(quitScene, UI_Playing::kHidden);
  }
}

}  // namespace tt
