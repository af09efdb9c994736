// The trace auditor: replays a run's events against the rules of a match and a challenge run.
#include "support/TraceAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <type_traits>
#include <utility>

namespace tt::test {
namespace {

// One trace line: a flat JSON object of strings, numbers and booleans.
class Fields {
 public:
  bool parse(std::string_view s) {
    fields_.clear();
    size_t i = 0;
    auto ws = [&] {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    };
    auto str = [&](std::string& out) {
      if (i >= s.size() || s[i] != '"') return false;
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\') {
          if (++i >= s.size()) return false;
          out += s[i] == 'n' ? '\n' : s[i] == 't' ? '\t' : s[i];
        } else {
          out += s[i];
        }
      }
      if (i >= s.size()) return false;
      ++i;
      return true;
    };
    ws();
    if (i >= s.size() || s[i++] != '{') return false;
    ws();
    if (i < s.size() && s[i] == '}') return (++i, ws(), i == s.size());
    for (;;) {
      ws();
      Field f;
      if (!str(f.key)) return false;
      ws();
      if (i >= s.size() || s[i++] != ':') return false;
      ws();
      if (i < s.size() && s[i] == '"') {
        f.isString = true;
        if (!str(f.value)) return false;
      } else {
        const size_t from = i;
        while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ' ') ++i;
        f.value = std::string(s.substr(from, i - from));
        if (f.value != "true" && f.value != "false" && f.value != "null") {
          char* end = nullptr;
          std::strtod(f.value.c_str(), &end);
          if (f.value.empty() || *end != '\0') return false;
        }
      }
      fields_.push_back(std::move(f));
      ws();
      if (i >= s.size()) return false;
      if (s[i] == ',') {
        ++i;
        continue;
      }
      if (s[i++] != '}') return false;
      ws();
      return i == s.size();
    }
  }

  const std::string* text(std::string_view key) const {
    for (const Field& f : fields_)
      if (f.key == key && f.isString) return &f.value;
    return nullptr;
  }
  std::optional<double> number(std::string_view key) const {
    for (const Field& f : fields_)
      if (f.key == key && !f.isString && f.value != "true" && f.value != "false" &&
          f.value != "null")
        return std::strtod(f.value.c_str(), nullptr);
    return std::nullopt;
  }
  std::optional<bool> flag(std::string_view key) const {
    for (const Field& f : fields_)
      if (f.key == key && !f.isString && (f.value == "true" || f.value == "false"))
        return f.value == "true";
    return std::nullopt;
  }

 private:
  struct Field {
    std::string key;
    std::string value;
    bool isString = false;
  };
  std::vector<Field> fields_;
};

bool playerHasWon(int p, int e) { return (p >= 11 && e <= 9) || (e >= 10 && p - e == 2); }
bool enemyHasWon(int p, int e) { return (p <= 9 && e >= 11) || (p >= 10 && e >= 10 && e - p == 2); }
bool gamePoint(int p, int e) {
  return (p >= 10 && e <= 9) || (p <= 9 && e >= 10) || (p >= 10 && e >= 10 && std::abs(p - e) == 1);
}
std::string score(int p, int e) { return std::to_string(p) + "-" + std::to_string(e); }
const char* side(bool player) { return player ? "player" : "enemy"; }

bool isMatchScene(const std::string& name, bool& challenge) {
  challenge = name.starts_with("SCENE_CHALLENGE_");
  return challenge || name.starts_with("SCENE_CLASSIC_") || name.starts_with("Scene_Game_");
}

const char* lockPrefix(int level) {
  switch (level) {
    case 0:
      return "DeduViro_lockNovice";
    case 1:
      return "DeduViro_lockIntermediate";
    case 2:
      return "DeduViro_lockHard";
    default:
      return nullptr;
  }
}

// The rally from its set-up to its point award.
struct Rally {
  bool open = false;
  bool serverPlayer = true;
  bool served = false;
  char last = 0;  // the half touched last: 'p', 'e', or 0 for none yet
  bool playerMayHit = false;
  bool enemyMayHit = false;
  int direction = 0;  // +1 a player's shot in flight, -1 an opponent's, 0 none
  bool judged = false;
  bool faultPlayer = false;
  bool faultEnemy = false;
  bool gamePointDue = false;
  bool gamePointShown = false;
  double setupT = 0;
};

class Auditor {
 public:
  explicit Auditor(const AuditOptions& options) : opt_(options), best_(options.best) {}

  void line(std::string_view text, size_t number) {
    Fields f;
    if (!f.parse(text)) {
      problem("line " + std::to_string(number) +
              " is not a flat JSON object: " + std::string(text.substr(0, 80)));
      return;
    }
    const std::optional<double> frame = f.number("frame");
    const std::optional<double> t = f.number("t");
    const std::string* ev = f.text("ev");
    if (!frame || !t || !ev) {
      problem("line " + std::to_string(number) + " lacks frame, t or ev");
      return;
    }
    if (ended_) problem("an event after the end event: " + *ev);
    const long fr = static_cast<long>(*frame);
    if (seenAny_ && fr < frame_) problem("the frame goes back to " + std::to_string(fr));
    if (seenAny_ && *t + 1e-6 < t_) problem("the game time goes back");
    if (seenAny_ && fr > frame_) endOfFrame();
    if (!seenAny_ && *ev != "scene") problem("the trace does not open with a scene event");
    seenAny_ = true;
    frame_ = fr;
    t_ = *t;
    event(*ev, f);
  }

  AuditResult finish() {
    endOfFrame();
    if (!ended_) problem("the trace stops without an end event: the run did not finish");
    if ((state_ == "gameOver" || state_ == "revive") && frame_ > stateFrame_ + 1)
      problem("the state stays " + state_ + " and no panel takes over");
    r_.summary.challenge = challenge_;
    r_.summary.player = P_;
    r_.summary.enemy = E_;
    r_.summary.frames = frame_;
    r_.summary.result = outcome_.empty() ? "open" : outcome_;
    return std::move(r_);
  }

 private:
  void problem(const std::string& what) {
    r_.problems.push_back("frame " + std::to_string(frame_) + ": " + what);
  }
  std::string need(const Fields& f, const char* key, const std::string& ev) {
    if (const std::string* v = f.text(key)) return *v;
    problem(ev + " without its " + key);
    return "";
  }
  int needInt(const Fields& f, const char* key, const std::string& ev) {
    if (auto v = f.number(key)) return static_cast<int>(*v);
    problem(ev + " without its " + key);
    return 0;
  }

  void event(const std::string& ev, const Fields& f) {
    if (ev == "scene") return onScene(need(f, "name", ev));
    if (ev == "end") return onEnd(need(f, "reason", ev));
    if (!inMatch_) return;
    if (ev == "state") return onState(need(f, "state", ev));
    if (ev == "setup")
      return onSetup(need(f, "server", ev), needInt(f, "player", ev), needInt(f, "enemy", ev));
    if (ev == "serve") return onServe(need(f, "by", ev));
    if (ev == "bounce") return onBounce(need(f, "half", ev), f.number("z"));
    if (ev == "hit") return onHit(need(f, "by", ev), f.flag("spin").value_or(false));
    if (ev == "fault")
      return onFault(f.flag("player").value_or(false), f.flag("enemy").value_or(false));
    if (ev == "point")
      return onPoint(need(f, "to", ev), needInt(f, "player", ev), needInt(f, "enemy", ev));
    if (ev == "banner") return onBanner(need(f, "name", ev));
    if (ev == "prefs") {
      const std::optional<double> value = f.number("value");
      return onPrefs(need(f, "key", ev), value ? static_cast<int>(*value) : 0);
    }
    if (ev == "panel") return (void)panels_.insert(need(f, "name", ev));
    if (ev == "ad") return onAd(f);
  }

  // ---- Scenes and states ----------------------------------------------------------------------

  void onScene(const std::string& name) {
    bool challenge = false;
    inMatch_ = isMatchScene(name, challenge);
    if (!inMatch_) return;
    if (opt_.challenge && *opt_.challenge != challenge)
      problem("the scene " + name + " is not the " +
              (*opt_.challenge ? "challenge" : "classic match") + " the run asked for");
    challenge_ = challenge;
    newMatch();
  }

  // A new match controller (a match scene loaded or reloaded) starts in reset.
  void newMatch() {
    state_ = "reset";
    P_ = E_ = 0;
    playerOrder_ = true;
    count_ = 0;
    firstPlaced_ = false;
    changeBanner_ = false;
    rally_ = Rally{};
    next_ = Next::none;
    loss_.clear();
    reviveOffered_ = reviveUsed_ = awaitingContinue_ = continued_ = false;
    panels_.clear();
  }

  void onState(const std::string& s) {
    const std::string from = state_;
    if (s == from) problem("the state is set to " + s + " again");
    bool legal = false;
    if (s == "reset") {
      legal = true;
      newMatch();
    } else if (s == "inGame") {
      if (from == "reset") {
        legal = firstPlaced_;
        if (!firstPlaced_) problem("play began with no first serve set up");
      } else if (from == "empty") {
        legal = challenge_ && continued_ && !reviveUsed_;
        if (legal) {
          reviveUsed_ = true;
          ++r_.summary.revives;
          continued_ = false;
          outcome_.clear();
        }
      }
    } else if (s == "nextLevel") {
      legal = from == "inGame" && !challenge_;
      if (legal && next_ != Next::nextLevel)
        problem("nextLevel at " + score(P_, E_) + ", which the player has not won");
      if (legal) {
        next_ = Next::none;
        winFrame_ = frame_;
        nextLevelT_ = t_;
        unlockChecked_ = false;
        outcome_ = "won";
      }
    } else if (s == "gameOver") {
      legal = from == "inGame";
      if (legal && !challenge_) {
        if (next_ != Next::gameOver)
          problem("gameOver at " + score(P_, E_) + ", which the opponent has not won");
        next_ = Next::none;
      } else if (legal) {
        if (P_ >= 5 && !reviveOffered_)
          problem("the run ended at " + std::to_string(P_) + " with its revive still due");
        loss_ = s;
      }
      if (legal) outcome_ = "lost";
    } else if (s == "revive") {
      legal = from == "inGame" && challenge_;
      if (legal) {
        if (P_ < 5) problem("a revive offered at " + std::to_string(P_) + ", below 5");
        if (reviveOffered_) problem("a second revive offered in one run");
        loss_ = s;
        reviveOffered_ = true;
        outcome_ = "revive";
      }
    } else if (s == "empty") {
      const char* panel = from == "gameOver"    ? "OverPanel"
                          : from == "revive"    ? "RevivePanel"
                          : from == "nextLevel" ? "PassPanel"
                                                : nullptr;
      legal = panel != nullptr;
      if (panel && !panels_.count(panel)) problem(std::string("empty without the ") + panel);
      if (from == "nextLevel") checkPassDelay();
    } else if (s == "pause") {
      problem("the state pause is entered (pausing works through the time scale)");
      legal = true;
    }
    if (!legal) problem("the state goes from " + from + " to " + s);
    if ((s == "nextLevel" || s == "gameOver" || s == "revive") && decided_.empty()) {
      decided_ = s;
      decidedFrame_ = frame_;
    }
    state_ = s;
    stateFrame_ = frame_;
    panels_.clear();
  }

  void checkPassDelay() {
    const double waited = t_ - nextLevelT_;
    std::vector<double> allowed;
    if (opt_.opponent == 10)
      allowed = {0.0};
    else if (opt_.opponent > 0)
      allowed = {unlockShown_ ? 1.0 : 0.5};
    else
      allowed = {0.0, 0.5, 1.0};
    for (double a : allowed)
      if (std::fabs(waited - a) <= 0.05) return;
    problem("the pass panel came " + std::to_string(waited) + " s after the win");
  }

  // ---- Rallies --------------------------------------------------------------------------------

  // Places the serve of the side whose turn it is, counting serves while a score is below 10.
  void place() {
    expectedServer_ = playerOrder_;
    if (P_ < 10 || E_ < 10) ++count_;
  }
  void changeService(bool& change) {
    playerOrder_ = !playerOrder_;
    change = true;
  }

  void onSetup(const std::string& server, int p, int e) {
    if (p != P_ || e != E_) problem("the set-up shows " + score(p, e) + ", not " + score(P_, E_));
    bool change = false;
    bool placed = true;
    if (state_ == "reset" && !firstPlaced_) {
      playerOrder_ = true;
      count_ = 0;
      place();
      firstPlaced_ = true;
    } else if (state_ == "empty" && awaitingContinue_) {
      // The continue after a revive: the player serves, the count starts again.
      playerOrder_ = true;
      count_ = 0;
      place();
      awaitingContinue_ = false;
      continued_ = true;
    } else if (next_ == Next::setup) {
      next_ = Next::none;
      if (P_ < 10 || E_ < 10) {
        if (count_ == 2) {
          changeService(change);
          count_ = 0;
        }
        place();
      } else if (count_ == 0) {
        changeService(change);
        place();
      } else if (count_ == 1) {
        place();
        count_ = 0;
      } else if (count_ == 2) {
        changeService(change);
        place();
        count_ = 0;
      } else {
        placed = false;
      }
    } else {
      placed = false;
    }
    if (!placed) {
      problem(rally_.open ? "a serve set up while the rally before it had no point award"
                          : "a serve set up when none was due (state " + state_ + ")");
      expectedServer_ = server == "player";
      playerOrder_ = expectedServer_;
    }
    const bool serverPlayer = server == "player";
    if (server != "player" && server != "enemy") problem("set-up by '" + server + "'");
    if (placed && serverPlayer != expectedServer_)
      problem("the " + server + " serves at " + score(P_, E_) + "; the " + side(expectedServer_) +
              "'s turn");
    if (placed && change != changeBanner_)
      problem(change ? "the service changes at " + score(P_, E_) + " with no banner"
                     : "a change-of-service banner at " + score(P_, E_) + " but the server stays");
    playerOrder_ = serverPlayer;
    changeBanner_ = false;
    rally_ = Rally{};
    rally_.open = true;
    rally_.serverPlayer = serverPlayer;
    rally_.setupT = t_;
    rally_.gamePointDue = !challenge_ && gamePoint(P_, E_);
  }

  void onServe(const std::string& by) {
    if (!rally_.open) return problem("a serve with no ball set up");
    if (rally_.served) return problem("a second serve in one rally");
    if (state_ != "inGame") problem("a serve in state " + state_);
    if ((by == "player") != rally_.serverPlayer)
      problem("the " + by + " serves a ball set up for the " + side(rally_.serverPlayer));
    rally_.served = true;
    rally_.direction = by == "player" ? 1 : -1;
  }

  void onBounce(const std::string& half, std::optional<double> z) {
    if (half != "player" && half != "enemy") return problem("a bounce on the half '" + half + "'");
    const bool enemyHalf = half == "enemy";
    if (z && (*z > 0.58) != enemyHalf)
      problem("a bounce at z " + std::to_string(*z) + " counted on the " + half + "'s half");
    if (!rally_.open || !rally_.served) problem("a bounce with no ball in play");
    if (challenge_ && enemyHalf) {
      // Each landing on the opponent's half counts one and stores the best at once.
      ++P_;
      ++pendingBest_;
    }
    if (enemyHalf && rally_.direction > 0) rally_.enemyMayHit = true;
    if (!enemyHalf && rally_.direction < 0) rally_.playerMayHit = true;
    rally_.last = enemyHalf ? 'e' : 'p';
  }

  void onHit(const std::string& by, bool spin) {
    if (by != "player" && by != "enemy") return problem("a return by '" + by + "'");
    const bool player = by == "player";
    if (!rally_.open || !rally_.served) return problem("a return with no ball in play");
    bool& may = player ? rally_.playerMayHit : rally_.enemyMayHit;
    if (!may) problem("the " + by + " returns a ball that has not bounced on its half");
    may = false;
    rally_.direction = player ? 1 : -1;
    if (challenge_ && player && spin) problem("a spin return by the player in a challenge run");
    if (challenge_ && !player && spin != (P_ > 50))
      problem(std::string("the challenge opponent returns ") + (spin ? "with" : "without") +
              " spin at " + std::to_string(P_));
  }

  void onFault(bool player, bool enemy) {
    if (!rally_.open) return problem("a fault judgement with no rally");
    if (rally_.judged) return problem("a second fault judgement in one rally");
    rally_.judged = true;
    if (player && enemy) problem("both sides are marked at fault");
    if (rally_.last == 'e' && player)
      problem("the player is marked at fault for a ball last on the opponent's half");
    if (rally_.last == 'p' && enemy)
      problem("the opponent is marked at fault for a ball last on the player's half");
    rally_.faultPlayer = player;
    rally_.faultEnemy = enemy;
  }

  void onPoint(const std::string& to, int p, int e) {
    checkBest();
    if (!rally_.open) return problem("a point award with no rally in play");
    if (!rally_.served) problem("a point award in a rally that was never served");
    if (rally_.gamePointDue && !rally_.gamePointShown)
      problem("no game-point banner at " + score(P_, E_));
    // The judgement: the half touched last, else the fault marks.
    const bool playerLost = rally_.last == 'p' || (rally_.last == 0 && rally_.faultPlayer);
    std::string expected = rally_.last == 'e'                      ? "player"
                           : playerLost                            ? (challenge_ ? "none" : "enemy")
                           : rally_.last == 0 && rally_.faultEnemy ? "player"
                                                                   : "none";
    if (to != expected) problem("the point goes to " + to + "; the rally gives it to " + expected);
    if (challenge_ && playerLost && loss_.empty())
      problem("the player lost a challenge rally and the run goes on");
    if (challenge_ && !playerLost && !loss_.empty())
      problem("the run ends (" + loss_ + ") on a rally the player did not lose");
    if (to == "player") ++P_;
    if (to == "enemy") {
      if (challenge_) problem("a point to the opponent in a challenge run");
      ++E_;
    }
    if (p != P_ || e != E_) {
      problem("the point leaves " + score(p, e) + "; the rally makes it " + score(P_, E_));
      P_ = p;
      E_ = e;
    }
    rally_.open = false;
    ++r_.summary.rallies;
    loss_.clear();
    if (!challenge_ && playerHasWon(P_, E_))
      next_ = Next::nextLevel;
    else if (!challenge_ && enemyHasWon(P_, E_))
      next_ = Next::gameOver;
    else
      next_ = Next::setup;
  }

  // ---- Banners, preferences, adverts ----------------------------------------------------------

  void onBanner(const std::string& name) {
    if (name == "showChangeService") {
      changeBanner_ = true;
    } else if (name == "showGamePoint") {
      if (!rally_.open || !rally_.gamePointDue || rally_.gamePointShown) {
        problem("a game-point banner at " + score(P_, E_) + ", which is no game point");
      } else {
        rally_.gamePointShown = true;
        const double after = t_ - rally_.setupT;
        if (after < 0.19 || after > 0.25)
          problem("the game-point banner came " + std::to_string(after) + " s after the set-up");
      }
    } else if (name == "showUnLockNext" || name == "showUnLockAll") {
      if (frame_ != winFrame_) problem(name + " without a win");
      unlockBanners_.push_back(name);
    } else if (name == "showGameContinue") {
      if (!awaitingContinue_) problem("the continue banner with no reward");
    }
  }

  void onPrefs(const std::string& key, int value) {
    if (key == "BEST") {
      if (!challenge_) return problem("a best score stored in a classic match");
      if (pendingBest_ == 0) problem("the best score stored with no landing to count");
      if (pendingBest_ > 0) --pendingBest_;
      if (value != std::max(best_, P_))
        problem("the best stored as " + std::to_string(value) + "; it is " +
                std::to_string(std::max(best_, P_)));
      if (value < best_) problem("the stored best falls from " + std::to_string(best_));
      best_ = std::max(best_, value);
    } else if (key.starts_with("DeduViro_lock")) {
      if (frame_ != winFrame_) problem("an opponent unlocked without a win: " + key);
      unlockPrefs_.push_back(key + "=" + std::to_string(value));
    }
  }

  void onAd(const Fields& f) {
    const std::string* call = f.text("call");
    if (!call) return problem("ad without its call");
    if (*call == "logEvent") {
      if (frame_ != winFrame_) problem("a usage event without a win");
      usageEvents_.push_back(static_cast<int>(f.number("event").value_or(-1)));
    } else if (*call == "onAdClosed" && f.text("ad") && *f.text("ad") == "rewardedVideo") {
      const bool reward = f.flag("reward").value_or(false);
      if (opt_.adsReward && reward != *opt_.adsReward)
        problem(std::string("the rewarded video ") + (reward ? "rewards" : "declines") +
                " against --ads");
      if (reward) {
        if (state_ != "empty" || !reviveOffered_ || reviveUsed_)
          problem("a reward with no revive on offer");
        awaitingContinue_ = true;
      }
    }
  }

  // ---- Checks at the end of each frame --------------------------------------------------------

  void checkBest() {
    if (pendingBest_ > 0) problem("a landing on the opponent's half stored no best score");
    pendingBest_ = 0;
  }

  void endOfFrame() {
    checkBest();
    switch (next_) {
      case Next::setup:
        problem("no serve set up after the point at " + score(P_, E_));
        break;
      case Next::nextLevel:
        problem("the player won " + score(P_, E_) + " and the match goes on");
        break;
      case Next::gameOver:
        problem("the opponent won " + score(P_, E_) + " and the match goes on");
        break;
      case Next::none:
        break;
    }
    next_ = Next::none;
    if (awaitingContinue_ || continued_) {
      problem("the reward did not continue the run");
      awaitingContinue_ = continued_ = false;
    }
    if (winFrame_ == frame_ && !unlockChecked_) checkUnlock();
    unlockBanners_.clear();
    unlockPrefs_.clear();
    usageEvents_.clear();
  }

  // What a win unlocks and logs: opponent k opens k + 1 at the level (9 opens the last, 10
  // opens nothing) and logs usage event k + 1.
  void checkUnlock() {
    unlockChecked_ = true;
    unlockShown_ = !unlockBanners_.empty();
    auto list = [](const auto& v) {
      std::string s;
      for (const auto& x : v) {
        if (!s.empty()) s += ", ";
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, int>)
          s += std::to_string(x);
        else
          s += x;
      }
      return "[" + s + "]";
    };
    const int k = opt_.opponent;
    if (k < 1) {
      // Unknown opponent: at least the banner and the stored unlock go together.
      if (unlockBanners_.size() != unlockPrefs_.size() || unlockBanners_.size() > 1)
        problem("the win shows " + list(unlockBanners_) + " and stores " + list(unlockPrefs_));
      return;
    }
    std::vector<std::string> banners, prefs;
    std::vector<int> events;
    if (k <= 9) {
      events = {k + 1};
      if (!opt_.nextUnlocked && lockPrefix(opt_.level)) {
        banners = {k == 9 ? "showUnLockAll" : "showUnLockNext"};
        prefs = {lockPrefix(opt_.level) + std::to_string(k - 1) + "=1"};
      }
    }
    if (banners != unlockBanners_)
      problem("the win over opponent " + std::to_string(k) + " shows " + list(unlockBanners_) +
              ", not " + list(banners));
    if (opt_.level >= 0 && prefs != unlockPrefs_)
      problem("the win over opponent " + std::to_string(k) + " stores " + list(unlockPrefs_) +
              ", not " + list(prefs));
    if (events != usageEvents_)
      problem("the win over opponent " + std::to_string(k) + " logs " + list(usageEvents_) +
              ", not " + list(events));
  }

  void onEnd(const std::string& reason) {
    if (ended_) return problem("a second end event");
    endOfFrame();
    ended_ = true;
    r_.summary.end = reason;
    const bool decisive = reason == "nextLevel" || reason == "gameOver" || reason == "revive";
    if (!decisive && reason != "frames" && reason != "quit")
      return problem("the run ends for the reason '" + reason + "'");
    if (opt_.untilMatchEnd && !decided_.empty()) {
      if (reason != decided_ || frame_ != decidedFrame_)
        problem("the run stops (" + reason + ") at frame " + std::to_string(frame_) +
                ", not where the match was decided (" + decided_ + " at frame " +
                std::to_string(decidedFrame_) + ")");
    } else if (decisive) {
      problem("the run stops for " + reason + " but " +
              (opt_.untilMatchEnd ? "no match was decided" : "it was not asked to"));
    }
    if (reason == "frames" && opt_.frames > 0 && frame_ != opt_.frames)
      problem("the run stops for its frames at " + std::to_string(frame_) + ", not at " +
              std::to_string(opt_.frames));
    if (reason == "frames" && opt_.frames == 0)
      problem("the run stops for frames it was not given");
  }

  enum class Next { none, setup, nextLevel, gameOver };

  const AuditOptions& opt_;
  AuditResult r_;
  bool seenAny_ = false;
  bool ended_ = false;
  long frame_ = 0;
  double t_ = 0;

  bool inMatch_ = false;
  bool challenge_ = false;
  std::string state_ = "reset";
  long stateFrame_ = 0;
  std::string decided_;  // the first state that decided the match or run
  long decidedFrame_ = -1;
  std::string outcome_;  // the latest decision: won, lost or revive
  int P_ = 0;
  int E_ = 0;
  int best_ = 0;
  int pendingBest_ = 0;

  bool playerOrder_ = true;  // the serve order, kept as the match keeps it
  int count_ = 0;
  bool expectedServer_ = true;
  bool firstPlaced_ = false;
  bool changeBanner_ = false;
  Rally rally_;
  Next next_ = Next::none;
  std::string loss_;  // the state a lost challenge rally set, until its point award

  bool reviveOffered_ = false;
  bool reviveUsed_ = false;
  bool awaitingContinue_ = false;  // a reward came; the continue is due this frame
  bool continued_ = false;         // the continue set up its serve; inGame is due

  std::set<std::string> panels_;  // panels opened since the last change of state
  long winFrame_ = -1;
  double nextLevelT_ = 0;
  bool unlockChecked_ = false;
  bool unlockShown_ = false;
  std::vector<std::string> unlockBanners_;
  std::vector<std::string> unlockPrefs_;
  std::vector<int> usageEvents_;
};

}  // namespace

AuditResult auditTrace(const std::vector<std::string>& lines, const AuditOptions& options) {
  Auditor a(options);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty()) a.line(lines[i], i + 1);
  return a.finish();
}

AuditResult auditTraceFile(const std::string& path, const AuditOptions& options) {
  std::ifstream in(path);
  if (!in) {
    AuditResult r;
    r.problems.push_back("frame 0: cannot read the trace " + path);
    return r;
  }
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return auditTrace(lines, options);
}

}  // namespace tt::test
