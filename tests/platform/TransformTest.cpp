// Tests of transforms: the Euler convention, look-at, world and local space, parenting, lookup.
#include "platform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace engine::test {
namespace {

::testing::AssertionResult near(Vec3 got, Vec3 want, float tol = 1e-4f) {
  if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol &&
      std::fabs(got.z - want.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", "
         << want.y << ", " << want.z << ")";
}

// Angles in degrees, equal up to whole turns (359.9999 reads as 0).
::testing::AssertionResult nearAngles(Vec3 got, Vec3 want, float tol = 1e-3f) {
  const Vec3 d = got - want;
  for (float a : {d.x, d.y, d.z}) {
    const float off = std::remainder(a, 360.0f);
    if (std::fabs(off) > tol)
      return ::testing::AssertionFailure()
             << "angles (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x
             << ", " << want.y << ", " << want.z << ")";
  }
  return ::testing::AssertionSuccess();
}

// The same rotation, whatever the sign of the quaternion: compare what it does to the axes.
::testing::AssertionResult sameRotation(Quat a, Quat b, float tol = 1e-4f) {
  for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
    ::testing::AssertionResult r = near(a * axis, b * axis, tol);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

TEST(Transform, EulerAnglesTurnAboutZThenXThenYOfTheWorld) {
  struct Case {
    Vec3 euler;
    Vec3 forward, up, right;
  };
  const float s10 = 0.173648f, c10 = 0.984808f, h = 0.707107f;
  // Worked by hand: each axis turned about world z, then world x, then world y.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 270, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
      {{20, 0, 0}, {0, -0.342020f, 0.939693f}, {0, 0.939693f, 0.342020f}, {1, 0, 0}},
      {{45, 90, 0}, {h, -h, 0}, {h, h, 0}, {0, 0, -1}},
      // x after z: the roll is tilted by the pitch, not the other way round
      {{30, 0, 90}, {0, -0.5f, 0.866025f}, {-1, 0, 0}, {0, 0.866025f, 0.5f}},
      // y after z: the roll is turned by the yaw
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      // turned to face the player, upside down and tilted by 10 degrees
      {{350, 180, 180}, {0, s10, -c10}, {0, -c10, -s10}, {1, 0, 0}},
  };
  Engine engine;
  Transform& t = engine.world().createObject("T").transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
    t.setEulerAngles(c.euler);
    EXPECT_TRUE(near(t.forward(), c.forward));
    EXPECT_TRUE(near(t.up(), c.up));
    EXPECT_TRUE(near(t.right(), c.right));
    // Angles in the usual range come back as they went in.
    EXPECT_TRUE(nearAngles(t.eulerAngles(), c.euler));
  }
}

TEST(Transform, EulerFromQuatRebuildsEveryRotation) {
  const float xs[] = {-90,   -89.99f, -89.9f, -60, -10, 0,   10, 45,
                      89.5f, 89.9f,   89.99f, 90,  120, 180, 270};
  const float others[] = {0, 30, 90, 135, 180, 270, 359};
  for (float x : xs)
    for (float y : others)
      for (float z : others) {
        const Quat q = quatFromEuler({x, y, z});
        const Vec3 e = eulerFromQuat(q);
        EXPECT_TRUE(sameRotation(quatFromEuler(e), q))
            << "(" << x << ", " << y << ", " << z << ") read as (" << e.x << ", " << e.y << ", "
            << e.z << ")";
        for (float a : {e.x, e.y, e.z}) {
          EXPECT_GE(a, 0.0f);
          EXPECT_LT(a, 360.0f);
        }
      }
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  struct Case {
    Vec3 from, to;
  };
  const Case cases[] = {
      {{0, 2.65f, -2.55f}, {0, 1.25f, 0.9f}},  // the match camera down the table
      {{1, 1, 1}, {-2, 0, 4}},
      {{0, 0, 0}, {0, 0, -5}},        // straight behind
      {{0, 5, 0}, {0, 0, 0}},         // straight down
      {{0, 0, 0}, {0, 3, 0}},         // straight up
      {{0, 5, 0}, {0.00001f, 0, 0}},  // all but straight down
  };
  Engine engine;
  World& w = engine.world();
  Transform& parent = w.createObject("Parent").transform();
  parent.setEulerAngles({10, 70, 0});
  parent.setLocalScale({2, 2, 2});
  for (Transform* t :
       {&w.createObject("Root").transform(), &w.createObject("Child", &parent).transform()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (t->parent() ? "child" : "root") << " to (" << c.to.x
                                        << ", " << c.to.y << ", " << c.to.z << ")");
      t->setPosition(c.from);
      t->lookAt(c.to);
      const Vec3 dir = glm::normalize(c.to - c.from);
      EXPECT_TRUE(near(t->forward(), dir));
      EXPECT_TRUE(near(t->position(), c.from));
      EXPECT_NEAR(glm::length(t->up()), 1.0f, 1e-4f);
      EXPECT_NEAR(glm::dot(t->up(), t->forward()), 0.0f, 1e-4f);
      if (std::fabs(dir.y) < 0.99f) {
        // Level, upright: no roll.
        EXPECT_NEAR(t->right().y, 0.0f, 1e-4f);
        EXPECT_GT(t->up().y, 0.0f);
      }
    }
  }
}

TEST(Transform, WorldAndLocalSpaceUnderARotatedScaledParent) {
  Engine engine;
  World& w = engine.world();
  Transform& p = w.createObject("P").transform();
  p.setPosition({1, 2, 3});
  p.setEulerAngles({0, 90, 0});
  p.setLocalScale({2, 2, 2});
  Transform& c = w.createObject("C", &p).transform();
  c.setLocalPosition({1, 0, 0});
  c.setLocalEulerAngles({0, 90, 0});
  Transform& g = w.createObject("G", &c).transform();
  g.setLocalPosition({0, 0, 1});

  // The parent turns +x to -z and doubles it.
  EXPECT_TRUE(near(c.position(), {1, 2, 1}));
  EXPECT_TRUE(nearAngles(c.eulerAngles(), {0, 180, 0}));
  EXPECT_TRUE(near(c.forward(), {0, 0, -1}));
  EXPECT_TRUE(near(c.lossyScale(), {2, 2, 2}));
  EXPECT_TRUE(near(g.position(), {1, 2, -1}));
  EXPECT_TRUE(near(c.transformDirection({0, 0, 1}), {0, 0, -1}));
  EXPECT_TRUE(near(p.transformPoint({0, 0, 1}), {3, 2, 3}));
  EXPECT_TRUE(near(p.inverseTransformPoint({3, 2, 3}), {0, 0, 1}));

  c.setPosition({0, 0, 0});
  EXPECT_TRUE(near(c.localPosition(), {1.5f, -1, -0.5f}));
  EXPECT_TRUE(near(c.position(), {0, 0, 0}));
  c.setEulerAngles({0, 0, 0});
  EXPECT_TRUE(nearAngles(c.localEulerAngles(), {0, 270, 0}));
  EXPECT_TRUE(sameRotation(c.rotation(), Quat(1, 0, 0, 0)));
  // Children follow their parent's move.
  p.setPosition({0, 0, 0});
  EXPECT_TRUE(near(c.position(), {-1, -2, -3}));
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
  Engine engine;
  World& w = engine.world();
  Transform& p = w.createObject("P").transform();
  p.setPosition({1, 2, 3});
  p.setEulerAngles({0, 90, 0});
  p.setLocalScale({2, 2, 2});

  Transform& kept = w.createObject("Kept").transform();
  kept.setPosition({5, 0, 0});
  kept.setParent(&p, true);
  EXPECT_EQ(kept.parent(), &p);
  EXPECT_TRUE(near(kept.position(), {5, 0, 0}));
  EXPECT_TRUE(sameRotation(kept.rotation(), Quat(1, 0, 0, 0)));
  EXPECT_TRUE(near(kept.lossyScale(), {1, 1, 1}));
  EXPECT_TRUE(near(kept.localPosition(), {1.5f, -1, 2}));
  EXPECT_TRUE(near(kept.localScale(), {0.5f, 0.5f, 0.5f}));

  Transform& local = w.createObject("Local").transform();
  local.setPosition({5, 0, 0});
  local.setParent(&p, false);
  EXPECT_TRUE(near(local.localPosition(), {5, 0, 0}));
  EXPECT_TRUE(near(local.position(), {1, 2, -7}));
  EXPECT_TRUE(near(local.forward(), {1, 0, 0}));

  // Back to the root, keeping the world placement; the parent's children list follows.
  kept.setParent(nullptr, true);
  EXPECT_EQ(kept.parent(), nullptr);
  EXPECT_TRUE(near(kept.position(), {5, 0, 0}));
  EXPECT_TRUE(near(kept.localScale(), {1, 1, 1}));
  ASSERT_EQ(p.childCount(), 1);
  EXPECT_EQ(p.child(0), &local);

  // A parent cannot become its own descendant's child.
  p.setParent(&local, true);
  EXPECT_EQ(p.parent(), nullptr);
  EXPECT_EQ(local.parent(), &p);
}

TEST(Transform, FindByPathWalksNamedChildren) {
  Engine engine;
  World& w = engine.world();
  Transform& canvas = w.createObject("Canvas").transform();
  Transform& best = w.createObject("BestBG", &canvas).transform();
  Transform& score = w.createObject("ScoreLab", &best).transform();
  Transform& other = w.createObject("Other", &canvas).transform();
  w.createObject("ScoreLab", &other);
  best.gameObject().setActive(false);

  EXPECT_EQ(canvas.find("BestBG/ScoreLab"), &score);  // inactive objects are found too
  EXPECT_EQ(canvas.find("BestBG"), &best);
  EXPECT_EQ(best.find("ScoreLab"), &score);
  EXPECT_EQ(canvas.find("ScoreLab"), nullptr);  // only children, not deeper descendants
  EXPECT_EQ(canvas.find("BestBG/Nothing"), nullptr);
  EXPECT_EQ(canvas.find("Nothing/ScoreLab"), nullptr);
  EXPECT_EQ(canvas.find(""), &canvas);
}

TEST(Transform, WorldLookupSkipsInactiveAndDestroyedObjects) {
  Engine engine;
  World& w = engine.world();
  GameObject& hidden = w.createObject("Player");
  hidden.setActive(false);
  GameObject& player = w.createObject("Player");
  player.tag = "Player";
  GameObject& enemy = w.createObject("Enemy");
  enemy.tag = "Enemy";
  GameObject& gone = w.createObject("Gone");
  gone.tag = "Enemy";

  EXPECT_EQ(w.find("Player"), &player);
  EXPECT_EQ(w.findWithTag("Enemy"), &enemy);
  w.destroy(enemy);
  EXPECT_EQ(w.findWithTag("Enemy"), &gone);
  std::vector<GameObject*> all;
  w.findAllWithTag("Enemy", all);
  EXPECT_EQ(all, std::vector<GameObject*>{&gone});
  EXPECT_EQ(w.find("Nobody"), nullptr);
}

}  // namespace
}  // namespace engine::test
