// The pause panel: Resume goes back to play, Home to the menu, Retry starts the same mode
// again. The banner advert shows while it is open.
#pragma once

#include "platform/Component.h"

namespace tt {

class PausePanelCtrl : public engine::Component {
 public:
  // The clock runs again, the game panel is in front and this panel closes.
  void onResumeBtnClk();
  void onHomeBtnClk();
  void onRetryBtnClk();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace tt
