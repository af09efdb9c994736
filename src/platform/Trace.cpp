// Writing trace events as JSON Lines without heap allocation per event.
#include "platform/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/Time.h"

namespace engine {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* error) {
  close();
  if (path == "-") {
    file_ = stdout;
    ownsFile_ = false;
    return true;
  }
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = "cannot write trace file \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  ownsFile_ = true;
  return true;
}

void Trace::close() {
  if (file_ && ownsFile_)
    std::fclose(file_);
  else if (file_)
    std::fflush(file_);
  file_ = nullptr;
  ownsFile_ = false;
}

void Trace::writeLine(std::string_view line) {
  ++count_;
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
  }
  if (sink_) sink_(line);
}

Trace::Event::Event(Trace* trace, const char* ev) : trace_(trace) {
  if (!trace_) return;
  len_ = static_cast<size_t>(std::snprintf(
      buf_, sizeof buf_, "{\"frame\":%llu,\"t\":%.4f",
      static_cast<unsigned long long>(trace_->time_.frameCount()), trace_->time_.time()));
  field("ev", ev);
}

Trace::Event::~Event() {
  if (!trace_) return;
  append("}");
  trace_->writeLine(std::string_view(buf_, len_));
}

void Trace::Event::append(std::string_view s) {
  const size_t room = sizeof buf_ - 2 - len_;  // keep space for the closing brace
  const size_t n = s.size() < room ? s.size() : room;
  std::memcpy(buf_ + len_, s.data(), n);
  len_ += n;
}

void Trace::Event::key(const char* k) {
  append(",\"");
  append(k);
  append("\":");
}

Trace::Event& Trace::Event::field(const char* k, std::string_view value) {
  if (!trace_) return *this;
  key(k);
  append("\"");
  for (char c : value) {
    char esc[8];
    if (c == '"' || c == '\\') {
      esc[0] = '\\';
      esc[1] = c;
      append(std::string_view(esc, 2));
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      append(esc);
    } else {
      append(std::string_view(&c, 1));
    }
  }
  append("\"");
  return *this;
}

Trace::Event& Trace::Event::field(const char* k, int value) {
  if (!trace_) return *this;
  key(k);
  char num[16];
  std::snprintf(num, sizeof num, "%d", value);
  append(num);
  return *this;
}

Trace::Event& Trace::Event::field(const char* k, double value) {
  if (!trace_) return *this;
  key(k);
  char num[32];
  if (!std::isfinite(value)) value = 0;  // JSON has no NaN or infinity
  std::snprintf(num, sizeof num, "%.5g", value);
  append(num);
  return *this;
}

Trace::Event& Trace::Event::field(const char* k, float value) {
  return field(k, static_cast<double>(value));
}

Trace::Event& Trace::Event::field(const char* k, bool value) {
  if (!trace_) return *this;
  key(k);
  append(value ? "true" : "false");
  return *this;
}

}  // namespace engine
