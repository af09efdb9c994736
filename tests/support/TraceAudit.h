// Reads a whole run's trace and reports every rule of the match the run broke, one line each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tt::test {

// What the run was started with, as far as the rules depend on it. Unknown values check less.
struct AuditOptions {
  std::optional<bool> challenge;  // the kind of match scene expected; unset: taken from the scene
  int level = -1;                 // difficulty 0..2 stored before the run; -1: unknown
  int opponent = -1;              // opponent 1..10 stored before the run; -1: unknown
  bool nextUnlocked = false;      // the opponent after `opponent` was already open
  int best = 0;                   // the challenge best stored before the run
  std::optional<bool> adsReward;  // --ads reward (true) or decline (false); unset: unknown
  bool untilMatchEnd = false;     // --until-match-end
  long frames = 0;                // --frames N; 0: none
};

// What the run did, for a soak's totals.
struct AuditSummary {
  bool challenge = false;
  std::string end;              // the end event's reason ("" when there is none)
  std::string result = "open";  // "won", "lost", "revive" or "open" (undecided at its end)
  int player = 0;
  int enemy = 0;
  long frames = 0;  // the frame of the last event
  int rallies = 0;  // point awards
  int revives = 0;  // revives taken (challenge)
};

struct AuditResult {
  std::vector<std::string> problems;  // "frame N: what is wrong", in trace order
  AuditSummary summary;
  bool ok() const { return problems.empty(); }
};

// Checks one run: the line format, state transitions along the match's edges, one serve and one
// point award per rally, the rally judgement against the rally's bounces and fault marks, the
// scores (each rises by one at most), the serve order and its banners, game points, the end of the
// match and its unlock, the challenge's best score and single revive, and the end event.
AuditResult auditTrace(const std::vector<std::string>& lines, const AuditOptions& options);

// The same for a trace file; a file that cannot be read is one problem.
AuditResult auditTraceFile(const std::string& path, const AuditOptions& options);

}  // namespace tt::test
