// The difficulty panel: Novice, Intermediate or Hard, stored at once.
#pragma once

#include "platform/Component.h"

namespace engine {
class Transform;
}

namespace tt {

class LevelPanelCtrl : public engine::Component {
 public:
  engine::Transform* _backBtn = nullptr;

  void awake() override;
  void onEnable() override;

  void onBackBtnClk();
  void onEasyBtnClk() { _choose(0); }
  void onNormalBtnClk() { _choose(1); }
  void onHardBtnClk() { _choose(2); }

 private:
  void _choose(int level);
};

}  // namespace tt
