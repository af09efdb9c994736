// Start-up of the real executable in the window (1280x720, offscreen, llvmpipe with two
// rasteriser threads), each run a child process: the time from starting it to its first frame
// shown, how long a match scene takes to build and to show its first frame, and the process's
// peak resident memory. Each iteration is one run; the counters are medians over the runs.
//
//   build/tt_bench --benchmark_filter=Startup --benchmark_repetitions=5
//
// Without SDL_VIDEODRIVER the offscreen driver is used; without LP_NUM_THREADS llvmpipe gets two
// threads. The child reports its first frame on the monotonic clock ("clock ... ms" in its
// summary), which this process subtracts its own moment of starting the child from.
// TT_STARTUP_EXECUTABLE names another build's executable to run instead (to compare two).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

double monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

struct SceneLoad {
  std::string scene;
  double buildMs = 0, firstFrameMs = 0;
  double framesAfterMs = -1;  // the median of the frames after its first, when reported
};

struct ChildRun {
  bool ok = false;
  double firstFrameMs = 0;  // from starting the child to its first frame shown
  double peakMb = 0;        // the child's largest resident set
  double cpuMs = 0;         // user and system time of the child, all its threads
  std::vector<SceneLoad> loads;
  std::string error;
};

// The value after `key` in `text`, or -1.
double numberAfter(const std::string& text, const std::string& key, size_t from = 0) {
  const size_t at = text.find(key, from);
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// Runs the game with `args` (and a preferences file of its own) and reads its summary.
ChildRun runGame(const std::vector<std::string>& args) {
  ChildRun run;
  const std::string prefs = (std::filesystem::temp_directory_path() /
                             ("tt-startup-bench-" + std::to_string(::getpid()) + ".sqlite3"))
                                .string();
  const char* other = std::getenv("TT_STARTUP_EXECUTABLE");
  std::vector<std::string> all = {other && *other ? other : TT_EXECUTABLE, "--window", "1280x720",
                                  "--prefs", prefs};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) {
    run.error = "no pipe";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  const double startedAt = monotonicMs();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  if (spawned != 0) {
    run.error = "cannot start " + std::string(argv[0]);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::filesystem::remove(prefs);
  std::filesystem::remove(prefs + "-wal");
  std::filesystem::remove(prefs + "-shm");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      text.find("tabletennis: window run") == std::string::npos) {
    run.error = "the game did not run in the window: " + text.substr(0, 200);
    return run;
  }
  run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.cpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3);
  const double shownAt = numberAfter(text, "after main; clock ");
  if (shownAt < 0) {
    run.error = "no start-up line in the summary";
    return run;
  }
  run.firstFrameMs = shownAt - startedAt;
  for (size_t at = text.find("scene load: "); at != std::string::npos;
       at = text.find("scene load: ", at + 1)) {
    SceneLoad load;
    const size_t name = at + std::string("scene load: ").size();
    load.scene = text.substr(name, text.find(' ', name) - name);
    load.buildMs = numberAfter(text, " built in ", at);
    load.firstFrameMs = numberAfter(text, "its first frame ", at);
    const size_t lineEnd = text.find('\n', at);
    const size_t after = text.find(" frames after it ", at);
    if (after != std::string::npos && after < lineEnd)
      load.framesAfterMs = std::strtod(text.c_str() + after + 17, nullptr);
    run.loads.push_back(load);
  }
  run.ok = true;
  return run;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void useOffscreenWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "2", 0);
}

// Time: process start to first frame shown. Counters: that, the first scene's build and first
// frame, the peak resident set and the CPU time, medians over the runs.
void runStartup(benchmark::State& state, const std::vector<std::string>& args) {
  useOffscreenWindow();
  std::vector<double> firstFrame, build, sceneFirst, peak, cpu;
  for (auto _ : state) {
    const ChildRun run = runGame(args);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.firstFrameMs / 1e3);
    firstFrame.push_back(run.firstFrameMs);
    peak.push_back(run.peakMb);
    cpu.push_back(run.cpuMs);
    if (!run.loads.empty()) {
      build.push_back(run.loads.front().buildMs);
      sceneFirst.push_back(run.loads.front().firstFrameMs);
    }
  }
  state.counters["to_first_frame_ms"] = median(firstFrame);
  state.counters["build_ms"] = median(build);
  state.counters["scene_first_frame_ms"] = median(sceneFirst);
  state.counters["peak_rss_MB"] = median(peak);
  state.counters["cpu_ms"] = median(cpu);
}

void BM_StartupLoadingScreen(benchmark::State& state) { runStartup(state, {"--frames", "1"}); }
BENCHMARK(BM_StartupLoadingScreen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupMatchScene(benchmark::State& state) {
  runStartup(state, {"--frames", "1", "--scene", "SCENE_CLASSIC_EN"});
}
BENCHMARK(BM_StartupMatchScene)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A match scene loaded by a running game: from the menu (its Challenge button, tapped by a
// script) and from the redirect scene. Time: the scene's build plus its first frame. The
// frames after it (drawn whole while the scene fades in) show what any frame costs:
// beyond_frame_ms is the load less that, the work the load itself adds.
void runMatchLoad(benchmark::State& state, const std::vector<std::string>& args,
                  const std::string& scene) {
  useOffscreenWindow();
  std::vector<double> work, build, first, peak, frame, beyond;
  for (auto _ : state) {
    const ChildRun run = runGame(args);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    auto load = std::find_if(run.loads.begin(), run.loads.end(),
                             [&](const SceneLoad& l) { return l.scene == scene; });
    if (load == run.loads.end()) {
      state.SkipWithError(("no load of " + scene).c_str());
      return;
    }
    const double ms = load->buildMs + load->firstFrameMs;
    state.SetIterationTime(ms / 1e3);
    work.push_back(ms);
    build.push_back(load->buildMs);
    first.push_back(load->firstFrameMs);
    peak.push_back(run.peakMb);
    if (load->framesAfterMs >= 0) {
      frame.push_back(load->framesAfterMs);
      beyond.push_back(ms - load->framesAfterMs);
    }
  }
  state.counters["load_ms"] = median(work);
  state.counters["frame_after_ms"] = median(frame);
  state.counters["beyond_frame_ms"] = median(beyond);
  state.counters["build_ms"] = median(build);
  state.counters["scene_first_frame_ms"] = median(first);
  state.counters["peak_rss_MB"] = median(peak);
}

std::string scriptFile() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tt-startup-bench-" + std::to_string(::getpid()) + ".input"))
                               .string();
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs("40 tap MainPanel/ChallengeBtn\n", f);
    std::fclose(f);
  }
  return path;
}

void BM_MatchLoadFromMenu(benchmark::State& state) {
  const std::string script = scriptFile();
  runMatchLoad(state, {"--scene", "SCENE_MAIN_EN", "--input", script, "--frames", "80"},
               "SCENE_CHALLENGE_EN");
  std::filesystem::remove(script);
}
BENCHMARK(BM_MatchLoadFromMenu)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MatchLoadFromRedirect(benchmark::State& state) {
  runMatchLoad(state, {"--scene", "SCENE_EMPTY", "--lang", "en", "--frames", "14"},
               "Scene_Game_English");
}
BENCHMARK(BM_MatchLoadFromRedirect)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peak resident set of a match played by the bot for 600 window frames.
// Counter: the median of the runs' peak resident sets, a classic match with the bot and `args`.
void runPeak(benchmark::State& state, const std::vector<std::string>& args) {
  useOffscreenWindow();
  std::vector<std::string> all = {"--scene", "SCENE_CLASSIC_EN", "--autoplay", "--seed", "3"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<double> peak;
  for (auto _ : state) {
    const ChildRun run = runGame(all);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.firstFrameMs / 1e3);
    peak.push_back(run.peakMb);
  }
  state.counters["peak_rss_MB"] = median(peak);
}

void BM_StartupMatchPeakMemory(benchmark::State& state) { runPeak(state, {"--frames", "600"}); }
BENCHMARK(BM_StartupMatchPeakMemory)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole classic match with the bot, to the frame that decides it (about 50 s of play, in real
// time): the scores, banners and point texts of every rally, not only the first 600 frames'.
void BM_StartupWholeMatchPeakMemory(benchmark::State& state) {
  runPeak(state, {"--until-match-end"});
}
BENCHMARK(BM_StartupWholeMatchPeakMemory)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
