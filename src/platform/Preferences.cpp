// Preferences held in memory: tests, and runs that keep nothing between starts.
#include "platform/Preferences.h"

namespace engine {

int MemoryPreferences::getInt(std::string_view key, int defaultValue) {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void MemoryPreferences::setInt(std::string_view key, int value) {
  // Look up by view first so an overwrite does not build a string.
  if (const auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
}

bool MemoryPreferences::hasKey(std::string_view key) { return values_.contains(key); }

}  // namespace engine
