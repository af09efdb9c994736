// The in-game panels drawn by the GL renderer in an offscreen window, reached by playing: the
// bot rallies, the pause button is clicked, matches and runs end through their rallies. One test
// checks the pause panel's pixels; the other writes a picture of every panel in both languages
// into the folder named by TT_PANEL_SHOTS (the docs/panel-*.png of the repository).
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "support/Offscreen.h"
#include "ui/game/MatchUiTest.h"

namespace tt {
namespace {

using test::kAddressSanitizer;
using test::OffscreenDriver;

class PanelPicturesTest : public test::MatchUiTest {
 protected:
  void SetUp() override {
    test::MatchUiTest::SetUp();  // first: its TearDown puts back what it saved
    // Mesa's drivers keep allocations past exit that LeakSanitizer would count against the suite.
    if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
    std::string error;
    if (!front_.open(1280, 720, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
    // The game reseeds some draws from the clock: a frame clock makes the bot's points, and so
    // the pictures, the same in every run.
    engine_.setClock(std::make_unique<engine::headless::FrameClock>(
        engine_.time(), engine::headless::startTicksForSeed(5)));
    engine_.random().setSeed(5);
  }

  // The bot plays the player's side until `done` holds.
  bool playUntil(app::AutoplayBot& bot, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      bot.beforeFrame();
      frame();
    }
    return done();
  }
  // Starts the match's last rallies from a score, shown on the board as the game would.
  void setScore(int player, int enemy) {
    gc().playerScore = player;
    gc().enemyScore = enemy;
    display().changePlayerScore(player);
    display().changeEnemyScore(enemy);
  }
  // The colour of a screen pixel of the frame just drawn (origin bottom left).
  engine::Color pixel(Vec2 at) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadPixels(static_cast<GLint>(at.x), static_cast<GLint>(at.y), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, p);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }

  const OffscreenDriver offscreen_;
  engine::sdl::SdlFrontEnd front_{engine_};
};

// The pause panel dims the match and lays its dark blue card in the middle, with its buttons.
TEST_F(PanelPicturesTest, ThePausePanelIsDrawnOverTheMatch) {
  start("SCENE_CLASSIC_EN");
  frame(90);  // the fade-in and the start banner are over
  ASSERT_TRUE(click("GamePanel/PauseBtn"));
  frame(2);
  // A point inside the card, left of and below its buttons.
  const engine::Color c = pixel(centreOf("PausePanel/PauseBG") + Vec2(-230, -150));
  EXPECT_LT(c.r, 0.2f);
  EXPECT_GT(c.b, c.r + 0.05f) << "the card is dark blue";
  const engine::Color green = pixel(centreOf("PausePanel/PauseBG/ResumeBtn") + Vec2(-120, 0));
  EXPECT_GT(green.g, green.r + 0.2f) << "the Resume button is green";
  EXPECT_GT(green.g, green.b + 0.2f);
}

// Writes docs/panel-<name>-<lang>.png when TT_PANEL_SHOTS names the folder.
TEST_F(PanelPicturesTest, WriteEveryPanelInBothLanguages) {
  const char* folder = std::getenv("TT_PANEL_SHOTS");
  if (!folder) GTEST_SKIP() << "set TT_PANEL_SHOTS to a folder to write the panel pictures";
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  int written = 0;
  auto shoot = [&](const std::string& name, const char* lang) {
    frame();
    const std::string path = (fs::path(folder) / ("panel-" + name + "-" + lang + ".png")).string();
    ASSERT_TRUE(front_.renderer().saveScreenshot(path)) << path;
    ++written;
  };
  for (bool english : {true, false}) {
    const char* lang = english ? "en" : "zh";
    const std::string classic = english ? "SCENE_CLASSIC_EN" : "SCENE_CLASSIC_CN";
    const std::string challenge = english ? "SCENE_CHALLENGE_EN" : "SCENE_CHALLENGE_CN";
    GameData::IsEN = english;
    GameData::ownCountry = english ? 5 : 1;
    GameData::oppCountry = english ? 2 : 4;

    // The banner that opens the match, at full opacity.
    start(classic.c_str());
    frame(20);
    shoot("msg", lang);

    // The display during a rally: the bot plays a few points until a meter has filled.
    app::AutoplayBot bot(engine_, 0.8f, 5);
    ASSERT_TRUE(playUntil(
        bot,
        [&] {
          return gc().playerScore + gc().enemyScore >= 2 && display().playerSpinValue > 0.2f &&
                 !ui().isShowWarning;
        },
        40000));
    shoot("game", lang);

    // Pause, mid-rally: the finger leaves the table for the button.
    engine_.input().push({engine::InputEvent::Type::TouchUp, engine_.input().pointerPosition()});
    frame();
    ASSERT_TRUE(click("GamePanel/PauseBtn"));
    frame(3);
    shoot("pause", lang);
    ASSERT_TRUE(click("PausePanel/PauseBG/ResumeBtn"));

    // A lost match: from 3-10 the weakest bot loses a rally soon enough.
    setScore(3, 10);
    app::AutoplayBot weak(engine_, 0.0f, 7);
    ASSERT_TRUE(playUntil(
        weak, [&] { return shows("OverPanel"); }, 20000));
    ASSERT_TRUE(waitForAdvert());
    shoot("over", lang);

    // A won match: from 10-0 a fair bot wins a rally long before it could lose eleven (the best
    // one would rally on for minutes).
    engine::HostServices::get().reset();
    engine::HostServices::get().setAnswer(engine::HostServices::Answer::decline);
    start(classic.c_str());
    setScore(10, 0);
    app::AutoplayBot strong(engine_, 0.5f, 9);
    ASSERT_TRUE(playUntil(
        strong, [&] { return shows("PassPanel"); }, 40000));
    ASSERT_TRUE(waitForAdvert());
    shoot("pass", lang);

    // The challenge run's display, then its revive offer two and a half seconds in.
    start(challenge.c_str());
    app::AutoplayBot runner(engine_, 1.0f, 3);
    ASSERT_TRUE(playUntil(
        runner, [&] { return gc().playerScore >= 6 && display().playerSpinValue > 0.15f; }, 40000));
    shoot("challenge", lang);
    app::AutoplayBot tired(engine_, 0.0f, 4);
    ASSERT_TRUE(playUntil(
        tired, [&] { return shows("RevivePanel"); }, 40000));
    frame(160);
    shoot("revive", lang);
  }
  EXPECT_EQ(written, 14);
}

}  // namespace
}  // namespace tt
