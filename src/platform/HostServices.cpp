// The stand-in host service: every call goes to the trace, the banner's state is kept.
#include "platform/HostServices.h"

#include <string>

#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace engine {

HostServices& HostServices::get() {
  static HostServices service;
  // Installed at every use: an engine restores the services it found when it ends.
  services().host = &service;
  return service;
}

// Writes the trace event of a call; false (and nothing written) while the application quits.
bool HostServices::_call(const char* call) {
  if (!available()) return false;
  if (Trace* t = services().trace) t->event("ad").field("call", call);
  return true;
}

void HostServices::initAds() { _call("initAds"); }

void HostServices::showBanner() {
  if (_call("showBanner")) bannerVisible_ = true;
}

void HostServices::hideBanner() {
  if (_call("hideBanner")) bannerVisible_ = false;
}

void HostServices::requestInterstitial() { _call("requestInterstitial"); }
void HostServices::requestStartupInterstitial() { _call("requestStartupInterstitial"); }

void HostServices::logEvent(int n) {
  if (!available()) return;
  if (Trace* t = services().trace) t->event("ad").field("call", "logEvent").field("event", n);
  logDebug("usage event " + std::to_string(n));
}

}  // namespace engine
