// Tests of touch and back-key input: phases one frame each, edges, events bunched into one frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

using T = InputEvent::Type;
using P = TouchPhase;

// The position defaults to the origin, so back-key events can be written without one.
InputEvent ev(T type, float x = 0, float y = 0) { return InputEvent{type, {x, y}}; }

// What a frame should show after its poll; a count of 0 ignores the rest.
struct Seen {
  // This is the one member without a default, so {0} is a complete expectation: no touch, and
  // pointerDown() false, since `down` is compared even when the count is 0.
  int count;
  P phase = P::Stationary;
  bool down = false;
  Vec2 position{0, 0};
  // Movement since the previous frame. It is not compared in a Began frame, so rows for that phase
  // leave it out.
  Vec2 delta{0, 0};
};

// `frames` and `seen` run in parallel: entry f of one is what is queued before frame f + 1, entry
// f of the other is what that frame must show. An empty list of events still runs a frame, which
// is how a held-back release gets its turn.
struct Script {
  const char* name;
  std::vector<std::vector<InputEvent>> frames;  // events queued before each frame
  std::vector<Seen> seen;
};

TEST(Input, TouchPhasesLastOneFrameEach) {
  // Several moves in one frame collapse into one Moved: from {20, 10}, the moves to {30, 15} and
  // {40, 20} must show the last position and the summed delta {20, 10}. A release that arrives
  // with its press waits a frame, so Began is seen before Ended.
  const Script scripts[] = {
      {"tap within one frame",
       {{ev(T::TouchDown, 10, 20), ev(T::TouchUp, 10, 20)}, {}, {}},
       {{1, P::Began, true, {10, 20}}, {1, P::Ended, false, {10, 20}}, {0}}},
      {"tap over two frames",
       {{ev(T::TouchDown, 10, 20)}, {ev(T::TouchUp, 12, 20)}, {}},
       {{1, P::Began, true, {10, 20}}, {1, P::Ended, false, {12, 20}, {2, 0}}, {0}}},
      {"hold, move, rest, move twice, release",
       {{ev(T::TouchDown, 10, 10)},
        {ev(T::TouchMove, 20, 10)},
        {},
        {ev(T::TouchMove, 30, 15), ev(T::TouchMove, 40, 20)},
        {ev(T::TouchUp, 40, 20)},
        {}},
       {{1, P::Began, true, {10, 10}},
        {1, P::Moved, false, {20, 10}, {10, 0}},
        {1, P::Stationary, false, {20, 10}, {0, 0}},
        {1, P::Moved, false, {40, 20}, {20, 10}},
        {1, P::Ended, false, {40, 20}},
        {0}}},
      {"a move in the frame it begins stays Began",
       {{ev(T::TouchDown, 10, 10), ev(T::TouchMove, 50, 60)}, {}},
       {{1, P::Began, true, {50, 60}}, {1, P::Stationary, false, {50, 60}}}},
      {"release and press again in one frame",
       {{ev(T::TouchDown, 10, 10)}, {ev(T::TouchUp, 10, 10), ev(T::TouchDown, 70, 80)}, {}, {}},
       {{1, P::Began, true, {10, 10}},
        {1, P::Ended, false, {10, 10}},
        {1, P::Began, true, {70, 80}},
        {1, P::Stationary, false, {70, 80}}}},
      {"press, move and release in one frame",
       {{ev(T::TouchDown, 10, 10), ev(T::TouchMove, 30, 10), ev(T::TouchUp, 35, 10)}, {}, {}},
       {{1, P::Began, true, {30, 10}}, {1, P::Ended, false, {35, 10}, {5, 0}}, {0}}},
      {"cancelled",
       {{ev(T::TouchDown, 5, 5)}, {ev(T::TouchCancel, 5, 5)}, {}},
       {{1, P::Began, true, {5, 5}}, {1, P::Canceled, false, {5, 5}}, {0}}},
      {"stray move and release without a touch",
       {{ev(T::TouchMove, 5, 5), ev(T::TouchUp, 5, 5)}, {}},
       {{0}, {0}}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    // Fatal, because the loop below indexes `seen` by the frame number.
    ASSERT_EQ(s.frames.size(), s.seen.size());
    // A new engine per script, so a touch left down by one script cannot leak into the next.
    Engine engine;
    Input& in = engine.input();
    for (size_t f = 0; f < s.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f + 1));
      for (const InputEvent& e : s.frames[f]) in.push(e);
      engine.frame(kFrame);
      const Seen& want = s.seen[f];
      EXPECT_EQ(in.touchCount(), want.count);
      EXPECT_EQ(in.pointerDown(), want.down);
      // Without a touch there is nothing at index 0 to ask for.
      if (want.count == 0) continue;
      const Touch t = in.getTouch(0);
      EXPECT_EQ(t.phase, want.phase);
      EXPECT_EQ(t.position, want.position);
      EXPECT_EQ(in.pointerPosition(), want.position);
      if (want.phase != P::Began) {
        EXPECT_EQ(t.deltaPosition, want.delta);
      }
      EXPECT_EQ(in.pointerUp(), want.phase == P::Ended || want.phase == P::Canceled);
    }
    // Events held back for a later frame must have been used up by the end of the script.
    EXPECT_EQ(in.queued(), 0u);
  }
}

TEST(Input, BackKeyEdgesLastOneFrame) {
  struct Frame {
    std::vector<InputEvent> events;
    bool down, up, held;
  };
  // `held` turns true together with the down edge and false together with the up edge. In the
  // press-and-release row the release waits, so that frame still reads as held and the next one,
  // with no new events, shows the up edge.
  const std::vector<Frame> frames = {
      {{ev(T::BackDown)}, true, false, true},
      {{}, false, false, true},
      {{ev(T::BackUp)}, false, true, false},
      {{}, false, false, false},
      // A press and release in one frame still shows both edges, one frame apart.
      {{ev(T::BackDown), ev(T::BackUp)}, true, false, true},
      {{}, false, true, false},
      {{}, false, false, false},
  };
  Engine engine;
  Input& in = engine.input();
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    for (const InputEvent& e : frames[f].events) in.push(e);
    engine.frame(kFrame);
    EXPECT_EQ(in.backKeyDown(), frames[f].down);
    EXPECT_EQ(in.backKeyUp(), frames[f].up);
    EXPECT_EQ(in.backKeyHeld(), frames[f].held);
  }
}

// What a component sees in its update is the frame's poll, the same in every phase.
class TouchWatcher : public Component {
 public:
  // Records the frame number rather than a flag, so the test can tell in which frames the edge was
  // visible and that it did not repeat.
  void update() override {
    if (engine::input().pointerDown()) downFrames.push_back(engine::time().frameCount());
  }
  std::vector<uint64_t> downFrames;
};

TEST(Input, PointerDownIsSeenByComponentsOnlyInTheBeganFrame) {
  Engine engine;
  TouchWatcher& w = engine.world().createObject("W").addComponent<TouchWatcher>();
  engine.frame(kFrame);
  engine.input().push(ev(T::TouchDown, 1, 1));
  runFrames(engine, 3);
  // Three events at once take three frames to show: Ended in 5, Began in 6, Ended in 7. Frame 8 is
  // then left with no touch, which the last check needs.
  engine.input().push(ev(T::TouchUp, 1, 1));
  engine.input().push(ev(T::TouchDown, 2, 2));
  engine.input().push(ev(T::TouchUp, 2, 2));
  runFrames(engine, 4);
  // Released in frame 5, pressed again in frame 6 and released in frame 7.
  EXPECT_EQ(w.downFrames, (std::vector<uint64_t>{2, 6}));
  EXPECT_EQ(engine.input().touchCount(), 0);
}

}  // namespace
}  // namespace engine::test
