// Where log lines go: stderr by default, a caller's sink when one is set.
#include "platform/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}
bool g_debugToStderr = false;

void emit(LogLevel level, std::string_view message) {
  if (sink()) {
    sink()(level, message);
    return;
  }
  if (level == LogLevel::Debug && !g_debugToStderr) return;
  std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "tabletennis: " : "[debug] ",
               static_cast<int>(message.size()), message.data());
}
}  // namespace

void logDebug(std::string_view message) { emit(LogLevel::Debug, message); }
void logError(std::string_view message) { emit(LogLevel::Error, message); }

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void setDebugToStderr(bool on) { g_debugToStderr = on; }

}  // namespace engine
