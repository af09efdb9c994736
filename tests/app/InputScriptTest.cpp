// Scripted input files: what they say, what is refused, and the steps reaching the input queue.
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Input.h"

namespace tt::app {
namespace {

TEST(InputScriptTest, ReadsEveryKindOfStep) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(
      s.parse("# a tap, a drag and the back key\n"
              "10 tap MainPanel/StartBtn\n"
              "\n"
              "20 down 100 200   # press\n"
              "21 move 110.5 205\n"
              "22 up 110.5 205\n"
              "22 back\n",
              "script", error))
      << error;
  // Five of the seven lines are steps: the comment line and the empty line yield none, and the
  // trailing "# press" is cut off before the line is read.
  ASSERT_EQ(s.steps().size(), 5u);
  EXPECT_EQ(s.steps()[0].kind, InputScript::Step::Kind::Tap);
  EXPECT_EQ(s.steps()[0].path, "MainPanel/StartBtn");
  EXPECT_EQ(s.steps()[2].kind, InputScript::Step::Kind::Move);
  EXPECT_EQ(s.steps()[2].position, engine::Vec2(110.5f, 205));
  // Two steps share frame 22. Equal frame numbers are accepted and the file's order is kept, so
  // the back key stays behind the release.
  EXPECT_EQ(s.steps()[4].frame, 22);
  EXPECT_EQ(s.steps()[4].kind, InputScript::Step::Kind::Back);
}

TEST(InputScriptTest, AMalformedLineIsNamedWithItsNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each text breaks one rule. Errors open with the name given to parse and a line count from 1,
  // so "5 back\n3 back" fails at f:2 because 3 is below 5. The number 1e39 is refused along with
  // inf, being past the largest float of about 3.4e38.
  const Case cases[] = {
      {"x tap A", "f:1: a frame number >= 0 comes first"},
      {"-1 back", "f:1: a frame number >= 0 comes first"},
      {"5 back\n3 back", "f:2: frames must not go down"},
      {"1", "f:1: a step (down, move, up, back or tap) is missing"},
      {"1 jump", "f:1: unknown step 'jump'"},
      {"1 down 3", "f:1: down needs the pixel X Y"},
      {"1 move a b", "f:1: move needs the pixel X Y"},
      {"1 tap", "f:1: tap needs the path of an interface element"},
      {"1 back now", "f:1: unexpected 'now'"},
      // No place on the screen, however it is spelled.
      {"1 down nan 5", "f:1: down needs the pixel X Y"},
      {"1 move 5 inf", "f:1: move needs the pixel X Y"},
      {"1 up -INF 5", "f:1: up needs the pixel X Y"},
      {"1 down 1e39 5", "f:1: down needs the pixel X Y"},
      // A control character in a word is shown escaped: the error stays one line.
      {"1 ju\x1bmp", "f:1: unknown step 'ju\\x1bmp'"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.parse(c.text, "f", error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(InputScriptTest, AFileThatCannotBeReadIsNamedWithTheReason) {
  struct Case {
    const char* file;
    const char* error;
  };
  // The first reason is the system's own text for a missing file. A folder does exist, so it gets
  // a wording of its own.
  const Case cases[] = {
      {"/no/such/script",
       "cannot read the input script '/no/such/script': No such file or "
       "directory"},
      {"/", "cannot read the input script '/': it is a folder"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.load(c.file, error)) << c.file;
    EXPECT_EQ(error, c.error);
  }
}

TEST(InputScriptTest, StepsArriveAtTheirFramesAndTheBackKeyIsReleased) {
  engine::Engine engine;
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse("1 down 10 20\n2 up 10 20\n3 back\n", "s", error));
  bool downSeen = false, upSeen = false, backDown = false, backUpNext = false;
  for (long frame = 0; frame < 6; ++frame) {
    // The script has to run ahead of the engine's frame: a step marked 1 must show in the input of
    // frame 1, not of frame 2.
    s.beforeFrame(engine, frame);
    engine.frame(1.0f / 60);
    const engine::Input& in = engine.input();
    if (in.pointerDown()) {
      // This assigns instead of only setting true, so a repeated press in a later frame would turn
      // the flag false again.
      downSeen = frame == 1;
      EXPECT_EQ(in.pointerPosition(), engine::Vec2(10, 20));
    }
    if (in.pointerUp()) upSeen = frame == 2;
    if (in.backKeyDown()) backDown = frame == 3;
    // The script holds no step for frame 4. The release follows the press of frame 3 by itself, so
    // the loop must run past the last scripted step.
    if (in.backKeyUp()) backUpNext = frame == 4;
  }
  EXPECT_TRUE(downSeen && upSeen && backDown && backUpNext);
  EXPECT_TRUE(s.finished());
}

}  // namespace
}  // namespace tt::app
