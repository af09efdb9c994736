// Start-up and scene-load timings on the monotonic clock, and the process's peak memory.
#include "app/StartupTimes.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tt::app {
namespace {

double mainEnteredAt = 0;

double clockMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

}  // namespace

void StartupTimes::markMain() { mainEnteredAt = nowMs(); }

double StartupTimes::nowMs() { return clockMs(CLOCK_MONOTONIC); }

double StartupTimes::mainStartMs() { return mainEnteredAt; }

double StartupTimes::tickMs() {
  const long hz = sysconf(_SC_CLK_TCK);
  return hz > 0 ? 1e3 / static_cast<double>(hz) : 0;
}

double StartupTimes::processStartMs() {
  // Field 22 of /proc/self/stat: the start in clock ticks since boot. The command (field 2) is
  // in parentheses and may hold spaces, so the count starts after its closing one.
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) ticks = std::strtoull(field.c_str(), nullptr, 10);
  const long hz = sysconf(_SC_CLK_TCK);
  if (ticks == 0 || hz <= 0) return 0;
  // Boot time counts suspended time too; the age is the same on both clocks.
  const double age = clockMs(CLOCK_BOOTTIME) - static_cast<double>(ticks) * 1e3 / hz;
  return nowMs() - age;
}

double StartupTimes::peakResidentMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  rusage u{};  // no /proc: the rusage figure, kilobytes on Linux
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void StartupTimes::sceneActivated(const std::string& name) {
  loads_.push_back({name, 0, 0, 0});
  after_.clear();
  timingAfter_ = false;
  activatedAt_ = nowMs();
  building_ = true;
}

void StartupTimes::sceneBuilt() {
  if (!building_) return;
  loads_.back().buildMs = nowMs() - activatedAt_;
  building_ = false;
  awaitFirst_ = true;
}

void StartupTimes::frameStarted() {
  frameStartedAt_ = nowMs();
  timingFirst_ = awaitFirst_;
  awaitFirst_ = false;
  timingAfter_ = !timingFirst_ && !building_ && !loads_.empty() && loads_.back().firstFrameMs > 0 &&
                 after_.size() < kFramesAfter;
}

bool StartupTimes::frameShown() {
  const double now = nowMs();
  justShown_ = timingFirst_;
  if (timingFirst_) loads_.back().firstFrameMs = now - frameStartedAt_;
  timingFirst_ = false;
  if (timingAfter_) {
    after_.push_back(now - frameStartedAt_);
    if (after_.size() == kFramesAfter) {
      std::vector<double> sorted = after_;
      std::sort(sorted.begin(), sorted.end());
      loads_.back().framesAfterMs = 0.5 * (sorted[kFramesAfter / 2 - 1] + sorted[kFramesAfter / 2]);
    }
    timingAfter_ = false;
  }
  if (firstShownAt_ > 0) return false;
  firstShownAt_ = now;
  return true;
}

}  // namespace tt::app
