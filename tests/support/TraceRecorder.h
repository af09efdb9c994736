// Collects an engine's trace lines and reads their fields back, for tests of whole runs.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Trace.h"

namespace tt::test {

struct TraceLine {
  std::string text;

  std::string ev() const { return str("ev"); }
  // The raw value text of a field ("" when absent).
  std::string raw(std::string_view key) const {
    std::string tag(1, '"');
    tag.append(key).append("\":");
    const size_t at = text.find(tag);
    if (at == std::string::npos) return "";
    size_t from = at + tag.size(), to = from;
    if (text[from] == '"') {
      to = text.find('"', from + 1);
      return text.substr(from + 1, to - from - 1);
    }
    while (to < text.size() && text[to] != ',' && text[to] != '}') ++to;
    return text.substr(from, to - from);
  }
  std::string str(std::string_view key) const { return raw(key); }
  double num(std::string_view key) const { return std::strtod(raw(key).c_str(), nullptr); }
  bool flag(std::string_view key) const { return raw(key) == "true"; }
};

class TraceRecorder {
 public:
  explicit TraceRecorder(engine::Trace& trace) {
    trace.setLineSink([this](std::string_view l) {
      lines_.push_back({std::string(l)});
      ++counts_[lines_.back().ev()];
    });
  }
  const std::vector<TraceLine>& lines() const { return lines_; }
  std::vector<TraceLine> of(std::string_view ev) const {
    std::vector<TraceLine> out;
    for (const auto& l : lines_)
      if (l.ev() == ev) out.push_back(l);
    return out;
  }
  // Events of a kind seen since the recorder started (not reset by clear()).
  long count(const std::string& ev) const {
    auto it = counts_.find(ev);
    return it == counts_.end() ? 0 : it->second;
  }
  void clear() { lines_.clear(); }

 private:
  std::vector<TraceLine> lines_;
  std::map<std::string, long> counts_;
};

}  // namespace tt::test
