// The match's message banners: each start goes to the trace and to the list of shown banners.
#include "ui/game/MsgPanelCtrl.h"

#include "platform/Services.h"
#include "platform/Trace.h"

namespace tt {

void MsgPanelCtrl::showGameStart() { _banner("showGameStart"); }
void MsgPanelCtrl::showChangeService() { _banner("showChangeService"); }
void MsgPanelCtrl::showGamePoint() { _banner("showGamePoint"); }
void MsgPanelCtrl::showGameContinue() { _banner("showGameContinue"); }
void MsgPanelCtrl::showUnLockNext() { _banner("showUnLockNext"); }
void MsgPanelCtrl::showUnLockAll() { _banner("showUnLockAll"); }

void MsgPanelCtrl::_banner(const char* name) {
  shown.emplace_back(name);
  engine::trace().event("banner").field("name", name);
}

}  // namespace tt
