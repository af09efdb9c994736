// Collects the engine's error lines while alive and puts the previous log sink back afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace tt::test {

class LogCapture {
 public:
  LogCapture()
      : previous_(engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
          if (level == engine::LogLevel::Error) errors_.emplace_back(line);
        })) {}
  ~LogCapture() { engine::setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<std::string> errors_;
  engine::LogSink previous_;
};

}  // namespace tt::test
