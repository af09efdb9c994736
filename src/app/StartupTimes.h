// Real-time figures of a run's start: from the process's start and main's entry to the first
// frame shown, and for every scene how long building it took and how long its first frame took.
#pragma once

#include <string>
#include <vector>

namespace tt::app {

class StartupTimes {
 public:
  // Notes main's entry: call it first thing.
  static void markMain();
  // Milliseconds on the system's monotonic clock (the same for every process on the machine,
  // so a parent can subtract the moment it started this one).
  static double nowMs();
  // The monotonic clock at the process's start, as the kernel keeps it (to its clock tick, a
  // hundredth of a second here), and at main's entry.
  static double processStartMs();
  static double mainStartMs();
  // The kernel's clock tick, the precision of processStartMs().
  static double tickMs();
  // The largest resident set of the process so far, in megabytes (the kernel's high-water mark
  // of this process alone: a child's rusage may carry its parent's).
  static double peakResidentMb();

  // One scene's load: its builder and waking, and the first frame drawn with it.
  struct Load {
    std::string scene;
    double buildMs = 0;
    double firstFrameMs = 0;  // from the frame's start to its picture shown
    // The median of the kFramesAfter frames after the first (0 until they are shown): what a
    // frame of the scene costs anyway, loading or not.
    double framesAfterMs = 0;
  };
  static constexpr int kFramesAfter = 8;

  // A scene's activation begins (its builder runs next); it is built once the engine's step
  // that activated it is over (its objects are awake).
  void sceneActivated(const std::string& name);
  void sceneBuilt();
  // A frame starts; it is shown once its picture is presented. frameShown() returns true for
  // the run's first frame.
  void frameStarted();
  bool frameShown();

  bool firstFrameShown() const { return firstShownAt_ > 0; }
  double firstShownAt() const { return firstShownAt_; }
  const std::vector<Load>& loads() const { return loads_; }
  // The load whose first frame was the last one shown, or null.
  const Load* justShown() const { return justShown_ ? &loads_.back() : nullptr; }

 private:
  std::vector<Load> loads_;
  double activatedAt_ = 0;
  double frameStartedAt_ = 0;
  double firstShownAt_ = 0;
  bool building_ = false;     // an activation whose builder has not finished
  bool awaitFirst_ = false;   // a built scene whose first frame has not started
  bool timingFirst_ = false;  // the frame under way is a scene's first
  bool justShown_ = false;
  bool timingAfter_ = false;  // the frame under way is one of a load's frames after its first
  std::vector<double> after_;
};

}  // namespace tt::app
