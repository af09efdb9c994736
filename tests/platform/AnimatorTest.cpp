// Tests of the animator: states entered by their parameters, their eased moves, the behaviours
// told on entry, targets and interface elements, and unknown parameters.
#include "platform/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/RectTransform.h"
#include "support/LogCapture.h"

namespace engine::test {
namespace {

// Records each entry and switches the entering state's parameter off when asked to.
class Listener : public StateMachineBehaviour {
 public:
  Listener(std::vector<std::string>& log, bool switchOff) : log_(log), switchOff_(switchOff) {}
  void onStateEnter(Animator& animator, const AnimatorState& state) override {
    log_.push_back(animator.gameObject().name + ":" + state.name());
    if (switchOff_) animator.setBool(state.parameter(), false);
  }

 private:
  std::vector<std::string>& log_;
  bool switchOff_;
};

constexpr float kDt = 0.05f;  // exact steps keep the easing checks readable

TEST(Animator, AStateEnteredByItsParameterPlaysItsEasedMoveToTheEnd) {
  for (const Ease ease : {Ease::Linear, Ease::OutQuad}) {
    Engine engine;
    GameObject& o = engine.world().createObject("Panel");
    Animator& a = o.addComponent<Animator>();
    std::vector<std::string> log;
    a.addState("Grow", "grow",
               {AnimatorMotion::Property::LocalScale, {0.5f, 0.5f, 1}, {1.5f, 2, 1}, 0.5f, ease})
        .addBehaviour<Listener>(log, true);
    runFrames(engine, 3, kDt);
    EXPECT_EQ(a.currentState(), nullptr);
    EXPECT_EQ(o.transform().localScale(), Vec3(1, 1, 1));

    a.setBool("grow", true);
    runFrames(engine, 1, kDt);
    ASSERT_NE(a.currentState(), nullptr);
    EXPECT_EQ(a.currentState()->name(), "Grow");
    EXPECT_FALSE(a.getBool("grow"));  // switched off by the behaviour on entry
    EXPECT_EQ(o.transform().localScale(), Vec3(0.5f, 0.5f, 1));
    EXPECT_TRUE(a.isPlaying());

    runFrames(engine, 5, kDt);  // half way: 0.25 s of 0.5 s
    const float f = easeValue(ease, 0.5f);
    EXPECT_NEAR(o.transform().localScale().x, 0.5f + f, 1e-4f);
    EXPECT_NEAR(o.transform().localScale().y, 0.5f + 1.5f * f, 1e-4f);

    runFrames(engine, 6, kDt);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(o.transform().localScale(), Vec3(1.5f, 2, 1));
    EXPECT_EQ(log, std::vector<std::string>{"Panel:Grow"});
    EXPECT_EQ(a.entryCount(), 1);
  }
}

TEST(Animator, AParameterLeftOnRestartsItsStateEveryFrame) {
  Engine engine;
  GameObject& o = engine.world().createObject("Panel");
  Animator& a = o.addComponent<Animator>();
  a.addState("Move", "go", {AnimatorMotion::Property::LocalPosition, {0, 0, 0}, {4, 0, 0}, 0.2f});
  a.setBool("go", true);
  runFrames(engine, 5, kDt);
  EXPECT_EQ(a.entryCount(), 5);
  EXPECT_EQ(o.transform().localPosition(), Vec3(0, 0, 0));  // never gets going
  a.setBool("go", false);
  runFrames(engine, 5, kDt);
  EXPECT_EQ(a.entryCount(), 5);
  EXPECT_EQ(o.transform().localPosition(), Vec3(4, 0, 0));
}

TEST(Animator, TheFirstStateInOrderWinsAndEachIsToldOnce) {
  Engine engine;
  GameObject& o = engine.world().createObject("Quit_Parent");
  Animator& a = o.addComponent<Animator>();
  std::vector<std::string> log;
  a.addState("ScaleToShow", "show", {}).addBehaviour<Listener>(log, true);
  a.addState("ScaleToHide", "hide", {}).addBehaviour<Listener>(log, true);
  a.setBool("hide", true);
  a.setBool("show", true);
  runFrames(engine, 4, kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"Quit_Parent:ScaleToShow", "Quit_Parent:ScaleToHide"}));
  EXPECT_EQ(a.currentState()->name(), "ScaleToHide");
}

TEST(Animator, MovesItsTargetAndAnInterfaceElementsAnchoredPosition) {
  Engine engine;
  World& w = engine.world();
  GameObject& rig = w.createObject("Rig");
  GameObject& panel = w.createObject("Panel");
  RectTransform& rect = panel.addComponent<RectTransform>();
  Animator& a = rig.addComponent<Animator>();
  a.target = &panel;
  a.addState("Slide", "slide",
             {AnimatorMotion::Property::AnchoredPosition, {240, 10, 0}, {0, 0, 0}, 0.1f});
  a.addState("Pop", "pop", {AnimatorMotion::Property::LocalScale, {0, 0, 1}, {2, 2, 1}, 0});
  a.setBool("slide", true);
  runFrames(engine, 1, kDt);
  EXPECT_EQ(rect.anchoredPosition, Vec2(240, 10));
  a.setBool("slide", false);
  runFrames(engine, 3, kDt);
  EXPECT_EQ(rect.anchoredPosition, Vec2(0, 0));
  // A zero duration jumps to the end on entry.
  a.setBool("pop", true);
  runFrames(engine, 1, kDt);
  EXPECT_EQ(panel.transform().localScale(), Vec3(2, 2, 1));
  EXPECT_EQ(rig.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(rig.transform().localPosition(), Vec3(0, 0, 0));
  // Once the target is gone the animator moves its own object.
  a.setBool("pop", false);
  w.destroy(panel);
  runFrames(engine, 1, kDt);
  a.setBool("pop", true);
  runFrames(engine, 1, kDt);
  EXPECT_EQ(rig.transform().localScale(), Vec3(2, 2, 1));
}

TEST(Animator, AnUnknownParameterIsOneErrorLineNamingIt) {
  Engine engine;
  Animator& a = engine.world().createObject("Main_Parent").addComponent<Animator>();
  a.addParameter("MainScene_Show", true);
  tt::test::LogCapture log;
  a.setBool("MainScene_Shw", false);
  EXPECT_FALSE(a.getBool("Nope"));
  ASSERT_EQ(log.errors().size(), 2u);
  EXPECT_NE(log.errors()[0].find("Main_Parent"), std::string::npos);
  EXPECT_NE(log.errors()[0].find("\"MainScene_Shw\""), std::string::npos);
  EXPECT_TRUE(a.getBool("MainScene_Show"));
  EXPECT_FALSE(a.hasParameter("Nope"));
}

}  // namespace
}  // namespace engine::test
