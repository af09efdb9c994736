// The trace auditor: hand-made traces that break one rule each, and real runs that break none.
#include "support/TraceAudit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TempFolder.h"

namespace tt::test {
namespace {

using Lines = std::vector<std::string>;

// Writes trace lines as the game does, at 60 frames a second.
class TraceWriter {
 public:
  // Only this moves the clock, so events added with no wait between them share a frame and a time.
  void wait(int frames) { frame_ += frames; }
  // The fields arrive as finished JSON text without braces, and the comma before them is written
  // only when there are some. Frame 30 gives "t":0.5000.
  void add(const std::string& ev, const std::string& fields = "") {
    std::ostringstream line;
    line << "{\"frame\":" << frame_ << ",\"t\":" << std::fixed << std::setprecision(4)
         << static_cast<double>(frame_) / 60.0 << ",\"ev\":\"" << ev << '"'
         << (fields.empty() ? "" : ",") << fields << '}';
    lines.push_back(line.str());
  }
  Lines lines;

 private:
  long frame_ = 0;
};

std::string q(const std::string& s) { return "\"" + s + "\""; }
std::string scores(int p, int e) {
  return "\"player\":" + std::to_string(p) + ",\"enemy\":" + std::to_string(e);
}
// The z value has to agree with the half named: 1.3 goes with the enemy's and 0.2 with the
// player's. One of the broken cases changes only the z to make the two disagree.
void bounce(TraceWriter& w, bool enemyHalf) {
  w.wait(30);
  w.add("bounce", std::string("\"half\":") + (enemyHalf ? q("enemy") : q("player")) +
                      ",\"x\":0.1,\"y\":1.25,\"z\":" + (enemyHalf ? "1.3" : "0.2"));
}
void hit(TraceWriter& w, const char* by) {
  w.wait(8);
  w.add("hit", "\"by\":" + q(by) + ",\"x\":0,\"y\":1.4,\"z\":0,\"target_x\":0,\"target_z\":1," +
                   "\"spin\":false");
}

// Who serves with n rallies played, as the rules of a game to 11 say: two serves each, and one
// each from 10-10.
bool playerServes(int p, int e) {
  const int n = p + e;
  // With n = 0 and 1 the player serves, with 2 and 3 the enemy, with 4 the player again. From
  // 10-10 (n = 20) the turn changes every rally: the player at 20, the enemy at 21.
  return (p < 10 || e < 10) ? (n / 2) % 2 == 0 : n % 2 == 0;
}
bool isGamePoint(int p, int e) {
  // One more point must win the match: 10-9 and 11-10 qualify, 10-10 and 12-12 do not, since
  // neither side is ahead there.
  return (p >= 10 && e <= 9) || (p <= 9 && e >= 10) || (p >= 10 && e >= 10 && std::abs(p - e) == 1);
}

// The order matters to the trace: the change banner comes before the setup line it announces, in
// the same frame, and the game-point banner follows 12 frames later.
void setup(TraceWriter& w, int p, int e, bool serverPlayer, bool changed, bool classic) {
  if (changed) w.add("banner", "\"name\":\"showChangeService\"");
  w.add("setup", "\"server\":" + q(serverPlayer ? "player" : "enemy") + "," + scores(p, e));
  if (classic && isGamePoint(p, e)) {
    w.wait(12);
    w.add("banner", "\"name\":\"showGamePoint\"");
  }
}

// A whole classic match against opponent 1 at Novice: one letter per rally, 'p' or 'e' for the
// side that wins it. The match must be decided by the last letter.
Lines classicMatch(const std::string& rallies) {
  TraceWriter w;
  w.add("scene", "\"name\":\"SCENE_CLASSIC_EN\"");
  w.add("panel", "\"name\":\"GamePanel\"");
  w.wait(1);
  w.add("banner", "\"name\":\"showGameStart\"");
  int p = 0, e = 0;
  setup(w, 0, 0, true, false, true);
  w.add("state", "\"state\":\"inGame\"");
  for (char winner : rallies) {
    // Taken before the score moves, so that the end of the loop can compare this rally's server
    // with the next one's.
    const bool server = playerServes(p, e);
    w.wait(60);
    w.add("serve", "\"by\":" + q(server ? "player" : "enemy") + ",\"x\":0,\"y\":1.4,\"z\":0");
    // A serve bounces first on the server's own half and then on the receiver's. If nobody returns
    // it, the server wins the rally.
    bounce(w, !server);
    bounce(w, server);
    // The receiver returns when the server is to lose the rally, and the server misses it.
    if ((winner == 'p') != server) {
      hit(w, server ? "enemy" : "player");
      // The return lands on the server's half and goes unanswered, which gives the rally to the
      // receiver.
      bounce(w, !server);
    }
    w.wait(10);
    w.add("fault", "\"player\":false,\"enemy\":false");
    w.wait(20);
    (winner == 'p' ? p : e) += 1;
    w.add("point", "\"to\":" + q(winner == 'p' ? "player" : "enemy") + "," + scores(p, e));
    // The first half covers wins up to 11-9, the second a lead of two once the loser has 10, as in
    // 12-10. 11-10 meets neither, so play goes on. Testing for exactly two is enough because the
    // match returns as soon as the lead gets there.
    if ((p >= 11 && e <= 9) || (e >= 10 && p - e == 2)) {
      w.add("state", "\"state\":\"nextLevel\"");
      w.add("sound", "\"name\":\"applauseBig\"");
      // The win stores the unlock and logs its usage event, and the auditor is tested on both:
      // dropping the first or changing the event number must be reported.
      w.add("prefs", "\"key\":\"DeduViro_lockNovice0\",\"value\":1");
      w.add("banner", "\"name\":\"showUnLockNext\"");
      w.add("ad", "\"call\":\"logEvent\",\"event\":2");
      w.add("end", "\"reason\":\"nextLevel\"");
      return w.lines;
    }
    // The mirror of the win test. A lost match shows its panel and goes on to the empty state
    // before the end event, with no unlock stored.
    if ((p <= 9 && e >= 11) || (p >= 10 && e >= 10 && e - p == 2)) {
      w.add("state", "\"state\":\"gameOver\"");
      w.add("panel", "\"name\":\"OverPanel\"");
      w.add("state", "\"state\":\"empty\"");
      w.add("end", "\"reason\":\"gameOver\"");
      return w.lines;
    }
    // Sets up the next rally from the new score. After 2-0 the server passes from player to enemy,
    // so the change flag is true; after 1-0 it stays and no banner is written.
    setup(w, p, e, playerServes(p, e), playerServes(p, e) != server, true);
  }
  // Reached only when the letters run out before either side has won.
  w.add("end", "\"reason\":\"frames\"");
  return w.lines;
}

// One challenge rally served by the player: `landings` bounces on the opponent's half, each one
// counted and stored as the best, then the player misses the opponent's return.
void challengeRally(TraceWriter& w, int& score, int landings) {
  w.wait(60);
  w.add("serve", "\"by\":\"player\",\"x\":0,\"y\":1.4,\"z\":-0.5");
  bounce(w, false);
  // With 3 landings the serve makes the first and two player hits make the others. The opponent
  // returns each one, and the player's hit is left out after the last return, which is how the
  // rally is lost.
  for (int i = 0; i < landings; ++i) {
    bounce(w, true);
    // The score rises before it is written, so the first landing of a run stores 1.
    w.add("prefs", "\"key\":\"BEST\",\"value\":" + std::to_string(++score));
    hit(w, "enemy");
    bounce(w, false);
    if (i + 1 < landings) hit(w, "player");
  }
  w.wait(10);
  w.add("fault", "\"player\":false,\"enemy\":false");
  w.wait(20);
}

// A challenge run with one rally of `landings`, ending as "revive" or "gameOver" offers, or
// "continue": the revive is taken, rewarded, and a second rally of 3 ends the run.
Lines challengeRun(int landings, const std::string& ending) {
  TraceWriter w;
  w.add("scene", "\"name\":\"SCENE_CHALLENGE_EN\"");
  w.wait(1);
  w.add("banner", "\"name\":\"showGameStart\"");
  w.add("setup", "\"server\":\"player\"," + scores(0, 0));
  w.add("state", "\"state\":\"inGame\"");
  int score = 0;
  challengeRally(w, score, landings);
  // Both "revive" and "continue" begin with the offer; they part only after the panel is up.
  const bool offer = ending != "gameOver";
  w.add("state", offer ? "\"state\":\"revive\"" : "\"state\":\"gameOver\"");
  // A lost challenge rally awards nobody, yet still writes a point line with the score unchanged,
  // followed by a setup.
  w.add("point", "\"to\":\"none\"," + scores(score, 0));
  w.add("setup", "\"server\":\"player\"," + scores(score, 0));
  w.add("panel", offer ? "\"name\":\"RevivePanel\"" : "\"name\":\"OverPanel\"");
  w.add("state", "\"state\":\"empty\"");
  if (ending == "continue") {
    w.wait(30);
    // The callback is registered before the video is requested, and the run resumes in the frame
    // where the advert closes with its reward.
    w.add("ad", "\"call\":\"registerRewardCallback\"");
    w.add("ad", "\"call\":\"requestRewardedVideo\",\"shown\":true");
    w.wait(60);
    w.add("ad", "\"call\":\"onAdClosed\",\"ad\":\"rewardedVideo\",\"reward\":true");
    w.add("banner", "\"name\":\"showGameContinue\"");
    w.add("setup", "\"server\":\"player\"," + scores(score, 0));
    w.add("state", "\"state\":\"inGame\"");
    // The score carries on, so a first rally of 8 ends the run at 11. The revive is spent by now,
    // so this loss goes straight to gameOver.
    challengeRally(w, score, 3);
    w.add("state", "\"state\":\"gameOver\"");
    w.add("point", "\"to\":\"none\"," + scores(score, 0));
    w.add("setup", "\"server\":\"player\"," + scores(score, 0));
    w.add("panel", "\"name\":\"OverPanel\"");
    w.add("state", "\"state\":\"empty\"");
    w.wait(10);
    w.add("end", "\"reason\":\"frames\"");
  } else {
    // The end reason is the ending's own name, since the run stops at that state.
    w.add("end", "\"reason\":" + q(ending));
  }
  return w.lines;
}

// Rallies won in turn, the player first: `pairs` of them end level.
std::string alternate(int pairs) {
  // Ten pairs bring the match to 10-10 without either side reaching 11, so more letters can be
  // added to decide it.
  std::string s;
  for (int i = 0; i < pairs; ++i) s += "pe";
  return s;
}

// These must match what classicMatch writes: its unlock key and usage event are checked against
// this level and opponent.
AuditOptions classicOptions() {
  AuditOptions o;
  o.challenge = false;
  o.level = 0;
  o.opponent = 1;
  o.untilMatchEnd = true;
  return o;
}
// For a run cut by its frames, the limit is read from the last line. The prefix {"frame": is 9
// characters long, so the number starts at index 9 and runs to the first comma. The last line must
// therefore be the end event.
AuditOptions challengeOptions(const Lines& lines, bool untilMatchEnd) {
  AuditOptions o;
  o.challenge = true;
  o.adsReward = true;
  o.untilMatchEnd = untilMatchEnd;
  // A run cut by its frames stops at the frame of its end event.
  if (!untilMatchEnd) o.frames = std::stol(lines.back().substr(9, lines.back().find(',') - 9));
  return o;
}

// The n-th line (from 0; -1 the last) that contains `needle`.
size_t find(const Lines& lines, const std::string& needle, int nth) {
  // With no match this records a test failure and returns 0, so an edit then works on the first
  // line. An nth past the last match throws from at().
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) at.push_back(i);
  EXPECT_FALSE(at.empty()) << needle;
  if (at.empty()) return 0;
  // A negative nth wraps as an unsigned number and the sum wraps back: with 5 matches, -1 gives
  // index 4.
  return nth < 0 ? at[at.size() + static_cast<size_t>(nth)] : at.at(static_cast<size_t>(nth));
}
using Edit = std::function<void(Lines&)>;
// Changes only the first occurrence of `from` in the chosen line. The arguments are captured by
// copy because the edit runs long after the call. The lambda returns nothing, as ASSERT_NE
// requires, and a failed assertion leaves only the lambda, with the line untouched.
Edit replace(const std::string& needle, int nth, const std::string& from, const std::string& to) {
  return [=](Lines& l) {
    std::string& s = l[find(l, needle, nth)];
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << s;
    s.replace(at, from.size(), to);
  };
}
// Removes the whole line; the frames of the lines around it stay as they were.
Edit erase(const std::string& needle, int nth) {
  return [=](Lines& l) { l.erase(l.begin() + static_cast<long>(find(l, needle, nth))); };
}
// Adds an event in the same frame as the line found, after it.
Edit insertAfter(const std::string& needle, int nth, const std::string& event) {
  return [=](Lines& l) {
    const size_t at = find(l, needle, nth);
    // Keeps the opening brace, frame and time of the line found. The event text must therefore
    // start at "ev" and leave out the closing brace, which is added here.
    const std::string head = l[at].substr(0, l[at].find("\"ev\""));
    l.insert(l.begin() + static_cast<long>(at) + 1, head + event + "}");
  };
}

TEST(TraceAuditTest, LegalHandMadeRunsPass) {
  const std::string deuce = alternate(12) + "pp";  // 10-10, 11-11, 12-12, 13-12, 14-12
  // The four matches are a clean win, a clean loss, a win by two after several level scores, and a
  // win from far behind. Between them they take both ways out of classicMatch.
  for (const std::string& rallies :
       {std::string(11, 'p'), std::string(11, 'e'), deuce, std::string("eeeeeeeeeepppppppppppp")}) {
    const AuditResult r = auditTrace(classicMatch(rallies), classicOptions());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list of problems.
    EXPECT_TRUE(r.ok()) << rallies << ": " << r.problems.front();
  }
  const AuditResult won = auditTrace(classicMatch(deuce), classicOptions());
  EXPECT_EQ(won.summary.result, "won");
  EXPECT_EQ(won.summary.player, 14);
  EXPECT_EQ(won.summary.enemy, 12);
  EXPECT_EQ(won.summary.rallies, 26);

  // The landings sit on both sides of the revive's threshold of 5: 3 ends the run at once, while 5
  // and 8 bring the offer.
  for (const auto& [landings, ending] :
       {std::pair{3, "gameOver"}, std::pair{5, "revive"}, std::pair{8, "continue"}}) {
    const Lines run = challengeRun(landings, ending);
    // Only the continued run is cut by its frames; the other two stop at the end of the match.
    const AuditResult r = auditTrace(run, challengeOptions(run, std::string(ending) != "continue"));
    EXPECT_TRUE(r.ok()) << ending << ": " << r.problems.front();
  }
  const Lines continued = challengeRun(8, "continue");
  const AuditResult r = auditTrace(continued, challengeOptions(continued, false));
  // 8 landings before the revive and 3 after it.
  EXPECT_EQ(r.summary.player, 11);
  EXPECT_EQ(r.summary.revives, 1);
  EXPECT_EQ(r.summary.result, "lost");
}

// One way to break a run and the report it must cause. A null edit means that the run named is
// already illegal as built.
struct BrokenCase {
  const char* rule;
  const char* run;  // "classic" (11-0), "deuce" (10-10 on to 12-10) or a challenge ending
                    // ("ending" or "ending-landings")
  Edit edit;
  const char* problem;  // a part of the one line that must report it
};

TEST(TraceAuditTest, EachBrokenRuleIsReportedWithItsFrame) {
  const BrokenCase kCases[] = {
      {"a line that is no JSON object", "classic", replace("\"serve\"", 2, "}", ""),
       "not a flat JSON object"},
      {"a point worth two", "classic", replace("\"point\"", 3, "\"player\":4", "\"player\":5"),
       "the point leaves 5-0; the rally makes it 4-0"},
      {"two point awards in one rally", "classic",
       insertAfter("\"point\"", 2, "\"ev\":\"point\",\"to\":\"player\",\"player\":4,\"enemy\":0"),
       "a point award with no rally in play"},
      {"a rally without its point award", "classic", erase("\"point\"", 4),
       "a serve set up while the rally before it had no point award"},
      {"a rally served twice", "classic",
       insertAfter("\"serve\"", 1, "\"ev\":\"serve\",\"by\":\"player\",\"x\":0,\"y\":1,\"z\":0"),
       "a second serve in one rally"},
      {"the wrong server", "classic",
       replace("\"setup\"", 2, "\"server\":\"enemy\"", "\"server\":\"player\""),
       "the player serves at 2-0; the enemy's turn"},
      {"a change of service with no banner", "classic", erase("showChangeService", 0),
       "the service changes at 2-0 with no banner"},
      {"a banner with no change of service", "classic",
       insertAfter("\"point\"", 0, "\"ev\":\"banner\",\"name\":\"showChangeService\""),
       "a change-of-service banner at 1-0 but the server stays"},
      {"one serve each from 10-10", "deuce",
       replace("\"player\":11,\"enemy\":10", -1, "\"server\":\"enemy\"", "\"server\":\"player\""),
       "the player serves at 11-10; the enemy's turn"},
      {"no game-point banner", "classic", erase("showGamePoint", 0),
       "no game-point banner at 10-0"},
      {"a game-point banner at 10-10", "deuce",
       insertAfter("\"player\":10,\"enemy\":10", -1,
                   "\"ev\":\"banner\",\"name\":\"showGamePoint\""),
       "which is no game point"},
      {"the match goes on after 11-0", "classic", erase("\"nextLevel\"", 0),
       "the player won 11-0 and the match goes on"},
      {"the match is won at 10-0", "classic",
       insertAfter("\"player\":10,\"enemy\":0", 0, "\"ev\":\"state\",\"state\":\"nextLevel\""),
       "nextLevel at 10-0, which the player has not won"},
      {"a state outside the match's edges", "classic",
       insertAfter("\"point\"", 0, "\"ev\":\"state\",\"state\":\"empty\""),
       "the state goes from inGame to empty"},
      {"the pause state", "classic",
       insertAfter("\"serve\"", 0, "\"ev\":\"state\",\"state\":\"pause\""),
       "the state pause is entered"},
      {"the end disagrees with the match", "classic",
       replace("\"end\"", 0, "\"nextLevel\"", "\"gameOver\""), "the run stops (gameOver) at frame"},
      {"a run that never ends", "classic", erase("\"end\"", 0), "without an end event"},
      {"the frame goes back", "classic", replace("\"hit\"", 0, "\"frame\":", "\"frame\":1"),
       "the frame goes back"},
      {"the point to the wrong side", "classic",
       replace("\"point\"", 0, "\"to\":\"player\"", "\"to\":\"enemy\""),
       "the point goes to enemy; the rally gives it to player"},
      {"both sides at fault", "classic",
       replace("\"fault\"", 0, "\"player\":false,\"enemy\":false",
               "\"player\":true,\"enemy\":true"),
       "both sides are marked at fault"},
      {"a return before the bounce", "classic", erase("\"half\":\"player\"", 7),
       "the player returns a ball that has not bounced on its half"},
      {"a bounce on the wrong half", "classic", replace("\"bounce\"", 1, "\"z\":1.3", "\"z\":0.3"),
       "counted on the enemy's half"},
      {"no unlock at the win", "classic", erase("DeduViro_lockNovice0", 0),
       "stores [], not [DeduViro_lockNovice0=1]"},
      {"the wrong usage event", "classic", replace("logEvent", 0, "\"event\":2", "\"event\":3"),
       "logs [3], not [2]"},
      {"a revive below 5", "revive-3", nullptr, "a revive offered at 3, below 5"},
      {"the run over with its revive due", "gameOver-5", nullptr,
       "the run ended at 5 with its revive still due"},
      {"the run goes on after a lost rally", "gameOver", erase("\"gameOver\"", 0),
       "the player lost a challenge rally and the run goes on"},
      {"a second revive", "continue", replace("\"gameOver\"", 0, "gameOver", "revive"),
       "a second revive offered in one run"},
      {"a best below the score", "gameOver", replace("\"BEST\"", 1, "\"value\":2", "\"value\":1"),
       "the best stored as 1; it is 2"},
      {"a landing not stored", "gameOver", erase("\"BEST\"", 0),
       "a landing on the opponent's half stored no best score"},
      {"a reward that does not continue", "continue", erase("\"state\":\"inGame\"", 1),
       "the reward did not continue the run"},
  };
  for (const BrokenCase& c : kCases) {
    const std::string run = c.run;
    Lines lines;
    AuditOptions o;
    if (run == "classic" || run == "deuce") {
      // Ten pairs and two more player points pass through 10-10 and 11-10 to 12-10, which brings
      // in the single serves and the two-point lead.
      lines = classicMatch(run == "classic" ? std::string(11, 'p') : alternate(10) + "pp");
      o = classicOptions();
    } else {
      // "ending-landings" or an ending alone (3 landings; 8 for the continue).
      const size_t dash = run.find('-');
      // Without a dash the length is npos, and substr then returns the whole name.
      const std::string ending = run.substr(0, dash);
      const int landings = dash != std::string::npos ? std::stoi(run.substr(dash + 1))
                           : ending == "continue"    ? 8
                                                     : 3;
      lines = challengeRun(landings, ending);
      o = challengeOptions(lines, ending != "continue");
    }
    // A case with no edit is a run that breaks the rule as built; the others break a legal run.
    if (c.edit) {
      // Shows that the problem found later comes from the edit and not from the run it was made
      // on.
      ASSERT_TRUE(auditTrace(lines, o).ok()) << c.rule << ": the unbroken run must pass";
      c.edit(lines);
    }
    // An edit that failed to apply leaves the trace legal, so the case also fails below for want
    // of its problem.
    const AuditResult r = auditTrace(lines, o);
    bool found = false;
    for (const std::string& p : r.problems) {
      // One break may upset several rules, so other problems are allowed beside the expected one.
      found = found || p.find(c.problem) != std::string::npos;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // that every reported problem must pass.
      EXPECT_EQ(p.rfind("frame ", 0), 0u) << c.rule << ": " << p;
    }
    std::string all;
    for (const std::string& p : r.problems) all += "\n  " + p;
    EXPECT_TRUE(found) << c.rule << ": expected \"" << c.problem << "\", got:" << all;
  }
}

// Whole runs of the game itself: a classic match to its end, and a challenge run whose revive is
// taken (the revive button tapped, the advert rewarding) and then ends.
TEST(TraceAuditTest, RealRunsPass) {
  TempFolder dir;
  const GameRun classic =
      runGame({"--headless", "--scene", "SCENE_CLASSIC_EN", "--autoplay=0.6", "--seed", "5",
               "--until-match-end", "--frames", "20000", "--prefs", dir.file("a.sqlite3"),
               "--trace", dir.file("a.jsonl")});
  ASSERT_EQ(classic.exitCode, 0) << classic.out;
  AuditOptions o = classicOptions();
  // The auditor is given the same frame limit as the command line; change the two together.
  o.frames = 20000;
  AuditResult r = auditTraceFile(dir.file("a.jsonl"), o);
  EXPECT_TRUE(r.ok()) << r.problems.front();
  // The match has to be won as well as legal: a lost one ends with gameOver.
  EXPECT_EQ(r.summary.end, "nextLevel");

  // Seed 1 at skill 0.5 reaches the revive offer in 10 s; the tap comes half a second after it.
  const std::vector<std::string> challenge = {"--headless",     "--scene", "SCENE_CHALLENGE_EN",
                                              "--autoplay=0.5", "--seed",  "1",
                                              "--ads",          "reward"};
  // Both challenge runs start from the same scene, seed, skill and advert setting, so the second
  // should reach the offer at the frame measured in the first.
  auto args = challenge;
  for (const char* a : {"--until-match-end", "--prefs"}) args.push_back(a);
  args.push_back(dir.file("b.sqlite3"));
  args.push_back("--trace");
  args.push_back(dir.file("b.jsonl"));
  ASSERT_EQ(runGame(args).exitCode, 0);
  AuditOptions c;
  c.challenge = true;
  c.adsReward = true;
  c.untilMatchEnd = true;
  r = auditTraceFile(dir.file("b.jsonl"), c);
  EXPECT_TRUE(r.ok()) << r.problems.front();
  // Stops the test here, because the tap below is timed from this end frame.
  ASSERT_EQ(r.summary.end, "revive") << "the run must reach the revive offer";

  const long offer = r.summary.frames;
  {
    std::FILE* f = std::fopen(dir.file("tap.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // 30 frames at 60 a second is the half second. An offer at frame 600 would be tapped at 630.
    std::fprintf(f, "%ld tap RevivePanel/ReviveBG/ReviveBtn\n", offer + 30);
    // Closing writes the buffered line out before the game is started to read it.
    std::fclose(f);
  }
  // The second run must play on past the offer, so it is limited by frames instead: 20000 beyond
  // the offer, both here and on the command line.
  c.untilMatchEnd = false;
  c.frames = offer + 20000;
  args = challenge;
  // It gets its own preferences file, so a best score stored by the first run does not carry over.
  for (const std::string& a : {std::string("--input"), dir.file("tap.txt"), std::string("--frames"),
                               std::to_string(c.frames), std::string("--prefs"),
                               dir.file("c.sqlite3"), std::string("--trace"), dir.file("c.jsonl")})
    args.push_back(a);
  ASSERT_EQ(runGame(args).exitCode, 0);
  r = auditTraceFile(dir.file("c.jsonl"), c);
  EXPECT_TRUE(r.ok()) << r.problems.front();
  // A legal trace alone would not show that the tap worked; the count shows that the revive was
  // taken.
  EXPECT_EQ(r.summary.revives, 1);
}

}  // namespace
}  // namespace tt::test
