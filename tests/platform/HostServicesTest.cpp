// Tests of the host-service stand-in: trace events, the banner, interstitials rationed in real
// time, the rewarded video, the game held behind a full-screen advert, silence while quitting.
#include "platform/HostServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Routine.h"

namespace engine {
namespace {

using Card = HostServices::Card;
using Answer = HostServices::Answer;

constexpr float kFrame = 0.1f;  // long frames: the adverts count seconds

class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.reset();  // the service lives for the whole run: every test starts a fresh one
    engine_.trace().setLineSink([this](std::string_view line) {
      if (line.find("\"ev\":\"ad\"") != std::string_view::npos) ads_.emplace_back(line);
    });
    previousLog_ = setLogSink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    host_.reset();  // drops the clock and callbacks that point into this test
    setLogSink(std::move(previousLog_));
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.frame(kFrame);
  }
  // Frames until the card is gone (at most `limit`); returns how many ran.
  int framesUntilClosed(int limit = 200) {
    int n = 0;
    while (host_.fullScreenShowing() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  Vec2 screen() {
    return {static_cast<float>(engine_.device().screenWidth()),
            static_cast<float>(engine_.device().screenHeight())};
  }
  // A press and release at a point of the immediate-mode pass (origin top left), as a finger
  // or the mouse would give them; the release is seen one frame after the press.
  void tap(Vec2 guiPoint) {
    const Vec2 p{guiPoint.x, screen().y - guiPoint.y};
    engine_.input().push({InputEvent::Type::TouchDown, p});
    engine_.input().push({InputEvent::Type::TouchUp, p});
    frames(2);
  }
  void tapCloseButton() {
    const Rect r = HostServices::closeButtonRect(screen());
    tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  bool drawsText(std::string_view text) {
    const Gui& gui = engine_.gui();
    for (const GuiDraw& d : gui.draws())
      if (d.textLength > 0 && gui.textOf(d) == text) return true;
    return false;
  }
  int adEvents(std::string_view fields) const {
    int n = 0;
    for (const std::string& line : ads_)
      if (line.find(fields) != std::string::npos) ++n;
    return n;
  }

  Engine engine_;
  HostServices& host_ = HostServices::get();
  std::vector<std::string> ads_;
  std::vector<std::string> log_;
  LogSink previousLog_;
};

struct Call {
  std::function<void(HostServices&)> call;
  const char* fields;  // the trace event's fields after "ev"
};

const std::vector<Call>& everyCall() {
  static const std::vector<Call> calls = {
      {[](HostServices& h) { h.initAds(); }, "\"call\":\"initAds\"}"},
      {[](HostServices& h) { h.showBanner(); }, "\"call\":\"showBanner\"}"},
      {[](HostServices& h) { h.hideBanner(); }, "\"call\":\"hideBanner\"}"},
      {[](HostServices& h) { h.requestInterstitial(); },
       "\"call\":\"requestInterstitial\",\"shown\":true}"},
      {[](HostServices& h) { h.requestStartupInterstitial(); },
       "\"call\":\"requestStartupInterstitial\"}"},
      {[](HostServices& h) { h.logEvent(7); }, "\"call\":\"logEvent\",\"event\":7}"},
      {[](HostServices& h) { h.registerRewardCallback([](const std::string&) {}); },
       "\"call\":\"registerRewardCallback\"}"},
      {[](HostServices& h) { h.requestRewardedVideo(); },
       "\"call\":\"requestRewardedVideo\",\"shown\":true}"},
  };
  return calls;
}

TEST_F(HostServicesTest, EveryCallWritesOneAdEventNamingIt) {
  for (const Call& c : everyCall()) {
    host_.reset();
    ads_.clear();
    c.call(host_);
    ASSERT_EQ(ads_.size(), 1u) << c.fields;
    EXPECT_NE(ads_[0].find(std::string("\"ev\":\"ad\",") + c.fields), std::string::npos) << ads_[0];
  }
  EXPECT_EQ(services().host, &host_);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("usage event 7"), std::string::npos) << "the usage event's log line";
}

TEST_F(HostServicesTest, WhileQuittingEveryCallIsSkipped) {
  host_.setQuitting(true);
  EXPECT_FALSE(host_.available());
  for (const Call& c : everyCall()) c.call(host_);
  EXPECT_TRUE(ads_.empty());
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(host_.bannerVisible());
  EXPECT_FALSE(host_.startupInterstitialRequested());
  EXPECT_EQ(host_.card(), Card::none);
  frames(3);
  EXPECT_TRUE(engine_.gui().draws().empty()) << "nothing of the service is drawn";

  host_.setQuitting(false);
  host_.requestStartupInterstitial();
  EXPECT_TRUE(host_.startupInterstitialRequested());
  EXPECT_EQ(ads_.size(), 1u);
}

TEST_F(HostServicesTest, BannerIsAMarkedStripAtTheBottomOverTheGame) {
  // A picture of the game's own at depth 0 that the strip must cover.
  struct Picture : Component {
    void onGUI() override { engine::gui().drawTexture({0, 0, 1280, 720}, nullptr); }
  };
  engine_.world().createObject("Picture").addComponent<Picture>();
  const auto strip = [this]() -> const GuiDraw* {
    for (const GuiDraw& d : engine_.gui().draws())
      if (d.textLength == 0 && d.rect.y + d.rect.height == screen().y &&
          d.rect.width == screen().x && d.rect.height < screen().y / 4)
        return &d;
    return nullptr;
  };

  frames(1);
  EXPECT_EQ(strip(), nullptr);
  host_.showBanner();
  EXPECT_TRUE(host_.bannerVisible());
  frames(1);
  const GuiDraw* s = strip();
  ASSERT_NE(s, nullptr) << "a full-width strip along the bottom edge";
  EXPECT_LT(s->depth, 0) << "drawn over the game's pass";
  EXPECT_TRUE(drawsText("AD"));

  host_.requestStartupInterstitial();
  frames(1);
  EXPECT_NE(strip(), nullptr) << "only hideBanner takes the banner away";
  host_.hideBanner();
  frames(1);
  EXPECT_FALSE(host_.bannerVisible());
  EXPECT_EQ(strip(), nullptr);
  EXPECT_FALSE(drawsText("AD"));
}

TEST_F(HostServicesTest, InterstitialsAreRationedByRealTime) {
  double now = 1000;  // real time need not start at zero
  host_.setRealClock([&now] { return now; });
  host_.setAnswer(Answer::reward);  // cards end by themselves once the frame sees them due
  enum class Do { requestInterstitial, requestVideo, frame };
  struct Step {
    double at;
    Do what;
    Card after;
  };
  const Step steps[] = {
      {1000, Do::requestInterstitial, Card::interstitial},  // the first of the run
      {1002.9, Do::frame, Card::interstitial},
      {1003, Do::frame, Card::none},  // it closes itself after 3 s
      {1010, Do::requestInterstitial, Card::none},
      {1049.9, Do::requestInterstitial, Card::none},
      {1050, Do::requestInterstitial, Card::interstitial},  // 50 s after the last one shown
      {1053, Do::frame, Card::none},
      {1060, Do::requestVideo, Card::rewardedVideo},
      {1061, Do::frame, Card::none},                // rewarded at 1061
      {1100, Do::requestInterstitial, Card::none},  // 50 s after the last shown, not the reward
      {1110.9, Do::requestInterstitial, Card::none},
      {1111, Do::requestInterstitial, Card::interstitial},
      {1114, Do::frame, Card::none},
      {1170, Do::requestVideo, Card::rewardedVideo},
      {1170, Do::requestInterstitial, Card::rewardedVideo},  // due, but not over another advert
      {1171, Do::frame, Card::none},                         // rewarded at 1171
      {1220.9, Do::requestInterstitial, Card::none},
      {1221, Do::requestInterstitial, Card::interstitial},
  };
  for (const Step& s : steps) {
    now = s.at;
    switch (s.what) {
      case Do::requestInterstitial:
        host_.requestInterstitial();
        break;
      case Do::requestVideo:
        host_.requestRewardedVideo();
        break;
      case Do::frame:
        frames(1);
        break;
    }
    EXPECT_EQ(host_.card(), s.after) << "at " << s.at;
  }
  EXPECT_EQ(adEvents("\"call\":\"requestInterstitial\",\"shown\":true"), 4);
  EXPECT_EQ(adEvents("\"call\":\"requestInterstitial\",\"shown\":false"), 6);
}

TEST_F(HostServicesTest, AClockThatGoesBackCarriesOnFromWhereItWas) {
  // A new engine's real time starts from 0 again; the service's seconds must not.
  double now = 100;
  host_.setRealClock([&now] { return now; });
  host_.requestInterstitial();
  now = 1;
  EXPECT_EQ(host_.countdown(), 3);
  frames(1);
  EXPECT_EQ(host_.card(), Card::interstitial);
  now = 3.9;
  frames(1);
  EXPECT_EQ(host_.card(), Card::interstitial);
  now = 4;
  frames(1);
  EXPECT_EQ(host_.card(), Card::none) << "closed itself after its 3 s";
  now = 50;
  host_.requestInterstitial();
  EXPECT_EQ(host_.card(), Card::none) << "49 s after the last one";
  now = 51;
  host_.requestInterstitial();
  EXPECT_EQ(host_.card(), Card::interstitial);
}

TEST_F(HostServicesTest, InterstitialCloseButtonComesAfterThreeSecondsAndTakesTheTouch) {
  host_.setAnswer(Answer::player);
  host_.requestInterstitial();
  frames(10);  // 1 s
  EXPECT_FALSE(host_.closeButtonShown());
  EXPECT_FALSE(drawsText("X"));
  EXPECT_TRUE(drawsText("2")) << "the seconds until the close button";
  tapCloseButton();  // not there yet
  EXPECT_EQ(host_.card(), Card::interstitial);

  frames(20);  // past 3 s
  EXPECT_TRUE(host_.closeButtonShown());
  EXPECT_TRUE(drawsText("X"));
  EXPECT_TRUE(drawsText("Advertisement"));
  tap({screen().x / 2, screen().y / 2});  // elsewhere on the card
  EXPECT_EQ(host_.card(), Card::interstitial);
  // A touch that goes down elsewhere and is lifted on the button is no click.
  const Rect r = HostServices::closeButtonRect(screen());
  engine_.input().push({InputEvent::Type::TouchDown, {screen().x / 2, screen().y / 2}});
  frames(1);
  engine_.input().push({InputEvent::Type::TouchMove, {r.x + 1, screen().y - r.y - 1}});
  engine_.input().push({InputEvent::Type::TouchUp, {r.x + 1, screen().y - r.y - 1}});
  frames(3);
  EXPECT_EQ(host_.card(), Card::interstitial);
  tapCloseButton();
  EXPECT_EQ(host_.card(), Card::none);
  EXPECT_EQ(adEvents("\"call\":\"onAdClosed\",\"ad\":\"interstitial\",\"reward\":false"), 1);
  frames(1);
  EXPECT_FALSE(drawsText("Advertisement"));
}

TEST_F(HostServicesTest, RewardedVideoRewardsTheLatestCallbackOnceWhenItsCountdownEnds) {
  host_.setAnswer(Answer::player);
  std::vector<std::string> first, second;
  host_.registerRewardCallback([&](const std::string& text) { first.push_back(text); });
  host_.registerRewardCallback([&](const std::string& text) { second.push_back(text); });

  host_.requestRewardedVideo();
  EXPECT_TRUE(host_.fullScreenShowing());
  frames(25);  // 2.5 s
  EXPECT_TRUE(drawsText("3")) << "the countdown";
  EXPECT_TRUE(drawsText("X")) << "a video may be closed at any time";
  EXPECT_TRUE(second.empty());
  const int more = framesUntilClosed();
  EXPECT_NEAR((25 + more) * kFrame, HostServices::kVideoSeconds, kFrame * 1.5);
  frames(30);
  EXPECT_TRUE(first.empty()) << "registering again replaced the first callback";
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].empty());
  EXPECT_EQ(adEvents("\"reward\":true"), 1);
}

TEST_F(HostServicesTest, RewardedVideoClosedEarlyGivesNothing) {
  host_.setAnswer(Answer::player);
  int rewards = 0;
  host_.registerRewardCallback([&](const std::string&) { ++rewards; });
  host_.requestRewardedVideo();
  frames(10);
  host_.registerRewardCallback([&](const std::string&) { rewards += 100; });
  tapCloseButton();
  EXPECT_EQ(host_.card(), Card::none);
  frames(60);  // past the video's end
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(adEvents("\"ad\":\"rewardedVideo\",\"reward\":false"), 1);

  // The back key closes it too.
  host_.requestRewardedVideo();
  frames(5);
  engine_.input().push({InputEvent::Type::BackDown, {}});
  engine_.input().push({InputEvent::Type::BackUp, {}});
  frames(1);
  EXPECT_EQ(host_.card(), Card::none);
  frames(60);
  EXPECT_EQ(rewards, 0);
}

TEST_F(HostServicesTest, WithoutAPlayerTheAnswerDecidesAfterAShortDelay) {
  EXPECT_EQ(host_.answer(), Answer::reward) << "no player is there unless the window says so";
  struct Case {
    Answer answer;
    float answerSeconds;
    int rewards;
  };
  // The answer comes at its time, even after the video's own end.
  const Case cases[] = {{Answer::reward, 1.0f, 1},
                        {Answer::decline, 1.0f, 0},
                        {Answer::reward, 2.0f, 1},
                        {Answer::decline, HostServices::kVideoSeconds + 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "answer " << static_cast<int>(c.answer) << " after " << c.answerSeconds);
    host_.reset();
    host_.setAnswer(c.answer);
    host_.answerSeconds = c.answerSeconds;
    int rewards = 0;
    host_.registerRewardCallback([&](const std::string&) { ++rewards; });
    host_.requestRewardedVideo();
    EXPECT_NEAR(framesUntilClosed() * kFrame, c.answerSeconds, kFrame * 1.5);
    frames(60);
    EXPECT_EQ(rewards, c.rewards);
    // An interstitial closes itself as its close button would appear, whatever the answer.
    host_.requestInterstitial();
    EXPECT_NEAR(framesUntilClosed() * kFrame, HostServices::kInterstitialCloseAfter, kFrame * 1.5);
    EXPECT_EQ(rewards, c.rewards);
  }
}

// Everything of the game that moves with the frames: updates, physics steps, a delayed call, a
// routine and a tween.
class Clockwork : public Component {
 public:
  void start() override {
    startedAt = engine::time().time();
    invoke("ring", 1.0f, [this] { rangAtGameTime = engine::time().time(); });
    startRoutine(count());
    engine::tweens().tweenFloat(
        *this, [this] { return tweened; }, [this](float v) { tweened = v; }, 1.0f, 2.0f);
  }
  void update() override { ++updates; }
  void fixedUpdate() override { ++steps; }
  Routine count() {
    for (;;) {
      co_await nextFrame();
      ++routineFrames;
    }
  }
  int updates = 0, steps = 0, routineFrames = 0;
  float tweened = 0;
  double startedAt = -1, rangAtGameTime = -1;
};

// What a Clockwork has counted so far.
struct Counts {
  int updates, steps, routineFrames;
  float tweened;
  static Counts of(const Clockwork& c) { return {c.updates, c.steps, c.routineFrames, c.tweened}; }
};

TEST_F(HostServicesTest, TheGameWaitsBehindAFullScreenAdvertAndResumesAfter) {
  Clockwork& c = engine_.world().createObject("Clockwork").addComponent<Clockwork>();
  frames(5);  // 0.5 s of game time
  const Counts before = Counts::of(c);
  host_.setAnswer(Answer::player);
  const double gameTime = engine_.time().time();
  const double realTime = engine_.time().realtimeSinceStartup();

  host_.requestInterstitial();
  frames(40);  // 4 s of real time behind the card
  EXPECT_EQ(c.updates, before.updates);
  EXPECT_EQ(c.steps, before.steps);
  EXPECT_EQ(c.routineFrames, before.routineFrames);
  EXPECT_EQ(c.tweened, before.tweened);
  EXPECT_EQ(c.rangAtGameTime, -1) << "the delayed call waits in game time";
  EXPECT_EQ(engine_.time().time(), gameTime);
  EXPECT_NEAR(engine_.time().realtimeSinceStartup(), realTime + 40 * kFrame, 1e-3);
  EXPECT_TRUE(drawsText("Advertisement")) << "the card keeps drawing";

  tapCloseButton();  // its two frames: the card ends in the second, which the game then runs
  ASSERT_EQ(host_.card(), Card::none);
  frames(10);
  EXPECT_GE(c.updates, before.updates + 10);
  EXPECT_GE(c.routineFrames, before.routineFrames + 10);
  EXPECT_GT(c.steps, before.steps + 40);
  EXPECT_GT(c.tweened, before.tweened);
  // Due one second of game time after it was set, the pause not counted.
  EXPECT_GE(c.rangAtGameTime - c.startedAt, 1.0);
  EXPECT_LT(c.rangAtGameTime - c.startedAt, 1.0 + 1.5 * kFrame);
}

}  // namespace
}  // namespace engine
