// The legacy menu scene's own part in its screen changes: as the controller moves from one
// screen to another it switches on the animation parameters that show and hide the screens (a
// short scale of a screen, a move of the country lists' view), brings a country list back into
// view when its screen opens again, and takes the quit question and its dark overlay away once
// the quit screen has closed.
#pragma once

#include "platform/Component.h"
#include "ui/legacy/UI_Playing.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace tt {

class ScreenDirector : public engine::Component {
 public:
  engine::Animator* mainAnimator = nullptr;         // "Main_Parent"
  engine::Animator* setAnimator = nullptr;          // "Set_Parent"
  engine::Animator* helpAnimator = nullptr;         // "Help_Parent"
  engine::Animator* levelChooseAnimator = nullptr;  // "LevelChoose_Parent"
  engine::Animator* quitAnimator = nullptr;         // "Quit_Parent"
  engine::Animator* cameraAnimator = nullptr;       // "Camera_viewUI"
  engine::GameObject* quitScene = nullptr;          // the quit screen, out of view while closed

  // After the controller's update and the button clicks of the frame.
  void lateUpdate() override;

 private:
  void _changed(currentScene from, currentScene to);
  void _switchOn(engine::Animator* animator, const char* parameter);
  engine::Animator* _scaleAnimator(currentScene screen) const;

  bool seen_ = false;
  currentScene last_ = currentScene::main;
};

}  // namespace tt
