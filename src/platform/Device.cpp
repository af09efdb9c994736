// Reading the system language from the environment's locale variables.
#include "platform/Device.h"

#include <cstdlib>

namespace engine {

std::string localeFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    if (const size_t dot = s.find('.'); dot != std::string::npos) s.resize(dot);  // "zh_TW.UTF-8"
    if (const size_t at = s.find('@'); at != std::string::npos) s.resize(at);
    if (s == "C" || s == "POSIX") return "";
    return s;
  }
  return "";
}

}  // namespace engine
