// Tests of the table sensor: the half of a bounce by its contact depth, the table sound, and the
// two trigger volumes' calls into the rally judgement.
#include "match/PlaneController.h"

#include <gtest/gtest.h>

#include <string>

#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;

// Puts bare table sensors into the match scene and calls their collision and trigger handlers
// directly, without waiting for physics to bring the ball there. The results are read from the
// ball's flags, the game controller's score and the recorded trace. The trace is cleared just
// before each contact, so what it holds afterwards was caused by that contact.
class PlaneControllerTest : public test::MatchTest {
 protected:
  PlaneController& sensor(Index index) {
    engine::GameObject& o = engine_.world().createObject("Sensor");
    PlaneController& s = o.addComponent<PlaneController>();
    s.index = index;
    step();  // collects the ball and the sound controller before its first frame
    return s;
  }
  void bounce(PlaneController& s, Vec3 at) {
    engine::ContactPoint contact;
    contact.point = at;
    engine::Collision c;
    // The span only refers to the local contact, so the collision is usable just for the call
    // below.
    c.contacts = std::span<const engine::ContactPoint>(&contact, 1);
    s.onCollisionEnter(c);
  }
  engine::Collider& ballCollider() {
    return *ball().gameObject().getComponent<engine::SphereCollider>();
  }
};

TEST_F(PlaneControllerTest, HalfOfABounceIsDecidedByTheContactDepth) {
  const struct {
    // A depth of exactly 0.58 still belongs to the player; 0.5801 is already the enemy's half.
    float z;
    bool enemyHalf;
  } kCases[] = {{0.58f, false}, {0.5801f, true}, {0.0f, false}, {1.6f, true}, {-0.4f, false}};
  start();
  PlaneController& s = sensor(Index::index_01);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.z);
    // Each case starts from a reset ball, because both half flags are checked and an earlier
    // bounce has set one of them.
    ball().reset();
    trace_.clear();
    bounce(s, {0.3f, 1.25f, c.z});
    EXPECT_EQ(ball().Desk_CollisionEnter_Enemy, c.enemyHalf);
    EXPECT_EQ(ball().Desk_CollisionEnter_Player, !c.enemyHalf);
    const auto bounces = trace_.of("bounce");
    ASSERT_EQ(bounces.size(), 1u);
    EXPECT_EQ(bounces[0].str("half"), c.enemyHalf ? "enemy" : "player");
    EXPECT_NEAR(bounces[0].num("x"), 0.3, 1e-4);
    EXPECT_NEAR(bounces[0].num("y"), 1.25, 1e-4);
    EXPECT_NEAR(bounces[0].num("z"), c.z, 1e-4);
  }
}

TEST_F(PlaneControllerTest, EveryContactPlaysTheTableSound) {
  start();
  PlaneController& s = sensor(Index::index_02);
  trace_.clear();
  bounce(s, {0, 1.25f, 1.0f});
  const auto sounds = trace_.of("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].str("name"), "table");
}

TEST_F(PlaneControllerTest, FaultVolumeJudgesAndTheOtherAwards) {
  start();
  PlaneController& fault = sensor(Index::index_01);
  PlaneController& out = sensor(Index::index_02);
  ball().Desk_CollisionEnter_Enemy = true;
  ball().rig->setKinematic(false);
  // Negative z leads towards the player. Coming that way after a bounce on the enemy's own half
  // makes the shot the enemy's fault.
  ball().rig->setVelocity({0, 0, -1});
  trace_.clear();
  fault.onTriggerEnter(ballCollider());
  EXPECT_TRUE(ball().flag_IllegalJudge);
  EXPECT_TRUE(gc().IllegalShot_Enemy);
  // The first volume only records the verdict; the point is given when the ball reaches the second
  // one.
  EXPECT_EQ(trace_.of("point").size(), 0u);
  out.onTriggerEnter(ballCollider());
  ASSERT_EQ(trace_.of("point").size(), 1u);
  EXPECT_EQ(trace_.of("point")[0].str("to"), "player");
  EXPECT_EQ(gc().playerScore, 1);
}

}  // namespace
}  // namespace tt
