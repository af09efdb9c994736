// The match's message banners: each start goes to the trace and to the record of shown banners.
#include "ui/game/MsgPanelCtrl.h"

#include "platform/Services.h"
#include "platform/Trace.h"

namespace tt {
namespace {

constexpr std::array<const char*, MsgPanelCtrl::kBannerKinds> kNames = {
    "showGameStart",    "showChangeService", "showGamePoint",
    "showGameContinue", "showUnLockNext",    "showUnLockAll",
};

}  // namespace

const char* MsgPanelCtrl::nameOf(Banner banner) { return kNames[static_cast<size_t>(banner)]; }

long MsgPanelCtrl::Shown::count(std::string_view name) const {
  for (size_t i = 0; i < kBannerKinds; ++i)
    if (name == kNames[i]) return counts_[i];
  return 0;
}

std::string_view MsgPanelCtrl::Shown::recent(size_t age) const {
  if (age >= total_ || age >= kRecent) return {};
  return nameOf(ring_[(total_ - 1 - age) % kRecent]);
}

void MsgPanelCtrl::Shown::add(Banner banner) {
  ++counts_[static_cast<size_t>(banner)];
  ring_[total_ % kRecent] = banner;
  ++total_;
}

void MsgPanelCtrl::showGameStart() { _banner(Banner::GameStart); }
void MsgPanelCtrl::showChangeService() { _banner(Banner::ChangeService); }
void MsgPanelCtrl::showGamePoint() { _banner(Banner::GamePoint); }
void MsgPanelCtrl::showGameContinue() { _banner(Banner::GameContinue); }
void MsgPanelCtrl::showUnLockNext() { _banner(Banner::UnLockNext); }
void MsgPanelCtrl::showUnLockAll() { _banner(Banner::UnLockAll); }

void MsgPanelCtrl::_banner(Banner banner) {
  shown.add(banner);
  engine::trace().event("banner").field("name", nameOf(banner));
}

}  // namespace tt
