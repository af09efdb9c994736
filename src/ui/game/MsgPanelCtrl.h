// The match's message banners (game start, change of service, game point, ...). So far each
// banner is announced in the trace and remembered; the fading pictures come with the artwork.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace tt {

class MsgPanelCtrl : public engine::Component {
 public:
  // The banners started so far, by operation name, oldest first.
  std::vector<std::string> shown;

  void showGameStart();
  void showChangeService();
  void showGamePoint();
  void showGameContinue();
  void showUnLockNext();
  void showUnLockAll();

 private:
  void _banner(const char* name);
};

}  // namespace tt
