// The run's trace: JSON Lines, one event per line with "frame", "t" and "ev", then its fields.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Time;

class Trace {
 public:
  explicit Trace(const Time& time) : time_(time) {}
  ~Trace();

  // Writes to a file ("-" for standard output); false with a reason if it cannot be opened.
  bool open(const std::string& path, std::string* error);
  // Hands each finished line (without the newline) to a callback, e.g. a test's recorder.
  void setLineSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
  bool enabled() const { return file_ || sink_; }
  void close();

  // One event being written; fields are appended in call order, the line ends on destruction.
  class Event {
   public:
    Event(Trace* trace, const char* ev);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event& field(const char* key, std::string_view value);
    Event& field(const char* key, const char* value) { return field(key, std::string_view(value)); }
    Event& field(const char* key, int value);
    Event& field(const char* key, float value);
    Event& field(const char* key, double value);
    Event& field(const char* key, bool value);

   private:
    void append(std::string_view s);
    void key(const char* k);
    Trace* trace_;  // null when tracing is off: every call is a no-op
    char buf_[1024];
    size_t len_ = 0;
  };

  Event event(const char* ev) { return Event(enabled() ? this : nullptr, ev); }
  // Events written so far (all kinds).
  long count() const { return count_; }

 private:
  void writeLine(std::string_view line);

  const Time& time_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::function<void(std::string_view)> sink_;
  long count_ = 0;
};

}  // namespace engine
