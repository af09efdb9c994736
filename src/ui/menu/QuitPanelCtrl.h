// The quit confirmation: Yes ends the game, No returns to the main panel.
#pragma once

#include "platform/Component.h"

namespace tt {

class QuitPanelCtrl : public engine::Component {
 public:
  void onYesBtnClk();
  void onNoBtnClk();
};

// Hides the object it is on; for the scene's controls and animations.
class UI_hideSelf : public engine::Component {
 public:
  void hide();
};

}  // namespace tt
