// The menu's first panel: Start, Challenge, Settings and Help.
#pragma once

#include "platform/Component.h"

namespace engine {
class Transform;
}

namespace tt {

class MainPanelCtrl : public engine::Component {
 public:
  engine::Transform* _startBtn = nullptr;
  engine::Transform* _challengeBtn = nullptr;
  engine::Transform* _setBtn = nullptr;
  engine::Transform* _helpBtn = nullptr;

  void awake() override { _innerFind(); }
  void onEnable() override;

  void _showStartAd();
  void onStartBtnClk();
  void onChallengeBtnClk();
  void onSetBtnClk();
  void onHelpBtnClk();

 private:
  void _innerFind();
};

}  // namespace tt
