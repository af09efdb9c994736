// The help panel: two pages; a tap turns to the second, a tap there returns to the main panel.
#pragma once

#include "platform/Component.h"

namespace engine {
class Transform;
}

namespace tt {

class HelpPanelCtrl : public engine::Component {
 public:
  engine::Transform* _helpContOne = nullptr;
  engine::Transform* _helpContTwo = nullptr;

  void awake() override;
  void onEnable() override { _showContentOne(true); }

  void _showContentOne(bool isShowOne);
  void onHelpPanelClk();
};

}  // namespace tt
