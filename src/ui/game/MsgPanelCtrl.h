// The match's message banners (game start, change of service, game point, ...). So far each
// banner is announced in the trace and remembered; the fading pictures come with the artwork.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Component.h"

namespace tt {

class MsgPanelCtrl : public engine::Component {
 public:
  enum class Banner : uint8_t {
    GameStart,
    ChangeService,
    GamePoint,
    GameContinue,
    UnLockNext,
    UnLockAll,
  };
  static constexpr size_t kBannerKinds = 6;
  // A banner's operation name, "showGameStart" and so on.
  static const char* nameOf(Banner banner);

  // The banners started so far, kept without allocating: how many of each kind, and the latest
  // kRecent in order.
  class Shown {
   public:
    static constexpr size_t kRecent = 16;
    size_t size() const { return total_; }
    bool empty() const { return total_ == 0; }
    // The banners started under this operation name; 0 for a name that is no banner.
    long count(std::string_view name) const;
    // The operation name of the latest banner; empty when there is none.
    std::string_view back() const { return recent(0); }
    // The operation name of the banner started `age` banners before the latest (0: the latest);
    // empty once that is more than kRecent back or before the first.
    std::string_view recent(size_t age) const;
    void add(Banner banner);

   private:
    std::array<long, kBannerKinds> counts_{};
    std::array<Banner, kRecent> ring_{};  // ring_[total_ % kRecent] is the next slot
    size_t total_ = 0;
  };
  Shown shown;

  void showGameStart();
  void showChangeService();
  void showGamePoint();
  void showGameContinue();
  void showUnLockNext();
  void showUnLockAll();

 private:
  void _banner(Banner banner);
};

}  // namespace tt
