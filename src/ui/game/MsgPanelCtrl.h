// The match's message banners (game start, change of service, game point, continue, next
// opponent unlocked, all unlocked): each flashes up at full opacity and fades back, holding the
// player's paddle tracking while it shows. Every start goes to the trace and to a record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Component.h"
#include "platform/Tween.h"

namespace engine {
class Graphic;
class Image;
}  // namespace engine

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
  // The child image that shows it, "GameStartImg" and so on.
  static const char* imageNameOf(Banner banner);
  // Seconds of its fade.
  static float fadeTimeOf(Banner banner);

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

  // The image of a banner (null when the panel has none).
  engine::Image* imageOf(Banner banner) const;

  void awake() override;
  // A banner whose fade was cut short (the end of a rally kills every tween) has ended too: the
  // warning it raised must not hold the paddle for good.
  void lateUpdate() override;

 private:
  // Besides the image itself, the drawn children that fade with it (its caption).
  static constexpr size_t kMaxParts = 4;
  struct Picture {
    engine::Image* image = nullptr;
    std::array<engine::Graphic*, kMaxParts> parts{};
    std::array<float, kMaxParts> partAlpha{};  // each part's own alpha at full opacity
    size_t partCount = 0;
    float restAlpha = 0;  // the alpha the banner rests at, between its showings
    engine::Tween fade;
  };

  void _banner(Banner banner);
  static void _setAlpha(Picture& picture, float alpha);

  engine::Image* _gameStartImg = nullptr;
  engine::Image* _changeServiceImg = nullptr;
  engine::Image* _gamePointImg = nullptr;
  engine::Image* _gameContinueImg = nullptr;
  engine::Image* _unlockAllImg = nullptr;
  engine::Image* _unlockNextImg = nullptr;
  std::array<Picture, kBannerKinds> _pictures{};  // by Banner
  bool _warning = false;  // a banner of ours raised the warning and may still owe its clear
};

}  // namespace tt
