// What the tests that run the repository's shell scripts share: whether a tool is installed and
// where the scripts are.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tt::test {

inline bool haveTool(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// The repository's scripts folder, found from this file's own path.
inline std::filesystem::path scriptsFolder() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts";
}

}  // namespace tt::test
