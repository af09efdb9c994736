// The match's message banners: the flash and fade of each picture, the warning flag it holds,
// and the record and trace of every start.
#include "ui/game/MsgPanelCtrl.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "ui/game/GameUIManager.h"

namespace tt {
namespace {

struct Kind {
  const char* operation;
  const char* image;
  float fadeTime;
};

constexpr std::array<Kind, MsgPanelCtrl::kBannerKinds> kKinds = {{
    {"showGameStart", "GameStartImg", 1.0f},
    {"showChangeService", "ChangeServiceImg", 0.8f},
    {"showGamePoint", "GamePointImg", 0.8f},
    {"showGameContinue", "GameContinueImg", 1.0f},
    {"showUnLockNext", "UnLockNextImg", 1.0f},
    {"showUnLockAll", "UnLockAllImg", 1.0f},
}};

}  // namespace

const char* MsgPanelCtrl::nameOf(Banner banner) {
  return kKinds[static_cast<size_t>(banner)].operation;
}
const char* MsgPanelCtrl::imageNameOf(Banner banner) {
  return kKinds[static_cast<size_t>(banner)].image;
}
float MsgPanelCtrl::fadeTimeOf(Banner banner) {
  return kKinds[static_cast<size_t>(banner)].fadeTime;
}

long MsgPanelCtrl::Shown::count(std::string_view name) const {
  for (size_t i = 0; i < kBannerKinds; ++i)
    if (name == kKinds[i].operation) return counts_[i];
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

void MsgPanelCtrl::awake() {
  engine::Image** fields[kBannerKinds] = {&_gameStartImg,    &_changeServiceImg, &_gamePointImg,
                                          &_gameContinueImg, &_unlockNextImg,    &_unlockAllImg};
  std::vector<engine::Graphic*> graphics;
  for (size_t i = 0; i < kBannerKinds; ++i) {
    engine::Transform* t = transform().find(kKinds[i].image);
    engine::Image* image = t ? t->gameObject().getComponent<engine::Image>() : nullptr;
    *fields[i] = image;
    Picture& p = _pictures[i];
    p.image = image;
    if (!image) continue;
    p.restAlpha = image->color.a;
    // The caption fades with its picture.
    graphics.clear();
    t->gameObject().getComponentsInChildren<engine::Graphic>(graphics, true);
    for (engine::Graphic* g : graphics) {
      if (g == image || p.partCount == kMaxParts) continue;
      p.partAlpha[p.partCount] = g->color.a;
      p.parts[p.partCount++] = g;
    }
    _setAlpha(p, p.restAlpha);
  }
}

engine::Image* MsgPanelCtrl::imageOf(Banner banner) const {
  return _pictures[static_cast<size_t>(banner)].image;
}

void MsgPanelCtrl::showGameStart() { _banner(Banner::GameStart); }
void MsgPanelCtrl::showChangeService() { _banner(Banner::ChangeService); }
void MsgPanelCtrl::showGamePoint() { _banner(Banner::GamePoint); }
void MsgPanelCtrl::showGameContinue() { _banner(Banner::GameContinue); }
void MsgPanelCtrl::showUnLockNext() { _banner(Banner::UnLockNext); }
void MsgPanelCtrl::showUnLockAll() { _banner(Banner::UnLockAll); }

void MsgPanelCtrl::lateUpdate() {
  if (!_warning) return;
  for (const Picture& p : _pictures)
    if (p.fade.isActive()) return;
  _warning = false;
  GameUIManager::Instance().isShowWarning = false;
}

void MsgPanelCtrl::_setAlpha(Picture& picture, float alpha) {
  picture.image->color.a = alpha;
  for (size_t i = 0; i < picture.partCount; ++i)
    picture.parts[i]->color.a = alpha * picture.partAlpha[i];
}

// Up at full opacity, then an exponential ease-in back to where the picture rests: nearly opaque
// for most of the time, gone at the end. Banners are independent and share the one warning
// flag, so the first to end clears it while another may still fade.
void MsgPanelCtrl::_banner(Banner banner) {
  shown.add(banner);
  engine::trace().event("banner").field("name", nameOf(banner));
  const size_t i = static_cast<size_t>(banner);
  Picture& p = _pictures[i];
  // A panel without the picture shows nothing, so there is nothing to wait for.
  if (!p.image) return;

  GameUIManager::Instance().isShowWarning = true;
  _warning = true;
  // The same banner again while it fades starts over and still ends at its resting alpha.
  if (p.fade.isActive())
    p.fade.kill();
  else
    p.restAlpha = p.image->color.a;
  _setAlpha(p, 1.0f);
  p.fade = engine::tweens()
               .tweenFloat(
                   p.image->gameObject(), [&p] { return p.image->color.a; },
                   [&p](float a) { _setAlpha(p, a); }, p.restAlpha, kKinds[i].fadeTime)
               .setEase(engine::Ease::InExpo)
               .onComplete([] { GameUIManager::Instance().isShowWarning = false; });
}

}  // namespace tt
