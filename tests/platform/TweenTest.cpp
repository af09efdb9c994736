// Tests of tweens in the engine frame: arrival, easing, time scale, kill/pause/play, callbacks.
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Log.h"
#include "platform/RectTransform.h"
#include "platform/UiGraphics.h"

namespace engine::test {
namespace {

// A float for tweenFloat to drive.
class Field : public Component {
 public:
  float value = 0;
};

Tween tweenField(Engine& engine, Field& f, float to, float duration) {
  return engine.tweens().tweenFloat(
      f, [&f] { return f.value; }, [&f](float v) { f.value = v; }, to, duration);
}

TEST(Tween, ReachesItsTargetExactlyAtItsDurationAndCompletesOnce) {
  enum class Kind { MoveX, LocalMoveX, LocalMove, Float };
  struct Timing {
    float dt;
    int frames;
    float duration;
  };
  // The second falls a hair short of its duration in float sums: it must still end on time.
  const Timing timings[] = {{1.0f / 60, 30, 0.5f}, {0.01f, 30, 0.3f}, {0.1f, 7, 0.7f}};
  // Ends chosen so that from + (to - from) * 1 misses `to` in float: the end must be written.
  const Vec3 localTo(0.3f, -1, 0.5f);
  for (const Kind kind : {Kind::MoveX, Kind::LocalMoveX, Kind::LocalMove, Kind::Float}) {
    for (const Timing& t : timings) {
      Engine engine;
      GameObject& parent = engine.world().createObject("Parent");
      parent.transform().setPosition({10, 0, 0});
      GameObject& o = engine.world().createObject("Paddle", &parent.transform());
      o.transform().setLocalPosition({2, 2, 3});
      Field& f = o.addComponent<Field>();
      f.value = 2;
      TweenEngine& tw = engine.tweens();
      Tween tween;
      switch (kind) {
        case Kind::MoveX:
          tween = tw.moveX(o.transform(), -4.7f, t.duration);
          break;
        case Kind::LocalMoveX:
          tween = tw.localMoveX(o.transform(), 0.3f, t.duration);
          break;
        case Kind::LocalMove:
          tween = tw.localMove(o.transform(), localTo, t.duration);
          break;
        case Kind::Float:
          tween = tweenField(engine, f, 0.3f, t.duration);
          break;
      }
      int completions = 0;
      tween.onComplete([&] { ++completions; });
      const auto arrived = [&] {
        switch (kind) {
          case Kind::MoveX:
            return o.transform().position().x == -4.7f;
          case Kind::LocalMoveX:
            return o.transform().localPosition().x == 0.3f;
          case Kind::LocalMove:
            return o.transform().localPosition() == localTo;
          case Kind::Float:
            return f.value == 0.3f;
        }
        return false;
      };
      const std::string label =
          "kind " + std::to_string(static_cast<int>(kind)) + ", dt " + std::to_string(t.dt);
      for (int i = 1; i < t.frames; ++i) {
        engine.frame(t.dt);
        ASSERT_FALSE(arrived()) << label << ", frame " << i;
        ASSERT_EQ(completions, 0) << label;
      }
      engine.frame(t.dt);
      EXPECT_TRUE(arrived()) << label;
      EXPECT_EQ(completions, 1) << label;
      EXPECT_FALSE(tween.isActive()) << label;
      // Ended means ended: nothing writes any more, and the callback does not run again.
      o.transform().setLocalPosition({7, 7, 7});
      f.value = 7;
      runFrames(engine, 5, t.dt);
      EXPECT_EQ(o.transform().localPosition(), Vec3(7, 7, 7)) << label;
      EXPECT_EQ(f.value, 7.0f) << label;
      EXPECT_EQ(completions, 1) << label;
      EXPECT_EQ(tw.activeCount(), 0) << label;
    }
  }
}

TEST(Tween, ValuesFollowTheirEasingCurve) {
  struct Case {
    std::optional<Ease> ease;  // none: the default
    float atQuarter, atHalf, atThreeQuarters;
  };
  const Case cases[] = {
      {std::nullopt, 0.4375f, 0.75f, 0.9375f},  // quadratic ease-out
      {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
      {Ease::InExpo, 0.0055242717f, 0.03125f, 0.17677670f},  // 2^(10 (f - 1))
      {Ease::Linear, 0.25f, 0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    const Ease ease = c.ease.value_or(Ease::OutQuad);
    const int label = static_cast<int>(ease);
    EXPECT_EQ(easeValue(ease, 0), 0.0f) << label;
    EXPECT_EQ(easeValue(ease, 1), 1.0f) << label;
    EXPECT_NEAR(easeValue(ease, 0.5f), c.atHalf, 1e-6f) << label;

    Engine engine;
    Field& f = engine.world().createObject("F").addComponent<Field>();
    f.value = 2;
    Tween tween = tweenField(engine, f, 6, 1);
    if (c.ease) tween.setEase(*c.ease);
    f.value = 100;  // the start was read when the tween was made
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
      engine.frame(0.125f);
      seen.push_back(f.value);
    }
    EXPECT_NEAR(seen[1], 2 + 4 * c.atQuarter, 1e-5f) << label;
    EXPECT_NEAR(seen[3], 2 + 4 * c.atHalf, 1e-5f) << label;
    EXPECT_NEAR(seen[5], 2 + 4 * c.atThreeQuarters, 1e-5f) << label;
    EXPECT_EQ(seen[7], 6.0f) << label;
  }
}

TEST(Tween, TimeScaleZeroHoldsTweensAndOneResumesThem) {
  Engine engine;
  GameObject& o = engine.world().createObject("O");
  int completions = 0;
  Tween tween = engine.tweens().localMoveX(o.transform(), 1, 0.5f).setEase(Ease::Linear);
  tween.onComplete([&] { ++completions; });
  runFrames(engine, 4, 0.05f);
  const float held = o.transform().localPosition().x;
  EXPECT_NEAR(held, 0.4f, 1e-5f);

  engine.time().setTimeScale(0);
  runFrames(engine, 50, 0.05f);
  EXPECT_EQ(o.transform().localPosition().x, held);
  EXPECT_TRUE(tween.isActive());
  EXPECT_EQ(completions, 0);

  engine.time().setTimeScale(1);
  runFrames(engine, 5, 0.05f);  // 0.45 s of the 0.5
  EXPECT_EQ(completions, 0);
  engine.frame(0.05f);
  EXPECT_EQ(o.transform().localPosition().x, 1.0f);
  EXPECT_EQ(completions, 1);
}

TEST(Tween, ZeroOrNegativeDurationCompletesAtTheNextStep) {
  for (const float duration : {0.0f, -1.0f}) {
    for (const bool madeInUpdate : {false, true}) {
      CallLog log;
      Engine engine;
      GameObject& o = engine.world().createObject("O");
      Recorder& r = o.addComponent<Recorder>(log, "R");
      int completions = 0;
      const auto make = [&] {
        engine.tweens().localMove(o.transform(), {1, 2, 3}, duration).onComplete([&] {
          ++completions;
        });
      };
      bool doneBeforeLateUpdate = false;
      if (madeInUpdate) {
        // Tweens step after update, so one made there ends before lateUpdate of that frame.
        r.onUpdate = [&](Recorder&) {
          if (engine.time().frameCount() == 1) make();
        };
        r.onLateUpdate = [&](Recorder&) {
          if (engine.time().frameCount() == 1) doneBeforeLateUpdate = completions == 1;
        };
      } else {
        make();
        EXPECT_EQ(o.transform().localPosition(), Vec3(0, 0, 0));
      }
      engine.frame(kFrame);
      const std::string label = std::to_string(duration) + (madeInUpdate ? " in update" : "");
      EXPECT_EQ(o.transform().localPosition(), Vec3(1, 2, 3)) << label;
      EXPECT_EQ(completions, 1) << label;
      EXPECT_TRUE(!madeInUpdate || doneBeforeLateUpdate) << label;
      runFrames(engine, 3);
      EXPECT_EQ(completions, 1) << label;
    }
  }
}

TEST(Tween, KillEndsWithoutCompletingAndPauseHoldsOnlyItsTarget) {
  Engine engine;
  TweenEngine& tw = engine.tweens();
  World& w = engine.world();
  GameObject& a = w.createObject("A");
  GameObject& b = w.createObject("B");
  GameObject& c = w.createObject("C");
  int doneA = 0, doneB = 0, doneC = 0;
  Tween moveA = tw.localMoveX(a.transform(), 1, 0.2f).setEase(Ease::Linear);
  moveA.onComplete([&] { ++doneA; });
  float extra = 0;  // a second tween of A, on the object itself
  const auto getExtra = [&] { return extra; };
  const auto setExtra = [&](float v) { extra = v; };
  tw.tweenFloat(a, getExtra, setExtra, 1, 0.2f).onComplete([&] { ++doneA; });
  Tween moveB = tw.localMoveX(b.transform(), 1, 0.2f).setEase(Ease::Linear);
  moveB.onComplete([&] { ++doneB; });
  tw.localMoveX(c.transform(), 1, 0.2f).setEase(Ease::Linear).onComplete([&] { ++doneC; });
  engine.frame(0.05f);

  EXPECT_EQ(tw.kill(a), 2);
  EXPECT_FALSE(moveA.isActive());
  moveA.onComplete([&] { doneA += 100; }).setEase(Ease::InExpo);  // inactive: ignored
  EXPECT_EQ(tw.pause(b), 1);
  EXPECT_EQ(tw.pause(b), 0);  // already held
  runFrames(engine, 10, 0.05f);
  EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0.25f);
  EXPECT_EQ(doneA, 0);
  EXPECT_FLOAT_EQ(b.transform().localPosition().x, 0.25f);
  EXPECT_TRUE(moveB.isActive());
  EXPECT_EQ(doneB, 0);
  EXPECT_EQ(c.transform().localPosition().x, 1.0f);
  EXPECT_EQ(doneC, 1);

  EXPECT_EQ(tw.play(b), 1);
  runFrames(engine, 2, 0.05f);  // the held time was not counted
  EXPECT_FLOAT_EQ(b.transform().localPosition().x, 0.75f);
  EXPECT_EQ(doneB, 0);
  engine.frame(0.05f);
  EXPECT_EQ(b.transform().localPosition().x, 1.0f);
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(tw.kill(a) + tw.kill(b) + tw.kill(c), 0);
}

TEST(Tween, KillAllEndsEveryTweenWithoutCompleting) {
  Engine engine;
  TweenEngine& tw = engine.tweens();
  int completions = 0;
  std::vector<GameObject*> objects;
  for (const char* name : {"A", "B", "C"}) {
    objects.push_back(&engine.world().createObject(name));
    tw.localMoveX(objects.back()->transform(), 1, 0.1f).onComplete([&] { ++completions; });
  }
  tw.pause(*objects[1]);
  engine.frame(0.05f);
  EXPECT_EQ(tw.killAll(), 3);
  EXPECT_EQ(tw.activeCount(), 0);
  const float x = objects[0]->transform().localPosition().x;
  runFrames(engine, 10, 0.05f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(objects[0]->transform().localPosition().x, x);
  EXPECT_EQ(tw.play(*objects[1]), 0);
}

TEST(Tween, DestroyedTargetEndsTheTweenQuietly) {
  struct Case {
    std::vector<TweenSettings> inits;  // in order; the first one counts
    int errorLines;
  };
  TweenSettings strict;
  strict.tolerateDeadTargets = false;
  const Case cases[] = {{{}, 0}, {{strict, TweenSettings{}}, 2}, {{TweenSettings{}, strict}, 0}};
  for (const Case& c : cases) {
    int errors = 0;
    LogSink previous = setLogSink([&](LogLevel level, std::string_view) {
      if (level == LogLevel::Error) ++errors;
    });
    {
      Engine engine;
      TweenEngine& tw = engine.tweens();
      for (const TweenSettings& s : c.inits) tw.init(s);
      EXPECT_EQ(tw.initialised(), !c.inits.empty());
      GameObject& o = engine.world().createObject("O");
      Field& f = o.addComponent<Field>();
      int completions = 0;
      Tween move = tw.moveX(o.transform(), 1, 1).onComplete([&] { ++completions; });
      Tween fade = tweenField(engine, f, 1, 1).onComplete([&] { ++completions; });
      engine.frame(0.1f);
      engine.world().destroy(o);  // the memory goes at the end of the next frame
      runFrames(engine, 20, 0.1f);
      EXPECT_EQ(completions, 0);
      EXPECT_FALSE(move.isActive());
      EXPECT_FALSE(fade.isActive());
      EXPECT_EQ(tw.activeCount(), 0);
    }
    setLogSink(previous);
    EXPECT_EQ(errors, c.errorLines) << c.inits.size();
  }
}

TEST(Tween, CompletionCallbacksChainMovesOnOneTarget) {
  // The opponent's serve: slide across, swing forward, come home; each link starts on the
  // step after the one that ended the last.
  Engine engine;
  TweenEngine& tw = engine.tweens();
  Transform& paddle = engine.world().createObject("Paddle").transform();
  const Vec3 home(0, 1.55f, 2);
  const Vec3 swing(0.3f, 1.5f, 1.8f);
  paddle.setLocalPosition(home);
  struct Arrival {
    std::string link;
    uint64_t frame;
    Vec3 at;
  };
  std::vector<Arrival> arrivals;
  const auto arrive = [&](const char* link) {
    arrivals.push_back({link, engine.time().frameCount(), paddle.localPosition()});
  };
  tw.localMoveX(paddle, 0.3f, 0.1f).onComplete([&] {
    arrive("slide");
    tw.localMove(paddle, swing, 0.2f).setEase(Ease::InExpo).onComplete([&] {
      arrive("swing");
      tw.localMove(paddle, home, 0.1f).onComplete([&] { arrive("home"); });
    });
  });
  runFrames(engine, 12, 0.05f);
  ASSERT_EQ(arrivals.size(), 3u);
  const Arrival want[] = {{"slide", 2, {0.3f, 1.55f, 2}}, {"swing", 6, swing}, {"home", 8, home}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(arrivals[i].link, want[i].link);
    EXPECT_EQ(arrivals[i].frame, want[i].frame) << want[i].link;
    EXPECT_EQ(arrivals[i].at, want[i].at) << want[i].link;
  }
  EXPECT_EQ(tw.activeCount(), 0);
}

TEST(Tween, CallbacksMayKillPauseOrStartTweensDuringTheStep) {
  // A ends first and acts; B, made after A, ends in the same step unless A stopped it; C runs on.
  enum class Act { KillLater, KillSelf, KillAll, PauseLater, StartNew, KillAllThenStart };
  struct Case {
    Act act;
    int bDoneAfter1, bDoneAfter2;
    bool cActiveAfter1;
  };
  const Case cases[] = {
      {Act::KillLater, 0, 0, true}, {Act::KillSelf, 1, 1, true},
      {Act::KillAll, 0, 0, false},  {Act::PauseLater, 0, 1, true},
      {Act::StartNew, 1, 1, true},  {Act::KillAllThenStart, 0, 0, false},
  };
  for (const Case& c : cases) {
    Engine engine;
    TweenEngine& tw = engine.tweens();
    World& w = engine.world();
    GameObject& a = w.createObject("A");
    GameObject& b = w.createObject("B");
    GameObject& cObj = w.createObject("C");
    int bDone = 0, newDone = 0, killedSelf = -1;
    Tween fresh;
    tw.localMoveX(a.transform(), 1, 0).onComplete([&] {
      switch (c.act) {
        case Act::KillLater:
          tw.kill(b);
          break;
        case Act::KillSelf:
          killedSelf = tw.kill(a);
          break;
        case Act::KillAll:
          tw.killAll();
          break;
        case Act::PauseLater:
          tw.pause(b);
          break;
        case Act::KillAllThenStart:
          tw.killAll();
          [[fallthrough]];
        case Act::StartNew:
          fresh = tw.localMoveX(a.transform(), 2, 0).onComplete([&] { ++newDone; });
          break;
      }
    });
    tw.localMoveX(b.transform(), 1, 0).onComplete([&] { ++bDone; });
    Tween cMove = tw.localMoveX(cObj.transform(), 1, 1);
    const int label = static_cast<int>(c.act);

    engine.frame(kFrame);
    EXPECT_EQ(bDone, c.bDoneAfter1) << label;
    EXPECT_EQ(b.transform().localPosition().x, static_cast<float>(c.bDoneAfter1)) << label;
    EXPECT_EQ(cMove.isActive(), c.cActiveAfter1) << label;
    const bool started = c.act == Act::StartNew || c.act == Act::KillAllThenStart;
    EXPECT_EQ(fresh.isActive(), started) << label;  // made in the step: waits for the next
    EXPECT_EQ(newDone, 0) << label;
    EXPECT_EQ(killedSelf, c.act == Act::KillSelf ? 0 : -1) << label;
    if (c.act == Act::PauseLater) tw.play(b);

    engine.frame(kFrame);
    EXPECT_EQ(bDone, c.bDoneAfter2) << label;
    EXPECT_EQ(newDone, started ? 1 : 0) << label;
    EXPECT_EQ(a.transform().localPosition().x, started ? 2.0f : 1.0f) << label;
  }
}

TEST(Tween, MoveXKeepsWorldYAndZAsTheyAreAtEachStep) {
  CallLog log;
  Engine engine;
  GameObject& parent = engine.world().createObject("Parent");
  parent.transform().setPosition({0, 1, 0.5f});
  GameObject& o = engine.world().createObject("Paddle", &parent.transform());
  // Something else moves y and z every frame, before the tweens step.
  Recorder& r = o.addComponent<Recorder>(log, "R");
  r.onUpdate = [&](Recorder& self) {
    const float k = static_cast<float>(engine.time().frameCount());
    const Vec3 p = self.transform().position();
    self.transform().setPosition({p.x, 1 + 0.01f * k, 2 - 0.02f * k});
  };
  engine.tweens().moveX(o.transform(), 1, 0.5f).setEase(Ease::Linear);
  for (int k = 1; k <= 5; ++k) {
    engine.frame(0.1f);
    const Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, 0.2f * k, 1e-5f) << k;
    EXPECT_FLOAT_EQ(p.y, 1 + 0.01f * k) << k;
    EXPECT_FLOAT_EQ(p.z, 2 - 0.02f * k) << k;
  }
}

TEST(Tween, InterfaceMovesAndFadesAnswerToTheirObject) {
  Engine engine;
  TweenEngine& tw = engine.tweens();
  World& w = engine.world();
  GameObject& panel = w.createObject("Panel");
  RectTransform& rect = panel.addComponent<RectTransform>();
  rect.anchoredPosition = {-1000, 50};
  Image& image = panel.addComponent<Image>();
  image.color = {1, 0.5f, 0.25f, 1};
  int done = 0;
  tw.anchorMoveX(rect, 0, 0.4f).setEase(Ease::Linear).onComplete([&] { ++done; });
  tw.fade(image, 0, 0.4f).setEase(Ease::Linear).onComplete([&] { ++done; });
  runFrames(engine, 2, 0.1f);
  EXPECT_NEAR(rect.anchoredPosition.x, -500, 1e-3f);
  EXPECT_EQ(rect.anchoredPosition.y, 50);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
  runFrames(engine, 2, 0.1f);
  EXPECT_EQ(rect.anchoredPosition.x, 0);
  EXPECT_EQ(image.color, (Color{1, 0.5f, 0.25f, 0}));
  EXPECT_EQ(done, 2);

  // Both are the panel object's tweens.
  tw.anchorMoveX(rect, 400, 0.4f).setEase(Ease::Linear);
  tw.fade(image, 1, 0.4f).setEase(Ease::Linear);
  EXPECT_EQ(tw.pause(panel), 2);
  runFrames(engine, 3, 0.1f);
  EXPECT_EQ(rect.anchoredPosition.x, 0);
  EXPECT_EQ(tw.play(panel), 2);
  engine.frame(0.1f);
  EXPECT_NEAR(rect.anchoredPosition.x, 100, 1e-3f);
  EXPECT_NEAR(image.color.a, 0.25f, 1e-5f);
  EXPECT_EQ(tw.kill(panel), 2);
  runFrames(engine, 5, 0.1f);
  EXPECT_NEAR(rect.anchoredPosition.x, 100, 1e-3f);
  EXPECT_EQ(done, 2);

  // The element's components may go before its object: their tweens end without a write.
  GameObject& label = w.createObject("Label");
  RectTransform& labelRect = label.addComponent<RectTransform>();
  Image& labelImage = label.addComponent<Image>();
  Tween move = tw.anchorMoveX(labelRect, 100, 1).onComplete([&] { ++done; });
  Tween fade = tw.fade(labelImage, 0, 1).onComplete([&] { ++done; });
  engine.frame(0.1f);
  w.destroy(labelRect);
  w.destroy(labelImage);
  runFrames(engine, 12, 0.1f);
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(fade.isActive());
  EXPECT_EQ(done, 2);
  EXPECT_EQ(tw.activeCount(), 0);
}

}  // namespace
}  // namespace engine::test
