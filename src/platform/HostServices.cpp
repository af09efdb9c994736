// The stand-in host service: banner and full-screen adverts drawn by the engine, interstitials
// rationed in real time, the rewarded video's countdown and reward, every call in the trace.
#include "platform/HostServices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Trace.h"

namespace engine {
namespace {

Trace* traceOf() { return services().trace; }

const char* cardName(HostServices::Card card) {
  return card == HostServices::Card::rewardedVideo ? "rewardedVideo" : "interstitial";
}

// A whole number as text in the caller's buffer: no allocation in a frame.
std::string_view numberText(int n, char (&buf)[12]) {
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  return ec == std::errc() ? std::string_view(buf, static_cast<size_t>(end - buf)) : "";
}

// The banner's height: a phone banner's share of a landscape screen.
float bannerHeight(Vec2 screen) { return std::max(24.0f, std::round(screen.y * 0.09f)); }

constexpr Color kAdYellow{0.98f, 0.80f, 0.20f, 1};
constexpr Color kInk{0.08f, 0.08f, 0.10f, 1};
constexpr Color kWhite{1, 1, 1, 1};

}  // namespace

HostServices& HostServices::get() {
  static HostServices service;
  // Installed at every use: an engine restores the services it found when it ends.
  services().host = &service;
  return service;
}

void HostServices::reset() {
  quitting_ = false;
  bannerVisible_ = false;
  startupRequested_ = false;
  realClock_ = nullptr;
  lastRaw_ = 0;
  clockOffset_ = 0;
  answer_ = Answer::reward;
  answerSeconds = 1.0f;
  rewardCallback_ = nullptr;
  card_ = Card::none;
  cardShownAt_ = 0;
  closePressed_ = false;
  lastInterstitialAt_.reset();
  lastRewardAt_.reset();
}

double HostServices::realNow() const {
  const Time* time = services().time;
  const double raw = realClock_ ? realClock_() : time ? time->realtimeSinceStartup() : 0.0;
  if (raw < lastRaw_) clockOffset_ += lastRaw_ - raw;
  lastRaw_ = raw;
  return raw + clockOffset_;
}

bool HostServices::_call(const char* call) {
  if (!available()) return false;
  if (Trace* t = traceOf()) t->event("ad").field("call", call);
  return true;
}

void HostServices::initAds() { _call("initAds"); }

void HostServices::showBanner() {
  if (_call("showBanner")) bannerVisible_ = true;
}

void HostServices::hideBanner() {
  if (_call("hideBanner")) bannerVisible_ = false;
}

void HostServices::requestInterstitial() {
  if (!available()) return;
  const double now = realNow();
  bool due = !lastInterstitialAt_;
  if (!due) {
    const double since = std::max(*lastInterstitialAt_, lastRewardAt_.value_or(-1e300));
    due = now - since >= kInterstitialInterval;
  }
  // Nothing is shown over an advert that is already showing.
  const bool shown = due && card_ == Card::none;
  if (shown) {
    lastInterstitialAt_ = now;
    _show(Card::interstitial);
  }
  if (Trace* t = traceOf())
    t->event("ad").field("call", "requestInterstitial").field("shown", shown);
}

void HostServices::requestStartupInterstitial() {
  if (_call("requestStartupInterstitial")) startupRequested_ = true;
}

void HostServices::logEvent(int n) {
  if (!available()) return;
  if (Trace* t = traceOf()) t->event("ad").field("call", "logEvent").field("event", n);
  logDebug("usage event " + std::to_string(n));
}

void HostServices::registerRewardCallback(std::function<void(const std::string&)> callback) {
  if (_call("registerRewardCallback")) rewardCallback_ = std::move(callback);
}

void HostServices::requestRewardedVideo() {
  if (!available()) return;
  const bool shown = card_ == Card::none;
  if (shown) _show(Card::rewardedVideo);
  if (Trace* t = traceOf())
    t->event("ad").field("call", "requestRewardedVideo").field("shown", shown);
}

void HostServices::_show(Card card) {
  card_ = card;
  cardShownAt_ = realNow();
  closePressed_ = false;
}

void HostServices::_end(bool rewarded) {
  const Card ended = card_;
  card_ = Card::none;
  closePressed_ = false;
  if (rewarded) lastRewardAt_ = realNow();
  if (Trace* t = traceOf())
    t->event("ad")
        .field("call", "onAdClosed")
        .field("ad", cardName(ended))
        .field("reward", rewarded);
  if (rewarded && rewardCallback_) {
    // A copy: the callback may register a new one while it runs.
    const auto callback = rewardCallback_;
    callback("rewardedVideo");
  }
}

bool HostServices::closeButtonShown() const {
  switch (card_) {
    case Card::none:
      return false;
    case Card::interstitial:
      return realNow() - cardShownAt_ >= kInterstitialCloseAfter;
    case Card::rewardedVideo:
      return true;  // closing early gives up the reward
  }
  return false;
}

int HostServices::countdown() const {
  double total = 0;
  if (card_ == Card::interstitial) total = kInterstitialCloseAfter;
  if (card_ == Card::rewardedVideo) total = kVideoSeconds;
  return std::max(0, static_cast<int>(std::ceil(total - (realNow() - cardShownAt_))));
}

Rect HostServices::closeButtonRect(Vec2 screen) {
  const float side = std::max(32.0f, std::round(screen.y * 0.09f));
  const float margin = std::round(side * 0.5f);
  return {screen.x - margin - side, margin, side, side};
}

void HostServices::frameStep(const Input& input, Vec2 screen) {
  if (card_ == Card::none) return;
  const double shownFor = realNow() - cardShownAt_;
  if (card_ == Card::rewardedVideo) {
    if (answer_ == Answer::player && shownFor >= kVideoSeconds) return _end(true);
    if (answer_ != Answer::player && shownFor >= answerSeconds)
      return _end(answer_ == Answer::reward);
  } else if (answer_ != Answer::player && shownFor >= kInterstitialCloseAfter) {
    return _end(false);
  }

  // The card takes the touch: a press and a release on its close button close it, as does the
  // back key once the button is there.
  if (!closeButtonShown()) {
    closePressed_ = false;
    return;
  }
  if (input.backKeyDown()) return _end(false);
  const Rect button = closeButtonRect(screen);
  // Touches count from the bottom left, the immediate-mode pass from the top left.
  const Vec2 p{input.pointerPosition().x, screen.y - input.pointerPosition().y};
  if (input.pointerDown()) closePressed_ = button.contains(p);
  if (input.pointerUp()) {
    const bool click =
        closePressed_ && input.getTouch(0).phase == TouchPhase::Ended && button.contains(p);
    closePressed_ = false;
    if (click) _end(false);
  }
}

void HostServices::onGUI(Gui& gui, Vec2 screen) const {
  if (!bannerVisible_ && card_ == Card::none) return;
  const int depth = gui.depth();
  const Color color = gui.color();
  if (bannerVisible_) _drawBanner(gui, screen);
  if (card_ != Card::none) _drawCard(gui, screen);
  gui.setDepth(depth);
  gui.setColor(color);
}

void HostServices::_drawBanner(Gui& gui, Vec2 screen) const {
  const float h = bannerHeight(screen);
  const float top = screen.y - h;
  gui.setDepth(kGuiDepth + 1);  // under a full-screen card
  gui.setColor({0.16f, 0.17f, 0.20f, 0.96f});
  gui.drawTexture({0, top, screen.x, h}, nullptr);
  const float pad = std::round(h * 0.15f);
  const Rect badge{pad, top + pad, std::round(h * 1.3f), h - 2 * pad};
  gui.setColor(kAdYellow);
  gui.drawTexture(badge, nullptr);
  gui.setColor(kInk);
  gui.drawText(badge, "AD", badge.height * 0.7f);
  gui.setColor(kWhite);
  gui.drawText({0, top, screen.x, h}, "Advertisement", h * 0.45f);
}

void HostServices::_drawCard(Gui& gui, Vec2 screen) const {
  gui.setDepth(kGuiDepth);
  // The whole screen: the game waits behind, dimmed almost away.
  gui.setColor({0.04f, 0.05f, 0.07f, 0.94f});
  gui.drawTexture({0, 0, screen.x, screen.y}, nullptr);

  const bool video = card_ == Card::rewardedVideo;
  const Rect panel{std::round(screen.x * 0.2f), std::round(screen.y * 0.18f),
                   std::round(screen.x * 0.6f), std::round(screen.y * 0.64f)};
  gui.setColor(video ? Color{0.18f, 0.30f, 0.52f, 1} : Color{0.50f, 0.22f, 0.20f, 1});
  gui.drawTexture(panel, nullptr);

  const float line = std::round(screen.y * 0.07f);
  const Rect badge{panel.x + line * 0.3f, panel.y + line * 0.3f, line * 1.4f, line * 0.8f};
  gui.setColor(kAdYellow);
  gui.drawTexture(badge, nullptr);
  gui.setColor(kInk);
  gui.drawText(badge, "AD", badge.height * 0.7f);

  gui.setColor(kWhite);
  gui.drawText({panel.x, panel.y + line * 1.2f, panel.width, line},
               video ? "Rewarded video" : "Advertisement", line * 0.8f);
  char buf[12];
  const Rect body{panel.x, panel.y + line * 2.4f, panel.width, panel.height - line * 4.2f};
  if (video) {
    gui.drawText(body, numberText(countdown(), buf), body.height * 0.6f);
    gui.drawText({panel.x, panel.y + panel.height - line * 1.6f, panel.width, line},
                 "Watch to the end for your reward", line * 0.45f);
  } else {
    gui.drawText(body, "A word from the host", line * 0.55f);
  }

  const Rect button = closeButtonRect(screen);
  if (closeButtonShown()) {
    gui.setColor({0.92f, 0.92f, 0.92f, 1});
    gui.drawTexture(button, nullptr);
    gui.setColor(kInk);
    gui.drawText(button, "X", button.height * 0.6f);
  } else {
    // Where the button will be: the seconds until it comes.
    gui.setColor({0.7f, 0.7f, 0.7f, 1});
    gui.drawText(button, numberText(countdown(), buf), button.height * 0.5f);
  }
}

}  // namespace engine
