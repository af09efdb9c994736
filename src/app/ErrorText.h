// Text for the game's one-line error messages: control characters in names and values are
// written as \xNN, so a message always stays one line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tt::app {

inline std::string escapeControls(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// A value in quotes for an error line, escaped as above.
inline std::string quotedForError(std::string_view text) {
  return "'" + escapeControls(text) + "'";
}

}  // namespace tt::app
