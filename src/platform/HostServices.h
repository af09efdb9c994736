// The host application's advertising and usage-statistics service, as the game sees it: a
// stand-in that shows its banner and full-screen adverts in the immediate-mode pass, rations the
// interstitials, runs the rewarded video's countdown and writes every call to the trace.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Math.h"

namespace engine {

class Gui;
class Input;

class HostServices {
 public:
  // Seconds between two interstitials (counted from the last shown or the last reward).
  static constexpr double kInterstitialInterval = 50;
  // An interstitial's close button appears after this many seconds.
  static constexpr double kInterstitialCloseAfter = 3;
  // A rewarded video rewards when its countdown has run this long.
  static constexpr double kVideoSeconds = 5;
  // The immediate-mode depth of the card; the banner lies just under it. Lower is nearer.
  static constexpr int kGuiDepth = -1000000;

  // The one service of the run, made on first use and installed as services().host.
  static HostServices& get();

  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // Back to the state of a fresh run: no banner, no advert, no history, no reward callback,
  // the default clock and answer, available. Each test starts (and ends) here: the service
  // outlives every engine.
  void reset();

  // False while the application quits: calls are then ignored.
  bool available() const { return !quitting_; }
  void setQuitting(bool quitting) { quitting_ = quitting; }

  // Real seconds: what the interstitials are rationed by and the cards count in. By default the
  // installed engine's real time since start-up; tests inject their own. Empty: the default.
  // Should the clock go back (a new engine starts from 0), the service's time carries on from
  // where it was, so a card keeps its seconds and the rationing its history.
  using RealClock = std::function<double()>;
  void setRealClock(RealClock clock) { realClock_ = std::move(clock); }
  double realNow() const;

  // Who ends a full-screen advert. `player`: the close button (the window sets this). Without a
  // player (headless runs, tests; the default) the service answers itself: an interstitial
  // closes as soon as its close button would appear, and a rewarded video ends after
  // `answerSeconds`, with (`reward`) or without (`decline`) its reward.
  enum class Answer { player, reward, decline };
  void setAnswer(Answer answer) { answer_ = answer; }
  Answer answer() const { return answer_; }
  float answerSeconds = 1.0f;

  void initAds();
  void showBanner();
  void hideBanner();
  bool bannerVisible() const { return bannerVisible_; }
  // Shows an interstitial if the run has shown none yet, or if kInterstitialInterval seconds
  // have passed since the last one shown and since the last reward; otherwise does nothing.
  void requestInterstitial();
  // Only records that the run's first request was made.
  void requestStartupInterstitial();
  bool startupInterstitialRequested() const { return startupRequested_; }
  // Usage event number n.
  void logEvent(int n);

  // The one reward slot: registering again replaces the callback. It runs on the main thread
  // with a text when a rewarded video has been watched to its end.
  void registerRewardCallback(std::function<void(const std::string&)> callback);
  // Shows a rewarded video (a full-screen card with a countdown); closing it early rewards
  // nothing.
  void requestRewardedVideo();

  enum class Card { none, interstitial, rewardedVideo };
  // The full-screen advert showing now.
  Card card() const { return card_; }
  // A full-screen advert is showing: the game is paused behind it.
  bool fullScreenShowing() const { return card_ != Card::none; }
  // The showing card's close button is there to be pressed.
  bool closeButtonShown() const;
  // Where the close button is, in immediate-mode pixels (origin at the top left).
  static Rect closeButtonRect(Vec2 screen);
  // Whole seconds left on the card's countdown (shown on it), 0 when it has none.
  int countdown() const;

  // The engine's frame, after the input poll and before the game's: counts the card in real
  // time, takes the touch and the back key while it shows, and ends it when it is done (the
  // reward callback runs here, on the main thread).
  void frameStep(const Input& input, Vec2 screen);
  // The immediate-mode pass, after the game's: the banner and the card over everything.
  void onGUI(Gui& gui, Vec2 screen) const;

 private:
  HostServices() = default;
  // Writes the trace event of a call; false (and nothing written) while the application quits.
  bool _call(const char* call);
  void _show(Card card);
  void _end(bool rewarded);
  void _drawBanner(Gui& gui, Vec2 screen) const;
  void _drawCard(Gui& gui, Vec2 screen) const;

  bool quitting_ = false;
  bool bannerVisible_ = false;
  bool startupRequested_ = false;
  RealClock realClock_;
  mutable double lastRaw_ = 0;      // the clock's last reading
  mutable double clockOffset_ = 0;  // added to its readings: what earlier clocks had counted
  Answer answer_ = Answer::reward;
  std::function<void(const std::string&)> rewardCallback_;
  Card card_ = Card::none;
  double cardShownAt_ = 0;
  bool closePressed_ = false;  // the touch went down on the close button
  std::optional<double> lastInterstitialAt_;
  std::optional<double> lastRewardAt_;
};

}  // namespace engine
