// Tests of the host-service stand-in: its trace events, the banner state, silence while quitting.
#include "platform/HostServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {
namespace {

class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.trace().setLineSink([this](std::string_view line) {
      if (line.find("\"ev\":\"ad\"") != std::string_view::npos) ads_.emplace_back(line);
    });
    previousLog_ = setLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
    host_.setQuitting(false);
    host_.hideBanner();  // the service lives for the whole run: start every test from one state
    ads_.clear();
  }
  void TearDown() override {
    host_.setQuitting(false);
    setLogSink(std::move(previousLog_));
  }

  Engine engine_;
  HostServices& host_ = HostServices::get();
  std::vector<std::string> ads_;
  std::vector<std::string> log_;
  LogSink previousLog_;
};

TEST_F(HostServicesTest, EveryCallWritesOneAdEventNamingIt) {
  struct Case {
    std::function<void(HostServices&)> call;
    const char* fields;
  };
  const Case cases[] = {
      {[](HostServices& h) { h.initAds(); }, "\"call\":\"initAds\"}"},
      {[](HostServices& h) { h.showBanner(); }, "\"call\":\"showBanner\"}"},
      {[](HostServices& h) { h.hideBanner(); }, "\"call\":\"hideBanner\"}"},
      {[](HostServices& h) { h.requestInterstitial(); }, "\"call\":\"requestInterstitial\"}"},
      {[](HostServices& h) { h.requestStartupInterstitial(); },
       "\"call\":\"requestStartupInterstitial\"}"},
      {[](HostServices& h) { h.logEvent(7); }, "\"call\":\"logEvent\",\"event\":7}"},
  };
  for (const Case& c : cases) {
    ads_.clear();
    c.call(host_);
    ASSERT_EQ(ads_.size(), 1u) << c.fields;
    EXPECT_NE(ads_[0].find(std::string("\"ev\":\"ad\",") + c.fields), std::string::npos) << ads_[0];
  }
  EXPECT_EQ(services().host, &host_);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find('7'), std::string::npos) << "the usage event's debug line";
}

TEST_F(HostServicesTest, BannerStateFollowsShowAndHide) {
  EXPECT_FALSE(host_.bannerVisible());
  host_.showBanner();
  EXPECT_TRUE(host_.bannerVisible());
  host_.requestInterstitial();
  EXPECT_TRUE(host_.bannerVisible()) << "only hideBanner takes the banner away";
  host_.hideBanner();
  EXPECT_FALSE(host_.bannerVisible());
}

TEST_F(HostServicesTest, WhileQuittingItIsUnavailableAndIgnoresCalls) {
  host_.setQuitting(true);
  EXPECT_FALSE(host_.available());
  host_.showBanner();
  host_.logEvent(3);
  EXPECT_FALSE(host_.bannerVisible());
  EXPECT_TRUE(ads_.empty());
  EXPECT_TRUE(log_.empty());
  host_.setQuitting(false);
  EXPECT_TRUE(host_.available());
}

}  // namespace
}  // namespace engine
