// Runs the real tabletennis executable with arguments and collects its output and exit code.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tt::test {

struct GameRun {
  int exitCode = -1;
  std::string out;  // standard output and standard error together
};

inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command line, its standard output and error read together.
inline GameRun runShell(const std::string& cmd) {
  GameRun r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline GameRun runGame(const std::vector<std::string>& args) {
  std::string cmd = shellQuote(TT_EXECUTABLE);
  for (const auto& a : args) cmd += " " + shellQuote(a);
  return runShell(cmd);
}

inline std::vector<std::string> readLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace tt::test
