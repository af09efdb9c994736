// The host application's advertising and usage-statistics service, as the game sees it. This
// first stand-in keeps the banner's state and writes every call to the trace.
#pragma once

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

 private:
  HostServices() = default;
  bool _call(const char* call);

  bool quitting_ = false;
  bool bannerVisible_ = false;
};

}  // namespace engine
