// The engine's debug log and error log: one line per message, to stderr or a test's sink.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// A debug line ("next", "add player score"); written to stderr only when debug output is on.
void logDebug(std::string_view message);
// An error line: always written (to stderr, or to the sink).
void logError(std::string_view message);

// Replaces where lines go; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Debug lines are quiet on stderr unless switched on (they still reach a sink).
void setDebugToStderr(bool on);

}  // namespace engine
