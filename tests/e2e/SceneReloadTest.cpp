// Menu, match and back to the menu, over and over, through the real buttons: nothing of a scene
// outlives it. Objects, handles, delayed calls, routines, tweens, bodies, sounds, renderer
// resources and resident memory stay flat. TT_RELOAD_CYCLES (TT_RELOAD_GL_CYCLES for the
// window) runs the long soak, e.g. TT_RELOAD_CYCLES=500.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "platform/Audio.h"
#include "platform/Handle.h"
#include "platform/HostServices.h"
#include "platform/PhysicsWorld.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/NullRenderer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "support/Offscreen.h"
#include "ui/menu/MenuTestScene.h"

namespace tt::test {
namespace {

// What a scene may leave behind, counted at the same moment of every cycle.
struct Census {
  size_t objects = 0;
  size_t components = 0;
  uint32_t liveHandles = 0;
  uint32_t handleSlots = 0;
  size_t delayedCalls = 0;
  size_t routines = 0;
  int tweens = 0;
  size_t colliders = 0;
  size_t audioSources = 0;
  size_t meshDraws = 0;
  size_t canvasDraws = 0;
  size_t gpuMeshes = 0;
  size_t gpuTextures = 0;
  size_t canvasSprites = 0;
  bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Census& c) {
  return os << "objects " << c.objects << ", components " << c.components << ", handles "
            << c.liveHandles << " (slots " << c.handleSlots << "), delayed calls " << c.delayedCalls
            << ", routines " << c.routines << ", tweens " << c.tweens << ", colliders "
            << c.colliders << ", audio sources " << c.audioSources << ", mesh draws " << c.meshDraws
            << ", canvas draws " << c.canvasDraws << ", GL meshes " << c.gpuMeshes
            << ", GL textures " << c.gpuTextures << ", canvas sprites " << c.canvasSprites;
}

void PrintTo(const Census& c, std::ostream* os) { *os << c; }

long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int cyclesFromEnv(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

constexpr double kMiB = 1024.0 * 1024.0;

class SceneReloadTest : public MenuFixture {
 protected:
  void SetUp() override {
    engine::HostServices::get().reset();
    // The game reseeds its draws from the clock: a clock that follows the frames makes every
    // cycle's match the same one.
    engine.setClock(std::make_unique<engine::headless::FrameClock>(
        engine.time(), engine::headless::startTicksForSeed(5)));
    GameData::Init();
    GameData::IsEN = true;
  }
  void TearDown() override { engine::HostServices::get().reset(); }

  bool runUntilScene(const char* name, int maxFrames) {
    for (int i = 0; i < maxFrames && engine.scenes().activeSceneName() != name; ++i) frames(1);
    return engine.scenes().activeSceneName() == name;
  }

  void openFirstMenu() {
    engine.scenes().loadSceneNow("SCENE_MAIN_EN");
    seconds(4.0f);  // the main panel's start-up advert opens and closes
    ASSERT_TRUE(active("MainPanel/StartBtn"));
  }

  // From the menu into a classic match and, after the bot has played a while, back through
  // the pause panel's Home button; ends with the menu settled.
  void cycle() {
    click("MainPanel/StartBtn");
    click("LevelPanel/HardBtn");
    click("PlayerCountryPanel/CountryBtn4");
    click("EnemyCountryPanel/CountryBtn1", 0);
    ASSERT_TRUE(runUntilScene("SCENE_CLASSIC_EN", 30));
    app::AutoplayBot bot(engine, 0.8f, 7);
    const long hitsBefore = trace.count("hit");
    for (int i = 0; i < kMatchFrames; ++i) {
      bot.beforeFrame();
      frames(1);
    }
    ASSERT_GT(trace.count("hit"), hitsBefore + 2) << "the bot and the opponent hardly played";
    matchCensus_ = census();
    // The bot's finger comes off the table before the player reaches for the pause.
    engine.input().push({engine::InputEvent::Type::TouchUp, {0, 0}});
    frames(1);
    back(1.0f);  // the pause panel
    ASSERT_TRUE(active("PausePanel/PauseBG/HomeBtn"));
    click("PausePanel/PauseBG/HomeBtn", 0);
    ASSERT_TRUE(runUntilScene("SCENE_MAIN_EN", 120));
    seconds(1.0f);
    ASSERT_TRUE(active("MainPanel/StartBtn"));
    trace.clear();  // the recorder would otherwise grow with every cycle
  }

  Census census() const {
    Census c;
    engine::World& world = const_cast<engine::Engine&>(engine).world();
    c.objects = world.objectCount();
    c.components = world.componentCount();
    c.liveHandles = engine::registry::liveCount();
    c.handleSlots = engine::registry::slotCount();
    c.delayedCalls = world.scheduler().pendingCalls();
    c.routines = world.scheduler().runningRoutines();
    c.tweens = const_cast<engine::Engine&>(engine).tweens().activeCount();
    c.colliders = const_cast<engine::Engine&>(engine).physics().colliderCount();
    for (const engine::GameObject* o : world.objects())
      for (const auto& component : o->components())
        if (dynamic_cast<const engine::AudioSource*>(component.get())) ++c.audioSources;
    if (nullRenderer_) {
      c.meshDraws = nullRenderer_->meshDraws().size();
      c.canvasDraws = nullRenderer_->canvasDraws().size();
    }
    if (glRenderer_) {
      c.gpuMeshes = glRenderer_->gpuMeshCount();
      c.gpuTextures = glRenderer_->gpuTextureCount();
      c.canvasSprites = glRenderer_->canvasSpriteCount();
    }
    return c;
  }

  // Runs the cycles; after `warmUp` of them every census equals the first one after it, and
  // resident memory rises by less than `rssBound` bytes over them.
  void soak(int cycles, int warmUp, long rssBound) {
    ASSERT_NO_FATAL_FAILURE(openFirstMenu());
    const long before = residentBytes();
    Census reference, referenceInMatch;
    long baseline = 0, peak = 0;
    for (int i = 0; i < cycles; ++i) {
      SCOPED_TRACE("cycle " + std::to_string(i + 1));
      ASSERT_NO_FATAL_FAILURE(cycle());
      const Census now = census();
      const long rss = residentBytes();
      if (i == 0) firstCycleGrowth_ = rss - before;
      if (i == warmUp) {
        reference = now, referenceInMatch = matchCensus_;
        baseline = peak = rss;
      } else if (i > warmUp) {
        ASSERT_EQ(now, reference);
        // The match itself is the same one every cycle, so its counts must repeat too.
        ASSERT_EQ(matchCensus_, referenceInMatch);
        peak = std::max(peak, rss);
      }
    }
    std::cout << "[ reload   ] " << cycles << " cycles; in the menu: " << reference
              << "\n[ reload   ] in the match: " << referenceInMatch
              << "\n[ reload   ] resident: first cycle +" << firstCycleGrowth_ / kMiB
              << " MiB, after cycle " << warmUp + 1 << " " << baseline / kMiB << " MiB, peak "
              << peak / kMiB << " MiB (+" << (peak - baseline) / kMiB << " MiB)\n";
    // AddressSanitizer keeps freed memory in quarantine (up to 256 MiB), so resident memory
    // climbs there until the quarantine is full; its leak check at exit stands in for this.
    if (!kAddressSanitizer) {
      EXPECT_LT(peak - baseline, rssBound);
    }
  }

  static constexpr int kMatchFrames = 600;

  engine::headless::NullRenderer* nullRenderer_ = nullptr;
  engine::sdl::GlRenderer* glRenderer_ = nullptr;
  Census matchCensus_;
  long firstCycleGrowth_ = 0;
};

// A match scene kept alive costs about 10 MiB (what the first cycle adds: generated artwork,
// meshes, bodies); 3 MiB over the whole run leaves room for the allocator's bookkeeping only.
constexpr long kRssBound = 3L << 20;

TEST_F(SceneReloadTest, MenuMatchMenuStaysFlat) {
  auto renderer = std::make_unique<engine::headless::NullRenderer>();
  nullRenderer_ = renderer.get();
  engine.setRenderer(std::move(renderer));
  soak(cyclesFromEnv("TT_RELOAD_CYCLES", 20), 2, kRssBound);
}

TEST_F(SceneReloadTest, InAWindowGlResourcesStayFlat) {
  // Mesa's drivers keep allocations past exit that LeakSanitizer would count against the suite.
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  const OffscreenDriver offscreen;
  engine::sdl::SdlFrontEnd front(engine);
  std::string error;
  if (!front.open(640, 360, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
  glRenderer_ = &front.renderer();
  soak(cyclesFromEnv("TT_RELOAD_GL_CYCLES", 4), 2, kRssBound);
}

}  // namespace
}  // namespace tt::test
