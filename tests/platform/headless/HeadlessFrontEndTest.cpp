// The headless front end: scripted input lands on its frame, the clock follows the frames.
#include "platform/headless/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/GameObject.h"

namespace engine::headless {
namespace {

// Records the touch phase and key edges each frame.
class InputLog : public Component {
 public:
  struct Seen {
    uint64_t frame;
    int touches;
    TouchPhase phase;
    bool pointerDown;
    bool back;
  };
  std::vector<Seen>* out = nullptr;
  void update() override {
    const Input& in = input();
    out->push_back({time().frameCount(), in.touchCount(), in.getTouch(0).phase, in.pointerDown(),
                    in.backKeyDown()});
  }
};

TEST(HeadlessFrontEnd, ScriptedEventsArriveOnTheirFrame) {
  Engine engine;
  std::vector<InputLog::Seen> seen;
  engine.world().createObject("log").addComponent<InputLog>().out = &seen;
  HeadlessFrontEnd front(engine);
  // Scripted out of order on purpose: the script keeps frame order.
  front.schedule(5, {InputEvent::Type::TouchUp, {10, 20}});
  front.schedule(3, {InputEvent::Type::TouchDown, {10, 20}});
  front.schedule(4, {InputEvent::Type::TouchMove, {30, 20}});
  front.schedule(7, {InputEvent::Type::BackDown, {}});
  ASSERT_TRUE(front.step(8));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[1].touches, 0);  // frame 2
  EXPECT_EQ(seen[2].phase, TouchPhase::Began);
  EXPECT_TRUE(seen[2].pointerDown);
  EXPECT_EQ(seen[3].phase, TouchPhase::Moved);
  EXPECT_FALSE(seen[3].pointerDown);
  EXPECT_EQ(seen[4].phase, TouchPhase::Ended);
  EXPECT_EQ(seen[5].touches, 0);
  EXPECT_TRUE(seen[6].back);
  EXPECT_FALSE(seen[7].back);
}

TEST(HeadlessFrontEnd, ClockAndTimeFollowTheFramesAndTheSeed) {
  Engine engine;
  engine.setClock(std::make_unique<FrameClock>(engine.time(), startTicksForSeed(3)));
  HeadlessFrontEnd front(engine);
  const int64_t before = clock().nowTicks();
  EXPECT_EQ(before, startTicksForSeed(3));
  EXPECT_EQ(startTicksForSeed(4) - startTicksForSeed(3), 10000000LL);
  front.step(60);
  EXPECT_EQ(engine.time().frameCount(), 60u);
  EXPECT_NEAR(engine.time().realtimeSinceStartup(), 1.0, 1e-6);
  EXPECT_NEAR(clock().nowTicks() - before, 10000000LL, 10);  // one second of frames
}

TEST(HeadlessFrontEnd, StopsWhenTheGameQuits) {
  Engine engine;
  HeadlessFrontEnd front(engine);
  front.step(3);
  engine.device().quit();
  EXPECT_FALSE(front.step(10));
  EXPECT_EQ(engine.time().frameCount(), 3u);
}

}  // namespace
}  // namespace engine::headless
