// The host application's advertising and usage-statistics service, as the game sees it. This
// first stand-in keeps the banner's state and writes every call to the trace.
#pragma once

#include <functional>
#include <string>

namespace engine {

class HostServices {
 public:
  // The one service of the run, made on first use and installed as services().host.
  static HostServices& get();

  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // False while the application quits: calls are then ignored.
  bool available() const { return !quitting_; }
  void setQuitting(bool quitting) { quitting_ = quitting; }

  void initAds();
  void showBanner();
  void hideBanner();
  bool bannerVisible() const { return bannerVisible_; }
  // An interstitial advert when the host allows one.
  void requestInterstitial();
  // Only records that the run's first request was made.
  void requestStartupInterstitial();
  // Usage event number n.
  void logEvent(int n);

  // The one reward slot: registering again replaces the callback. It runs on the main thread
  // with a text when a rewarded video has been watched to its end.
  void registerRewardCallback(std::function<void(const std::string&)> callback);
  // Shows a rewarded video (a full-screen card with a countdown); closing it early rewards
  // nothing.
  void requestRewardedVideo();
  // A full-screen advert is showing: the game is paused behind it.
  bool fullScreenShowing() const;

 private:
  HostServices() = default;
  bool _call(const char* call);

  bool quitting_ = false;
  bool bannerVisible_ = false;
};

}  // namespace engine
