// Tests of the GL ES renderer in an offscreen window: the classic scene's table shows in blue.
#include "platform/sdl/GlRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "scenes/Scenes.h"
#include "support/Offscreen.h"

namespace engine::sdl {
namespace {

using tt::test::kAddressSanitizer;
using tt::test::OffscreenDriver;

TEST(GlRenderer, ClassicSceneShowsTheBlueTable) {
  // Mesa's drivers keep allocations past exit that LeakSanitizer would count against the suite.
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  const OffscreenDriver offscreen;

  Engine engine;
  tt::scenes::registerAll(engine.scenes());
  SdlFrontEnd front(engine);
  std::string error;
  if (!front.open(320, 180, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
  EXPECT_EQ(engine.device().screenWidth(), 320);
  EXPECT_EQ(engine.device().screenHeight(), 180);
  EXPECT_EQ(engine.device().model(), "desktop");

  engine.scenes().loadSceneNow("SCENE_CLASSIC_EN");
  // A point on the player's half of the table, clear of the centre line and the paddle.
  Vec3 screen{0, 0, 0};
  unsigned char pixel[4] = {0, 0, 0, 0};
  front.afterDraw = [&] {
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    screen = camera->worldToScreenPoint(Vec3(0.45f, 1.25f, 0.15f));
    // Screen points and glReadPixels both count rows from the bottom.
    glReadPixels(static_cast<GLint>(screen.x), static_cast<GLint>(screen.y), 1, 1, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixel);
  };
  // The scene fades in from black over its first moments of real time: draw until it has.
  auto blue = [&] { return pixel[2] > 90 && pixel[2] > 2 * pixel[0] && pixel[2] > pixel[1] + 30; };
  for (int i = 0; i < 5 || (!blue() && engine.time().realtimeSinceStartup() < 4.0); ++i)
    ASSERT_TRUE(front.step());

  ASSERT_GT(screen.z, 0.0f);
  ASSERT_GE(screen.x, 0.0f);
  ASSERT_LT(screen.x, 320.0f);
  ASSERT_GE(screen.y, 0.0f);
  ASSERT_LT(screen.y, 180.0f);
  const int r = pixel[0], g = pixel[1], b = pixel[2];
  EXPECT_GT(b, 90) << "rgb " << r << " " << g << " " << b;
  EXPECT_GT(b, 2 * r) << "rgb " << r << " " << g << " " << b;
  EXPECT_GT(b, g + 30) << "rgb " << r << " " << g << " " << b;

  // The screenshot is written from the same back buffer.
  const std::string shot = testing::TempDir() + "/gl_renderer_test.png";
  front.afterDraw = [&] { EXPECT_TRUE(front.renderer().saveScreenshot(shot)); };
  ASSERT_TRUE(front.step());
  FILE* f = std::fopen(shot.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
  std::remove(shot.c_str());
}

// Fingers arrive normalised from the top left and reach the game in pixels from the bottom left.
TEST(SdlFrontEnd, FingerEventsBecomeTouchesInPixelsFromTheBottomLeft) {
  if (kAddressSanitizer) GTEST_SKIP() << "GL drivers leak at exit under AddressSanitizer";
  const OffscreenDriver offscreen;

  Engine engine;
  SdlFrontEnd front(engine);
  std::string error;
  if (!front.open(320, 180, &error)) GTEST_SKIP() << "no GL ES 3 context: " << error;
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  ASSERT_TRUE(front.step());
  EXPECT_TRUE(engine.input().pointerDown());
  EXPECT_FLOAT_EQ(engine.input().pointerPosition().x, 80.0f);
  EXPECT_FLOAT_EQ(engine.input().pointerPosition().y, 135.0f);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  ASSERT_TRUE(front.step());
  EXPECT_TRUE(engine.input().backKeyDown());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  EXPECT_FALSE(front.step());
  EXPECT_TRUE(engine.device().quitRequested());
}

}  // namespace
}  // namespace engine::sdl
