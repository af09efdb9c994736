// Decodes a byte string into touches, back keys, resizes and frame gaps and plays them, through
// the engine's input queue as a front end would, into a headless run of one of the game's scenes.
#include "fuzz/InputEventsDriver.h"

#include <memory>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/AutoplayBot.h"
#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameState.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/NullRenderer.h"
#include "scenes/LoadingScene.h"
#include "scenes/Scenes.h"
#include "ui/game/ShowPanel.h"

namespace tt::fuzz {
namespace {

using engine::InputEvent;
using engine::Vec2;

constexpr const char* kScenes[] = {
    "SCENE_CLASSIC_EN", "SCENE_CLASSIC_CN",     "SCENE_CHALLENGE_EN", "SCENE_CHALLENGE_CN",
    "SCENE_MAIN_EN",    "SCENE_MAIN_CN",        "SCENE_LOADING",      "SCENE_EMPTY",
    "Scene_UI",         "SCENE_LEGACY_LOADING", "Scene_Game_English", "Scene_Game_Chinese",
};

struct Screen {
  int width, height;
};
constexpr Screen kScreens[] = {{1280, 720}, {720, 1280}, {2400, 1080}, {800, 600}};

constexpr float kFrameSeconds = 1.0f / 60.0f;

// Reads the bytes front to back; past the end every byte is 0.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  bool done() const { return at_ >= bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// A pixel coordinate on a side of `n` pixels: mostly on the screen, some past its edges, and the
// two end values far away.
float coordinate(uint8_t b, int n) {
  if (b == 0) return -1e5f;
  if (b == 255) return 1e5f;
  return (static_cast<float>(b) - 32.0f) / 191.0f * static_cast<float>(n);
}

// A window side in pixels: 1 to 16 one by one (the tiny ones), then in steps of 16 up to 3856.
int side(uint8_t b) { return b < 16 ? b + 1 : (b - 15) * 16 + 16; }

uint64_t fnv1a(uint64_t h, std::string_view s) {
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// The game's static state as a fresh process has it, so that each run starts alike.
void resetStatics() {
  engine::HostServices::get().reset();
  GameState::state = GameState::State::reset;
  ShowPanel::CurrentPanel = ShowPanel::Panel::None;
  BallController::Is_MoveUpDown = false;
  BallController::Move_dir_forward = false;
  BallController::Move_dir_back = false;
}

class Player {
 public:
  Player(std::span<const uint8_t> bytes, DriverRun& out) : in_(bytes), out_(out) {
    buttons_.reserve(64);
  }

  void run() {
    const uint8_t sceneByte = in_.next();
    const uint8_t flags = in_.next();
    const uint32_t seed = in_.next() | (static_cast<uint32_t>(in_.next()) << 8);
    out_.firstScene = kScenes[sceneByte % std::size(kScenes)];
    const bool chinese = flags & 1;
    const Screen screen = kScreens[(flags >> 3) & 3];

    auto device = std::make_unique<engine::FixedDevice>();
    device->language_ = chinese ? "zh_CN" : "en_US";
    device->width_ = screen.width;
    device->height_ = screen.height;
    device_ = device.get();
    engine_.setDevice(std::move(device));
    engine_.setRenderer(std::make_unique<engine::headless::NullRenderer>());
    engine_.random().setSeed(static_cast<int32_t>(seed));
    engine_.setClock(std::make_unique<engine::headless::FrameClock>(
        engine_.time(), engine::headless::startTicksForSeed(seed)));
    engine::HostServices::get().setAnswer((flags & 2) ? engine::HostServices::Answer::decline
                                                      : engine::HostServices::Answer::reward);
    if (flags & 32) storePreferences();
    scenes::registerAll(engine_.scenes());

    engine_.trace().setLineSink([this](std::string_view line) {
      ++out_.traceLines;
      out_.traceHash = fnv1a(out_.traceHash, line);
      out_.traceHash = fnv1a(out_.traceHash, "\n");
    });
    // As the executable does for a run that does not start on the start-up screen.
    if (out_.firstScene != scenes::kLoadingScene) {
      GameData::Init();
      GameData::IsEN = app::sceneIsEnglish(out_.firstScene, device_->systemLanguage());
    }
    if (!engine_.scenes().loadSceneNow(out_.firstScene)) return;
    if (flags & 4) bot_ = std::make_unique<app::AutoplayBot>(engine_, 0.8f, seed);

    while (!in_.done() && running()) event(in_.next());
    for (long i = 0; i < kTailFrames && running(); ++i) frame();
    out_.lastScene = engine_.scenes().activeSceneName();
  }

  ~Player() {
    // The scene's objects go with the engine, as when the application quits.
    engine::HostServices::get().setQuitting(true);
    engine_.trace().setLineSink({});
  }

 private:
  bool running() const { return out_.frames < kMaxFrames && !out_.quit; }

  void frame(float dt = kFrameSeconds) {
    if (!running()) return;
    if (bot_) bot_->beforeFrame();
    engine_.frame(dt);
    ++out_.frames;
    out_.quit = device_->quitRequested();
  }

  void push(InputEvent::Type type, Vec2 p) {
    engine_.input().push({type, p});
    ++out_.events;
    if (type != InputEvent::Type::Resize) finger_ = p;
  }

  Vec2 point() {
    const float x = coordinate(in_.next(), device_->width_);
    return {x, coordinate(in_.next(), device_->height_)};
  }

  void event(uint8_t op) {
    for (int gap = op >> 4; gap > 0 && running(); --gap) frame();
    using T = InputEvent::Type;
    switch (op & 15) {
      case 0:
        push(T::TouchDown, point());
        break;
      case 1:
        push(T::TouchMove, point());
        break;
      case 2:
        push(T::TouchUp, point());
        break;
      case 3:
        push(T::TouchCancel, point());
        break;
      case 4:
        push(T::BackDown, {});
        break;
      case 5:
        push(T::BackUp, {});
        break;
      case 6:
        push(T::BackDown, {});
        frame();
        push(T::BackUp, {});
        break;
      case 7: {
        // As the window does: the device takes the new size, then the event is queued.
        device_->width_ = side(in_.next());
        device_->height_ = side(in_.next());
        push(T::Resize,
             {static_cast<float>(device_->width_), static_cast<float>(device_->height_)});
        break;
      }
      case 8:
        for (int n = (in_.next() + 1) * 4; n > 0 && running(); --n) frame();
        break;
      case 9:
        tapButton(in_.next());
        break;
      case 10: {
        const Vec2 from = point(), to = point();
        const int steps = (in_.next() & 31) + 2;
        push(T::TouchDown, from);
        for (int i = 1; i <= steps && running(); ++i) {
          frame();
          const float t = static_cast<float>(i) / static_cast<float>(steps);
          push(T::TouchMove, from + (to - from) * t);
        }
        frame();
        push(T::TouchUp, to);
        break;
      }
      case 11:
        frame(static_cast<float>(in_.next()) / 255.0f * 0.5f);
        break;
      case 12: {
        const float dx = static_cast<float>(static_cast<int8_t>(in_.next())) * 4.0f;
        const float dy = static_cast<float>(static_cast<int8_t>(in_.next())) * 4.0f;
        push(T::TouchMove, finger_ + Vec2(dx, dy));
        break;
      }
      default:
        frame();
        break;
    }
  }

  // A press at the middle of one of the buttons on the active canvases, released a frame later;
  // a frame when there is none.
  void tapButton(uint8_t which) {
    buttons_.clear();
    for (engine::Canvas* canvas : engine::Canvas::active())
      canvas->gameObject().getComponentsInChildren<engine::Button>(buttons_);
    engine::RectTransform* rect = nullptr;
    if (!buttons_.empty())
      rect = buttons_[which % buttons_.size()]->gameObject().getComponent<engine::RectTransform>();
    if (!rect) {
      frame();
      return;
    }
    const engine::Rect r = rect->screenRect();
    const Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
    push(InputEvent::Type::TouchDown, p);
    frame();
    push(InputEvent::Type::TouchUp, p);
  }

  // Stored values as a player's file might hold them, in range or not.
  void storePreferences() {
    engine::Preferences& prefs = engine_.preferences();
    auto value = [&] { return static_cast<int>(static_cast<int8_t>(in_.next())); };
    prefs.setInt(GameData::key_gameLevel, value());
    prefs.setInt(GameData::key_ownCountry, value());
    prefs.setInt(GameData::key_oppCountry, value());
    prefs.setInt(GameData::key_sound, value());
    prefs.setInt(GameData::key_followCamera, value());
    const uint8_t locks = in_.next();
    for (int i = 0; i < 9; ++i) {
      const int open = (locks >> (i % 8)) & 1;
      prefs.setInt(GameData::key_lockNovice + std::to_string(i), open);
      prefs.setInt(GameData::key_lockIntermediate + std::to_string(i), open);
      prefs.setInt(GameData::key_lockHard + std::to_string(i), open);
    }
  }

  ByteReader in_;
  DriverRun& out_;
  engine::Engine engine_;
  engine::FixedDevice* device_ = nullptr;
  std::unique_ptr<app::AutoplayBot> bot_;
  std::vector<engine::Button*> buttons_;
  Vec2 finger_{0, 0};
};

}  // namespace

DriverRun driveInputEvents(std::span<const uint8_t> bytes) {
  DriverRun out;
  resetStatics();
  // Error lines are counted, not printed: a fuzzer runs millions of inputs.
  engine::LogSink previous = engine::setLogSink([&](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Error) ++out.errorLines;
  });
  {
    Player player(bytes, out);
    player.run();
  }
  engine::setLogSink(std::move(previous));
  resetStatics();  // and leaves them so for whatever runs next in this process
  return out;
}

}  // namespace tt::fuzz
