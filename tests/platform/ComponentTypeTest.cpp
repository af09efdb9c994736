// Lookups by class and the per-phase lists: what a component is found as, and who runs each phase.
#include "platform/ComponentType.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

class Shape : public Component {};
class Circle : public Shape {};
class Square : public Shape {};
// A base before Component, so that the component part does not start the object.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
class TaggedCircle : public Tagged, public Circle {};

// Twice each: the first answer is worked out, the second remembered; both must be dynamic_cast's.
template <class T>
void expectCastsLikeDynamicCast(Component* c) {
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(componentCast<T>(c), dynamic_cast<T*>(c));
  }
}

TEST(ComponentType, CastsFindTheClassAndItsBasesOnly) {
  Engine engine;
  GameObject& o = engine.world().createObject("O");
  Component* circle = &o.addComponent<Circle>();
  Component* square = &o.addComponent<Square>();
  Component* tagged = &o.addComponent<TaggedCircle>();
  for (Component* c : {circle, square, tagged}) {
    expectCastsLikeDynamicCast<Shape>(c);
    expectCastsLikeDynamicCast<Circle>(c);
    expectCastsLikeDynamicCast<Square>(c);
    expectCastsLikeDynamicCast<TaggedCircle>(c);
    expectCastsLikeDynamicCast<Component>(c);
  }
  ASSERT_NE(componentCast<TaggedCircle>(tagged), nullptr);
  EXPECT_EQ(componentCast<TaggedCircle>(tagged)->tag, 7);
  EXPECT_EQ(o.getComponent<Square>(), square);
  EXPECT_EQ(o.getComponent<Shape>(), circle);
  std::vector<Circle*> circles;
  o.getComponents(circles);
  EXPECT_THAT(circles, ElementsAre(circle, componentCast<Circle>(tagged)));
}

// Logs the phases it runs in; the update override is private, as many of the game's are.
class PrivateUpdater : public Component {
 public:
  explicit PrivateUpdater(CallLog& log) : log_(&log) {}

 private:
  void update() override { log_->push_back("update"); }
  CallLog* log_;
};
// Overrides nothing but lateUpdate; its subclass adds an update of its own.
class LateOnly : public Component {
 public:
  explicit LateOnly(CallLog& log, std::string name) : log_(&log), name_(std::move(name)) {}
  void lateUpdate() override { log_->push_back(name_ + ".lateUpdate"); }

 protected:
  CallLog* log_;
  std::string name_;
};
class LateAndUpdate : public LateOnly {
 public:
  using LateOnly::LateOnly;
  void update() override { log_->push_back(name_ + ".update"); }
};

TEST(ComponentType, EveryOverriddenPhaseRunsEveryFrameWhateverItsAccess) {
  CallLog log;
  Engine engine;
  World& w = engine.world();
  w.createObject("A").addComponent<LateOnly>(log, "A");
  w.createObject("B").addComponent<LateAndUpdate>(log, "B");
  w.createObject("P").addComponent<PrivateUpdater>(log);
  for (int frame = 0; frame < 3; ++frame) {
    log.clear();
    engine.frame(kFrame);
    EXPECT_THAT(log, ElementsAre("B.update", "update", "A.lateUpdate", "B.lateUpdate"));
  }
  // One added later, of a class already known to have no update, still gets its lateUpdate.
  w.createObject("C").addComponent<LateOnly>(log, "C");
  engine.frame(kFrame);
  log.clear();
  engine.frame(kFrame);
  EXPECT_THAT(log,
              ElementsAre("B.update", "update", "A.lateUpdate", "B.lateUpdate", "C.lateUpdate"));
}

TEST(ComponentType, TheWorldsStructureVersionMovesOnCreationAndDestructionOnly) {
  Engine engine;
  World& w = engine.world();
  uint64_t v = w.structureVersion();
  auto changed = [&] {
    const bool moved = w.structureVersion() != v;
    v = w.structureVersion();
    return moved;
  };
  GameObject& o = w.createObject("O");
  EXPECT_TRUE(changed()) << "object created";
  Circle& c = o.addComponent<Circle>();
  EXPECT_TRUE(changed()) << "component added";
  o.setActive(false);
  o.setActive(true);
  c.setEnabled(false);
  engine.frame(kFrame);
  EXPECT_FALSE(changed()) << "activation, enabling and frames leave it";
  w.destroy(c);
  engine.frame(kFrame);
  EXPECT_TRUE(changed()) << "component destroyed";
  w.destroy(o);
  engine.frame(kFrame);
  EXPECT_TRUE(changed()) << "object destroyed";
}

}  // namespace
}  // namespace engine::test
