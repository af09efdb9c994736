// tt_soak: the soak's helper. `audit` checks a run's trace, `prefs` seeds a run's preferences.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SqlitePreferences.h"
#include "support/TraceAudit.h"

namespace {

// Dispatches on the first command-line word and hands the rest to one of two subcommands. The
// audit path turns options into an AuditOptions, runs the shared trace auditor over the file, then
// prints its problems and a one-line summary. The prefs path opens a preferences store and writes
// integers into it. Exit code 0 means success, 1 a trace with problems, and 2 a command that could
// not be carried out.
constexpr const char* kUsage =
    "usage: tt_soak audit TRACE [--classic|--challenge] [--level L] [--opponent K]\n"
    "                     [--next-unlocked] [--best N] [--ads reward|decline]\n"
    "                     [--until-match-end] [--frames N]\n"
    "       tt_soak prefs FILE KEY=VALUE...\n";

// The whole text must be one number: "12" passes, while "12x", "+12" and an empty string fail. On
// failure out may already hold the digits read, so use it only after a true result.
bool toLong(std::string_view s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

int fail(const std::string& what) {
  std::fprintf(stderr, "tt_soak: %s\n", what.c_str());
  return 2;
}

int audit(const std::vector<std::string_view>& args) {
  if (args.empty()) return fail("audit needs a trace file");
  tt::test::AuditOptions o;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&](long& out) {
      // Steps over the value only when it parses, so an option with a missing or malformed value
      // falls through the chain to the bad-option error.
      return i + 1 < args.size() && toLong(args[i + 1], out) ? (++i, true) : false;
    };
    long n = 0;
    if (a == "--classic" || a == "--challenge") {
      o.challenge = a == "--challenge";
    } else if (a == "--level" && value(n)) {
      o.level = static_cast<int>(n);
    } else if (a == "--opponent" && value(n)) {
      o.opponent = static_cast<int>(n);
    } else if (a == "--best" && value(n)) {
      o.best = static_cast<int>(n);
    } else if (a == "--frames" && value(n)) {
      o.frames = n;
    } else if (a == "--next-unlocked") {
      o.nextUnlocked = true;
    } else if (a == "--until-match-end") {
      o.untilMatchEnd = true;
    } else if (a == "--ads" && i + 1 < args.size() &&
               (args[i + 1] == "reward" || args[i + 1] == "decline")) {
      o.adsReward = args[++i] == "reward";
    } else {
      return fail("bad audit option " + std::string(a) + "\n" + kUsage);
    }
  }
  const tt::test::AuditResult r = tt::test::auditTraceFile(std::string(args[0]), o);
  for (const std::string& p : r.problems) std::printf("%s\n", p.c_str());
  const tt::test::AuditSummary& s = r.summary;
  std::printf("run: %s %s end %s score %d-%d rallies %d revives %d frames %ld problems %zu\n",
              s.challenge ? "challenge" : "classic", s.result.c_str(),
              s.end.empty() ? "-" : s.end.c_str(), s.player, s.enemy, s.rallies, s.revives,
              s.frames, r.problems.size());
  return r.ok() ? 0 : 1;
}

int prefs(const std::vector<std::string_view>& args) {
  if (args.empty()) return fail("prefs needs a file");
  std::string error;
  auto store = engine::SqlitePreferences::open(std::string(args[0]), error);
  if (!store) return fail(error);
  for (size_t i = 1; i < args.size(); ++i) {
    const size_t eq = args[i].find('=');
    long value = 0;
    // The split is at the first '=', so "A=B=3" fails because "B=3" is no number. Pairs before a
    // bad one have already been passed to setInt.
    if (eq == std::string_view::npos || eq == 0 || !toLong(args[i].substr(eq + 1), value))
      return fail("not KEY=VALUE: " + std::string(args[i]));
    store->setInt(args[i].substr(0, eq), static_cast<int>(value));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The views point into argv, which lives as long as main.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return fail(std::string("no command\n") + kUsage);
  const std::string_view command = args.front();
  args.erase(args.begin());
  if (command == "audit") return audit(args);
  if (command == "prefs") return prefs(args);
  return fail("unknown command " + std::string(command) + "\n" + kUsage);
}
