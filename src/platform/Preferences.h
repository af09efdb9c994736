// The persistent store of integer preferences: read with a default, write, has-key.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual int getInt(std::string_view key, int defaultValue) = 0;
  // Every write is one committed transaction (or, for a store that cannot be written, kept in
  // memory).
  virtual void setInt(std::string_view key, int value) = 0;
  virtual bool hasKey(std::string_view key) = 0;
};

// Preferences held in memory only: tests, and the fallback when no store can be used.
class MemoryPreferences : public Preferences {
 public:
  int getInt(std::string_view key, int defaultValue) override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) override;

 private:
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace engine
