// The challenge run's revive offer: five seconds to accept a rewarded video that continues the
// run. Yes asks for the video; No, the back key or the time running out lead to the game-over
// panel. The Yes button's fill shows the time left; No appears once less than 3 s remain.
#pragma once

#include "platform/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace tt {

class RevivePanelCtrl : public engine::Component {
 public:
  float _countNum = 0;      // seconds left on the offer
  bool flag_Count = false;  // the countdown runs

  void onYesBtnClk();
  void onNoBtnClk();

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  void _countStart();
  void _showCount();

  engine::GameObject* _noBtn = nullptr;
  engine::Image* _reviveBtn = nullptr;
  engine::Text* _countText = nullptr;  // "ReviveBG/CountText": the whole seconds left
  int _countShown = -1;
};

}  // namespace tt
