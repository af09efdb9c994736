// The settings panel: sound, vibration and the follow camera, each a pair of buttons of which
// the one for the current state shows; every tap is stored at once.
#pragma once

#include "platform/Component.h"

namespace engine {
class Transform;
}

namespace tt {

class SetPanelCtrl : public engine::Component {
 public:
  engine::Transform* _backBtn = nullptr;
  engine::Transform* _soundOnBtn = nullptr;
  engine::Transform* _soundOffBtn = nullptr;
  engine::Transform* _vibrateOnBtn = nullptr;
  engine::Transform* _vibrateOffBtn = nullptr;
  engine::Transform* _followOnBtn = nullptr;
  engine::Transform* _followOffBtn = nullptr;

  void awake() override;
  void onEnable() override;

  void _showPanelState();
  void onBackBtnClk();
  void onSoundOnBtnClk();
  void onSoundOffBtnClk();
  void onVibrateOnBtnClk();
  void onVibrateOffBtnClk();
  void onFollowCameraOnBtnClk();
  void onFollowCameraOffBtnClk();
};

}  // namespace tt
