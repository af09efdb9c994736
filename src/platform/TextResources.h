// Named text resources shipped inside the game (for example an XML item list).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class TextResources {
 public:
  void add(std::string name, std::string text) { texts_[std::move(name)] = std::move(text); }
  void remove(std::string_view name) {
    auto it = texts_.find(name);
    if (it != texts_.end()) texts_.erase(it);
  }
  // The text, or null when no resource has that name.
  const std::string* find(std::string_view name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace engine
