// Start-up and the main loop of the executable, with a summary of what a headless run did.
#include "app/App.h"

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/AutoplayBot.h"
#include "app/ButtonTrace.h"
#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/StartupTimes.h"
#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "platform/Camera.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/SqlitePreferences.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/NullRenderer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/MixerAudio.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "scenes/LoadingScene.h"
#include "scenes/MatchCanvas.h"
#include "scenes/Scenes.h"
#include "scenes/SoundBank.h"
#include "scenes/art/Flags.h"
#include "ui/menu/LoadManager.h"

namespace tt::app {
namespace {

// Counts trace events by kind for the end-of-run summary.
class EventTally {
 public:
  void add(std::string_view line) {
    const std::string_view tag = "\"ev\":\"";
    const size_t at = line.find(tag);
    if (at == std::string_view::npos) return;
    const size_t from = at + tag.size();
    const size_t to = line.find('"', from);
    if (to == std::string_view::npos) return;
    ++counts_[std::string(line.substr(from, to - from))];
  }
  std::string summary() const {
    std::string s;
    for (const auto& [kind, n] : counts_) {
      if (!s.empty()) s += ", ";
      s += kind + " " + std::to_string(n);
    }
    return s.empty() ? "none" : s;
  }

 private:
  std::map<std::string, long> counts_;
};

// Watches the trace for the state that decides a match or run. The state may pass through
// gameOver and on to empty within one frame, so the frame's end alone would miss it. Until the
// revive panel can be answered, a revive offer also ends the run.
class MatchEndWatch {
 public:
  void add(std::string_view line) {
    if (line.find("\"ev\":\"state\"") == std::string_view::npos) return;
    for (const char* s : {"nextLevel", "gameOver", "revive"})
      if (line.find("\"state\":\"" + std::string(s) + "\"") != std::string_view::npos) end_ = s;
  }
  const char* end() const { return end_; }

 private:
  const char* end_ = nullptr;
};

// One "view" event: the ball's position and velocity, the player's paddle, the main camera's
// view-projection (column-major, as GL takes it) and the screen size, so that a reader of the
// trace can put the finger where the game would see it (the scripted mouse match does).
void traceView(engine::Engine& engine) {
  static constexpr const char* kMatrix[16] = {"m0", "m1", "m2",  "m3",  "m4",  "m5",  "m6",  "m7",
                                              "m8", "m9", "m10", "m11", "m12", "m13", "m14", "m15"};
  auto e = engine.trace().event("view");
  if (const BallController* ball = BallController::instance.get()) {
    const engine::Vec3 p = ball->transform().position();
    const engine::Vec3 v = ball->rig ? ball->rig->velocity() : engine::Vec3(0);
    e.field("x", p.x).field("y", p.y).field("z", p.z);
    e.field("vx", v.x).field("vy", v.y).field("vz", v.z);
  }
  if (const engine::GameObject* paddle = engine.world().find("Player")) {
    const engine::Vec3 q = paddle->transform().position();
    e.field("px", q.x).field("pz", q.z);
  }
  e.field("w", engine.device().screenWidth()).field("h", engine.device().screenHeight());
  if (const engine::Camera* cam = engine::Camera::main()) {
    const engine::Mat4 m = cam->projectionMatrix() * cam->viewMatrix();
    for (int i = 0; i < 16; ++i) e.field(kMatrix[i], m[i / 4][i % 4]);
  }
}

}  // namespace

bool sceneIsEnglish(std::string_view scene, const std::string& systemLanguage) {
  if (scene.ends_with("_EN") || scene.ends_with("English")) return true;
  if (scene.ends_with("_CN") || scene.ends_with("Chinese")) return false;
  return !LoadManager::isChineseLanguage(systemLanguage);
}

int run(int argc, const char* const* argv) {
  engine::Engine engine;
  scenes::registerAll(engine.scenes());

  const ParseResult parsed = parseCommandLine(
      argc, argv, [&](std::string_view name) { return engine.scenes().hasScene(name); });
  if (!parsed.ok()) {
    std::fprintf(stderr, "tabletennis: %s\n", parsed.error.c_str());
    return 2;
  }
  const Options& opt = parsed.options;
  if (opt.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  // The sound effects take a while to synthesise and no scene needs them before its first frame
  // is shown: a worker makes them meanwhile (a scene that asks sooner waits for it). Joined on
  // every way out of the run.
  const std::jthread sounds([] { (void)scenes::SoundBank::clip(AudioName::paddle); });
  // So do the flags, painted once a run for the first menu or match that shows one, and the
  // match display's artwork, which its first build would otherwise paint.
  const std::jthread flags([] {
    (void)art::flag(1);
    scenes::paintMatchArtwork();
    // The painters' scratch was this thread's own heap: its free pages go back now.
    malloc_trim(0);
  });

  // Preferences: a store that cannot be made at all is a set-up error; everything else
  // (damaged, read-only) is reported by the store and the game runs on.
  std::string error;
  // A scripted input file is read whole before anything starts: a bad one stops the run here.
  InputScript script;
  if (!opt.inputPath.empty() && !script.load(opt.inputPath, error)) {
    std::fprintf(stderr, "tabletennis: %s\n", error.c_str());
    return 2;
  }

  const std::string prefsPath =
      opt.prefsPath.empty() ? engine::defaultPreferencesPath() : opt.prefsPath;
  auto prefs = engine::SqlitePreferences::open(prefsPath, error);
  if (!prefs) {
    std::fprintf(stderr, "tabletennis: %s\n", error.c_str());
    return 2;
  }
  engine.setPreferences(std::move(prefs));

  if (!opt.tracePath.empty() && !engine.trace().open(opt.tracePath, &error)) {
    std::fprintf(stderr, "tabletennis: %s\n", error.c_str());
    return 2;
  }
  EventTally tally;
  MatchEndWatch matchEnd;
  engine.trace().setLineSink([&](std::string_view line) {
    tally.add(line);
    matchEnd.add(line);
  });

  std::string language;
  switch (opt.language) {
    case Language::English:
      language = "en";
      break;
    case Language::Chinese:
      language = "zh_CN";
      break;
    case Language::FromDevice:
      break;
  }

  // The window when there is a display; otherwise the same game, headless.
  engine::sdl::SdlFrontEnd window(engine);
  if (!opt.headless) {
    const int w = opt.windowWidth > 0 ? opt.windowWidth : 1280;
    const int h = opt.windowHeight > 0 ? opt.windowHeight : 720;
    if (window.open(w, h, &error)) {
      if (!language.empty()) window.device().setLanguage(language);
    } else {
      std::fprintf(stderr, "tabletennis: cannot open a window (%s); running headless\n",
                   error.c_str());
    }
  }
  const bool windowed = window.isOpen();
  if (!windowed) {
    auto device = std::make_unique<engine::FixedDevice>();
    device->language_ = language.empty() ? engine::localeFromEnvironment() : language;
    engine.setDevice(std::move(device));
    // Nothing in a headless run reads what would have been drawn: the renderer only counts.
    engine.setRenderer(std::make_unique<engine::headless::NullRenderer>(false));
    if (!opt.screenshotPath.empty())
      std::fprintf(stderr, "tabletennis: no screenshot without a window\n");
  }

  // A seed makes the run reproducible: the generator and the clock both derive from it.
  const uint32_t seed = opt.seed.value_or(static_cast<uint32_t>(engine::SystemClock().nowTicks()));
  engine.random().setSeed(static_cast<int32_t>(seed));
  engine.setClock(std::make_unique<engine::headless::FrameClock>(
      engine.time(), engine::headless::startTicksForSeed(seed)));

  // The host's adverts: in the window the player closes them; a headless run answers them
  // itself, a rewarded video as --ads says.
  using Answer = engine::HostServices::Answer;
  engine::HostServices& host = engine::HostServices::get();
  host.setAnswer(windowed                        ? Answer::player
                 : opt.ads == AdsAnswer::Decline ? Answer::decline
                                                 : Answer::reward);

  const std::string first = opt.scene.empty() ? scenes::defaultScene() : opt.scene;
  // The start-up scene loads the settings and picks the language itself; a run that starts
  // elsewhere gets the same done here, in the language of the scene it names.
  if (first != scenes::kLoadingScene) {
    GameData::Init();
    GameData::IsEN = sceneIsEnglish(first, engine::device().systemLanguage());
  }
  // Every scene's build and first frame are timed; in the window they are traced too (a
  // headless trace stays the same from run to run).
  StartupTimes times;
  {
    auto traceScene = std::move(engine.scenes().onSceneActivated);
    engine.scenes().onSceneActivated = [&times, traceScene](const std::string& name) {
      if (traceScene) traceScene(name);
      times.sceneActivated(name);
    };
  }
  engine.scenes().loadSceneNow(first);
  times.sceneBuilt();
  // After each frame shown: the window's first frame and the loads it finishes are traced.
  auto afterShown = [&] {
    const bool firstFrame = times.frameShown();
    if (windowed) {
      if (firstFrame) {
        engine.trace()
            .event("startup")
            .field("exec_ms", times.firstShownAt() - StartupTimes::processStartMs())
            .field("main_ms", times.firstShownAt() - StartupTimes::mainStartMs())
            .field("clock_ms", times.firstShownAt());
      }
      if (const StartupTimes::Load* load = times.justShown()) {
        engine.trace()
            .event("load")
            .field("name", load->scene)
            .field("build_ms", load->buildMs)
            .field("first_frame_ms", load->firstFrameMs);
      }
    }
    // Sound with the window, started once the first frame is shown: probing the sound devices
    // takes a while, and no scene plays a sound in its first frame. Without a mixer the null
    // backend stays and the game runs on.
    if (windowed && firstFrame) {
      std::string why;
      if (auto mixer = engine::sdl::MixerAudioBackend::open(why))
        engine.setAudioBackend(std::move(mixer));
      else
        std::fprintf(stderr, "tabletennis: no sound (%s)\n", why.c_str());
    }
  };

  engine::headless::HeadlessFrontEnd front(engine);
  std::unique_ptr<AutoplayBot> bot;
  ButtonTrace buttons;  // with --trace-view, the buttons on screen as they change
  if (opt.autoplay) bot = std::make_unique<AutoplayBot>(engine, *opt.autoplay, seed);
  const char* reason = "quit";
  // The screenshot is taken from the back buffer once frame N is drawn, before it is shown.
  const long shotAt = opt.screenshotAt ? *opt.screenshotAt : (opt.frames ? *opt.frames : 1);
  long frame = 0;
  bool screenshotFailed = false;  // asked for and not written: the run did not do its job
  window.afterPresent = afterShown;
  window.afterDraw = [&] {
    times.sceneBuilt();
    if (opt.screenshotPath.empty() || frame + 1 != shotAt) return;
    if (window.renderer().saveScreenshot(opt.screenshotPath)) {
      std::printf("tabletennis: screenshot of frame %ld in %s\n", shotAt,
                  opt.screenshotPath.c_str());
    } else {
      std::fprintf(stderr, "tabletennis: cannot write the screenshot %s\n",
                   opt.screenshotPath.c_str());
      screenshotFailed = true;
    }
  };
  for (;; ++frame) {
    if (opt.frames && frame >= *opt.frames) {
      reason = "frames";
      break;
    }
    if (!opt.inputPath.empty()) script.beforeFrame(engine, frame);
    if (bot) bot->beforeFrame();
    times.frameStarted();
    if (windowed) {
      if (!window.step()) break;
    } else {
      if (!front.step(1)) break;
      times.sceneBuilt();
      afterShown();
    }
    if (opt.traceViewEvery > 0 && (frame + 1) % opt.traceViewEvery == 0) {
      traceView(engine);
      buttons.check(engine);
      // A live reader follows the file while the game runs: hand it this frame's lines now.
      std::fflush(nullptr);
    }
    if (opt.untilMatchEnd) {
      if (const char* end = matchEnd.end()) {
        reason = end;
        break;
      }
    }
  }
  engine.trace().event("end").field("reason", reason);

  std::printf("tabletennis: %s run of %llu frames (%.2f s of game time), seed %u\n",
              windowed ? "window" : "headless",
              static_cast<unsigned long long>(engine.time().frameCount()), engine.time().time(),
              seed);
  std::printf("  scene: %s; objects alive: %zu; components: %zu\n",
              engine.scenes().activeSceneName().c_str(), engine.world().objectCount(),
              engine.world().componentCount());
  std::printf("  preferences: %s\n", prefsPath.c_str());
  std::printf("  trace events: %s\n", tally.summary().c_str());
  if (GameController* game = GameController::instance.get())
    std::printf("  score: player %d, opponent %d (state %s)\n", game->playerScore, game->enemyScore,
                GameState::name(GameState::state));
  std::printf("  stopped: %s\n", reason);
  if (times.firstFrameShown()) {
    std::printf(
        "  start-up: first frame shown %.1f ms after the process started (to %.0f ms), "
        "%.1f ms after main; clock %.1f ms\n",
        times.firstShownAt() - StartupTimes::processStartMs(), StartupTimes::tickMs(),
        times.firstShownAt() - StartupTimes::mainStartMs(), times.firstShownAt());
  }
  for (const StartupTimes::Load& load : times.loads()) {
    std::printf("  scene load: %s built in %.1f ms, its first frame %.1f ms", load.scene.c_str(),
                load.buildMs, load.firstFrameMs);
    if (load.framesAfterMs > 0)
      std::printf(", the %d frames after it %.1f ms (median)", StartupTimes::kFramesAfter,
                  load.framesAfterMs);
    std::printf("\n");
  }
  std::printf("  memory: peak %.1f MB resident\n", StartupTimes::peakResidentMb());
  // The application quits: the scene's objects go with the engine and skip their advert calls.
  host.setQuitting(true);
  return screenshotFailed ? 1 : 0;
}

}  // namespace tt::app
