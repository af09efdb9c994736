// Pictures of a bot match drawn by the GL renderer in an offscreen window, checked where things
// must be: the table's blue at its projected points, the ball's orange at its projected place, its
// shadow on the table, and the score display's text. With TT_SCREENSHOT_DIR set, the match
// pictures of the documentation are written there (match-window.png, match-rally.png):
//   TT_SCREENSHOT_DIR=docs build/tt_tests --gtest_filter='MatchScreenshot*'
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "ball/BallController.h"
#include "data/GameData.h"
#include "match/GameController.h"
#include "match/GameState.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/NullRenderer.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "scenes/MatchScene.h"
#include "scenes/Scenes.h"
#include "support/Offscreen.h"

namespace tt {
namespace {

using engine::Vec2;
using engine::Vec3;
using test::kAddressSanitizer;
using test::OffscreenDriver;
using T = scenes::TableLayout;

constexpr int kWidth = 1280, kHeight = 720;
constexpr long kFrameCap = 20000;  // about five and a half minutes of game time

struct Rgb {
  int r, g, b;
};

bool tableBlue(Rgb c) { return c.b > 90 && c.b > 2 * c.r && c.b > c.g + 30; }
// The ball's orange, lit or in shade: red leads, green about half of it, little blue.
bool ballOrange(Rgb c) {
  return c.r > 110 && c.g * 10 > c.r * 4 && c.g * 10 < c.r * 9 && c.b * 2 < c.r;
}
int brightness(Rgb c) { return c.r + c.g + c.b; }

// A classic match played by the bot at the headless front end's steady 60 frames a second, in
// an offscreen window whose GL renderer draws only the frames a test asks to see: the same
// world, drawn the same way, without paying for the frames in between.
class MatchInWindow {
 public:
  // False (with the reason) when there is no GL ES 3 context here.
  bool open(std::string* why) {
    if (!window_.open(kWidth, kHeight, why)) return false;
    // The front end's renderer would draw every frame; one of our own draws on demand.
    engine_.setRenderer(std::make_unique<engine::headless::NullRenderer>());
    gl_ = std::make_unique<engine::sdl::GlRenderer>();
    if (!gl_->ok()) {
      *why = "the GL renderer did not build its shaders";
      return false;
    }
    window_.device().setLanguage("en");
    constexpr uint32_t kSeed = 5;
    engine_.random().setSeed(static_cast<int32_t>(kSeed));
    engine_.setClock(std::make_unique<engine::headless::FrameClock>(
        engine_.time(), engine::headless::startTicksForSeed(kSeed)));
    GameData::Init();
    GameData::IsEN = true;
    if (!engine_.scenes().loadSceneNow("SCENE_CLASSIC_EN")) {
      *why = "the classic scene did not load";
      return false;
    }
    bot_ = std::make_unique<app::AutoplayBot>(engine_, 0.8f, kSeed);
    return true;
  }

  // Plays frames until `want` says the frame just played is the one to look at; false when the
  // match ended or the cap was reached first.
  bool playUntil(const std::function<bool()>& want) {
    for (; frames_ < kFrameCap; ++frames_) {
      bot_->beforeFrame();
      if (!front_.step(1)) return false;
      const GameState::State s = GameState::state;
      if (s == GameState::State::inGame) started_ = true;
      if (started_ && s != GameState::State::inGame) return false;
      if (want()) {
        ++frames_;
        return true;
      }
    }
    return false;
  }

  // Draws the frame just played and reads it back.
  void draw() {
    gl_->render(engine_.world(), engine_.gui());
    pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  bool save(const std::string& path) { return gl_->saveScreenshot(path); }

  // Screen pixels from the bottom left, as the camera counts them.
  Rgb at(int x, int y) const {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    const unsigned char* p = &pixels_[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  Rgb at(Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // How many pixels within `radius` of a point pass a test.
  int countNear(Vec2 p, int radius, bool (*test)(Rgb)) const {
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
        if (test(at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy))) ++n;
    return n;
  }

  // A world point on screen; false when it is behind the camera or off the picture.
  static bool project(Vec3 world, Vec2& out) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const Vec3 s = cam->worldToScreenPoint(world);
    out = {s.x, s.y};
    return s.z > 0 && s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight;
  }

  engine::Engine& engine() { return engine_; }
  long frames() const { return frames_; }

 private:
  engine::Engine engine_{};
  bool registered_ = (scenes::registerAll(engine_.scenes()), true);
  engine::sdl::SdlFrontEnd window_{engine_};
  engine::headless::HeadlessFrontEnd front_{engine_};
  std::unique_ptr<engine::sdl::GlRenderer> gl_;
  std::unique_ptr<app::AutoplayBot> bot_;
  std::vector<unsigned char> pixels_;
  long frames_ = 0;
  bool started_ = false;
};

Vec3 ballPosition() {
  const BallController* ball = BallController::instance.get();
  return ball ? ball->transform().position() : Vec3(0, -100, 0);
}

Vec3 paddlePosition(engine::Engine& e, const char* name) {
  const engine::GameObject* o = e.world().find(name);
  return o ? o->transform().position() : Vec3(0, -100, 0);
}

// A served ball in flight over the player's half, in front of the net and clear of the paddle:
// nothing can stand between it and the camera.
bool ballInClearFlight() {
  if (GameState::state != GameState::State::inGame || BallController::Is_MoveUpDown) return false;
  const Vec3 b = ballPosition();
  return std::fabs(b.x) < T::halfWidth && b.z > -0.35f && b.z < 0.45f && b.y > T::topY + 0.05f;
}

#define SKIP_WITHOUT_GL(match)                                                             \
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer"; \
  const OffscreenDriver offscreen;                                                         \
  std::string why;                                                                         \
  if (!(match).open(&why)) GTEST_SKIP() << "no GL ES 3 window: " << why

// At a few frames of a rally: the table's blue under its projected points (wherever neither
// paddle, the ball nor its shadow is in the way), the ball's orange where the camera puts it,
// and its shadow darker than the table beside it.
TEST(MatchScreenshot, TableBallAndShadowShowWhereTheCameraProjectsThem) {
  MatchInWindow match;
  SKIP_WITHOUT_GL(match);
  engine::Engine& e = match.engine();

  const Vec3 tablePoints[] = {{-0.6f, T::topY, -0.3f}, {0.6f, T::topY, -0.3f},
                              {-0.3f, T::topY, 0.2f},  {0.3f, T::topY, 0.2f},
                              {-0.6f, T::topY, 1.35f}, {0.6f, T::topY, 1.35f}};
  int checkedFrames = 0, shadowFrames = 0;
  long lastChecked = -100;
  // At least four frames, and more (up to sixteen) until one has the ball clear of its shadow.
  while (checkedFrames < 4 || (shadowFrames == 0 && checkedFrames < 16)) {
    ASSERT_TRUE(match.playUntil([&] {
      return match.frames() - lastChecked > 40 && ballInClearFlight();
    })) << "the match ended after "
        << checkedFrames << " checked frames";
    lastChecked = match.frames();
    match.draw();
    const Vec3 ball = ballPosition();
    SCOPED_TRACE("frame " + std::to_string(match.frames()) + ", ball at " + std::to_string(ball.x) +
                 " " + std::to_string(ball.y) + " " + std::to_string(ball.z));
    Vec2 ballOnScreen(0), player(-1000), enemy(-1000), shadowOnScreen(0);
    ASSERT_TRUE(MatchInWindow::project(ball, ballOnScreen));
    MatchInWindow::project(paddlePosition(e, "Player"), player);
    MatchInWindow::project(paddlePosition(e, "Enemy"), enemy);
    const Vec3 shadow(ball.x, T::topY, ball.z);
    ASSERT_TRUE(MatchInWindow::project(shadow, shadowOnScreen));

    // The table: every projected point clear of what may cover it.
    int tableChecked = 0;
    for (const Vec3& w : tablePoints) {
      Vec2 s(0);
      ASSERT_TRUE(MatchInWindow::project(w, s));
      auto near = [&](Vec2 o, float d) { return glm::length(s - o) < d; };
      if (near(ballOnScreen, 40) || near(shadowOnScreen, 40) || near(player, 90) || near(enemy, 70))
        continue;
      const Rgb c = match.at(s);
      EXPECT_TRUE(tableBlue(c)) << "table point " << w.x << " " << w.z << " at pixel " << s.x << " "
                                << s.y << " is rgb " << c.r << " " << c.g << " " << c.b;
      ++tableChecked;
    }
    EXPECT_GE(tableChecked, 3);

    // The ball: most of the small square about its projected centre is orange.
    const int orange = match.countNear(ballOnScreen, 1, ballOrange);
    const Rgb c = match.at(ballOnScreen);
    EXPECT_GE(orange, 6) << "ball pixel " << ballOnScreen.x << " " << ballOnScreen.y << " is rgb "
                         << c.r << " " << c.g << " " << c.b;
    // A little aside from the ball, over the table, it is no longer the ball.
    Vec2 aside(0);
    ASSERT_TRUE(MatchInWindow::project(ball + Vec3(0.15f, 0, 0), aside));
    EXPECT_LT(match.countNear(aside, 1, ballOrange), 3);

    // The shadow: where the ball is high enough that the two do not overlap on screen, the
    // table under the ball is darker than the table a little to its side.
    Vec2 besideShadow(0);
    ASSERT_TRUE(MatchInWindow::project(shadow + Vec3(0.12f, 0, 0), besideShadow));
    if (ballOnScreen.y - shadowOnScreen.y > 20 && glm::length(besideShadow - player) > 90) {
      const Rgb under = match.at(shadowOnScreen), beside = match.at(besideShadow);
      EXPECT_LT(brightness(under) + 40, brightness(beside))
          << "under the ball rgb " << under.r << " " << under.g << " " << under.b
          << ", beside it rgb " << beside.r << " " << beside.g << " " << beside.b;
      ++shadowFrames;
    }
    ++checkedFrames;
  }
  EXPECT_GE(shadowFrames, 1) << "no checked frame had the ball clear of its shadow";
}

// The score display: its texts' rectangles hold glyph pixels of the text's colour among
// others, and the pattern changes when the score it shows changes.
TEST(MatchScreenshot, ScoreTextsShowTheirDigits) {
  MatchInWindow match;
  SKIP_WITHOUT_GL(match);
  engine::Engine& e = match.engine();
  engine::GameObject* panel = e.world().find("GamePanel");
  const char* paths[2] = {"PlayerInfoBG/PlayerScore", "EnemyInfoBG/EnemyScore"};
  engine::Text* texts[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    engine::Transform* t = panel ? panel->transform().find(paths[i]) : nullptr;
    texts[i] = t ? t->gameObject().getComponent<engine::Text>() : nullptr;
  }
  if (!texts[0] || !texts[1])
    GTEST_SKIP() << "the score display (GamePanel/PlayerInfoBG/PlayerScore, "
                    "GamePanel/EnemyInfoBG/EnemyScore) is not built yet";

  // The mask of a text's glyph pixels: those near its colour inside its screen rectangle.
  auto mask = [&](const engine::Text& text, std::vector<bool>& out) {
    const engine::RectTransform* rect = text.gameObject().getComponent<engine::RectTransform>();
    EXPECT_NE(rect, nullptr);
    if (!rect) return 0;
    const engine::Rect r = rect->screenRect();
    EXPECT_GT(r.width, 4.0f);
    EXPECT_GT(r.height, 4.0f);
    const Rgb want{static_cast<int>(text.color.r * 255), static_cast<int>(text.color.g * 255),
                   static_cast<int>(text.color.b * 255)};
    out.clear();
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const Rgb c = match.at(x, y);
        const bool glyph = std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 &&
                           std::abs(c.b - want.b) < 40;
        out.push_back(glyph);
        n += glyph;
      }
    return n;
  };

  // Once the match is under way (the fade-in is over), then after the first point.
  ASSERT_TRUE(match.playUntil([&] { return match.frames() > 120; }));
  match.draw();
  std::vector<bool> before[2], after[2];
  std::string shownBefore[2];
  for (int i = 0; i < 2; ++i) {
    const int glyphs = mask(*texts[i], before[i]);
    shownBefore[i] = texts[i]->text;
    EXPECT_GE(glyphs, 12) << paths[i] << " shows '" << texts[i]->text << "'";
    EXPECT_GE(static_cast<int>(before[i].size()) - glyphs, 12) << paths[i];
  }
  ASSERT_TRUE(match.playUntil([&] {
    return texts[0]->text != shownBefore[0] || texts[1]->text != shownBefore[1];
  })) << "no score change";
  // Let the display settle (a change may animate) before looking again.
  ASSERT_TRUE(
      match.playUntil([&, until = match.frames() + 60] { return match.frames() >= until; }));
  match.draw();
  for (int i = 0; i < 2; ++i) {
    const int glyphs = mask(*texts[i], after[i]);
    EXPECT_GE(glyphs, 12) << paths[i] << " shows '" << texts[i]->text << "'";
    if (texts[i]->text == shownBefore[i] || after[i].size() != before[i].size()) continue;
    int differ = 0;
    for (size_t k = 0; k < after[i].size(); ++k) differ += after[i][k] != before[i][k];
    EXPECT_GE(differ, 10) << paths[i] << ": '" << shownBefore[i] << "' and '" << texts[i]->text
                          << "' draw the same pixels";
  }
}

// Writes the documentation's match pictures when TT_SCREENSHOT_DIR names a folder: a rally with
// the ball low over the player's half above its shadow (match-rally.png), and the match from
// the player's end with the ball over the far half (match-window.png), both once points have
// been played so the score display shows them.
TEST(MatchScreenshot, WritesTheDocumentationPictures) {
  const char* dir = std::getenv("TT_SCREENSHOT_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "set TT_SCREENSHOT_DIR to write the pictures";
  MatchInWindow match;
  SKIP_WITHOUT_GL(match);
  auto scored = [] {
    const GameController* g = GameController::instance.get();
    return g && g->playerScore + g->enemyScore >= 3 && g->playerScore > 0 && g->enemyScore > 0;
  };
  auto rally = [&] {
    if (!scored() || !ballInClearFlight()) return false;
    // Low over the player's half, on its way to the opponent, a little above its shadow.
    const Vec3 b = ballPosition();
    const BallController* ball = BallController::instance.get();
    Vec2 onScreen(0), shadow(0);
    return b.z > 0.05f && b.z < 0.4f && b.y > T::topY + 0.08f && b.y < T::topY + 0.2f && ball &&
           ball->rig && ball->rig->velocity().z > 0 && MatchInWindow::project(b, onScreen) &&
           MatchInWindow::project(Vec3(b.x, T::topY, b.z), shadow) && onScreen.y - shadow.y > 14;
  };
  ASSERT_TRUE(match.playUntil(rally));
  match.draw();
  EXPECT_TRUE(match.save(std::string(dir) + "/match-rally.png"));
  auto far = [&] {
    const Vec3 b = ballPosition();
    return scored() && GameState::state == GameState::State::inGame &&
           !BallController::Is_MoveUpDown && b.z > 1.0f && b.z < 1.5f && b.y > T::topY + 0.1f;
  };
  ASSERT_TRUE(match.playUntil(far));
  match.draw();
  EXPECT_TRUE(match.save(std::string(dir) + "/match-window.png"));
}

}  // namespace
}  // namespace tt
