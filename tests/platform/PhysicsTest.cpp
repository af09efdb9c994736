// Tests of the physics world on Bullet.
//
// Contact and trigger entries, tunnelling, bounces, layers, ray casts, kinematic bodies,
// accelerations, objects with several colliders, and callbacks that change the world.
#include "platform/Physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/PhysicsWorld.h"

namespace engine::test {
namespace {

constexpr float kStep = 0.02f;  // one engine frame of this length is exactly one physics step
constexpr float kBallRadius = 0.03f;
constexpr float kTableTop = 1.25f;
// The centre height plus half the thickness, 1.225 + 0.025, is kTableTop, so the three constants
// must change together. The top spans x from -0.85 to 0.85 and z from -0.5 to 1.65; balls meant to
// land must start over that area.
const Vec3 kTableCentre{0, 1.225f, 0.575f};
const Vec3 kTableSize{1.7f, 0.05f, 2.15f};

// Writes down every contact and trigger entry its object receives; hooks let a test act inside.
class ContactLog : public Component {
 public:
  // The contact is copied field by field so that a test can examine it after the run. The pointers
  // are for comparing identities and do not keep their objects alive.
  struct Hit {
    Collider* other = nullptr;
    GameObject* otherObject = nullptr;
    Rigidbody* otherBody = nullptr;
    Vec3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> points;
    Vec3 ownPosition{0, 0, 0};  // this object's position when the entry came
    uint64_t frame = 0;
  };

  void onCollisionEnter(const Collision& c) override {
    Hit h;
    h.other = c.collider;
    h.otherObject = c.gameObject;
    h.otherBody = c.rigidbody;
    h.relativeVelocity = c.relativeVelocity;
    for (int i = 0; i < c.contactCount(); ++i) h.points.push_back(c.getContact(i));
    h.ownPosition = transform().position();
    h.frame = engine::time().frameCount();
    collisions.push_back(h);
    // The hook runs last, after the entry is stored: it may deactivate or destroy objects, and the
    // record must survive that.
    if (onCollision) onCollision(c);
  }
  void onTriggerEnter(Collider& other) override {
    // `triggers` and `triggerPositions` grow together, so the same index in both describes one
    // entry.
    triggers.push_back(&other);
    triggerPositions.push_back(transform().position());
    if (onTrigger) onTrigger(other);
  }

  std::vector<Hit> collisions;
  std::vector<Collider*> triggers;
  std::vector<Vec3> triggerPositions;  // this object's position at each trigger entry
  std::function<void(const Collision&)> onCollision;
  std::function<void(Collider&)> onTrigger;
};

// Plain pointers to things the engine's world owns. They dangle once the object is destroyed, and
// position() must not be called after that.
struct Ball {
  GameObject* object = nullptr;
  SphereCollider* collider = nullptr;
  Rigidbody* body = nullptr;
  ContactLog* log = nullptr;
  Vec3 position() const { return object->transform().position(); }
};

// Adds no gravity: a ball flies straight at the given velocity until something stops it, and many
// expected positions below rely on that. Tests that want a fall attach the Gravity component. The
// body starts out dynamic; kinematic tests switch it afterwards.
Ball makeBall(Engine& engine, Vec3 position, Vec3 velocity, bool ccd = true,
              const std::string& name = "Ball") {
  Ball b;
  b.object = &engine.world().createObject(name);
  b.object->transform().setPosition(position);
  b.collider = &b.object->addComponent<SphereCollider>();
  b.collider->setRadius(kBallRadius);
  b.body = &b.object->addComponent<Rigidbody>();
  b.body->setContinuousCollision(ccd);
  b.body->setVelocity(velocity);
  b.log = &b.object->addComponent<ContactLog>();
  return b;
}

struct Box {
  GameObject* object = nullptr;
  BoxCollider* collider = nullptr;
  ContactLog* log = nullptr;
};

// Makes no Rigidbody, so the box is static unless the test adds one. The log is attached in any
// case, so both sides of a meeting can be checked.
Box makeBox(Engine& engine, const std::string& name, Vec3 centre, Vec3 size, bool trigger = false,
            int layer = 0) {
  Box b;
  b.object = &engine.world().createObject(name);
  b.object->layer = layer;
  b.object->transform().setPosition(centre);
  b.collider = &b.object->addComponent<BoxCollider>();
  b.collider->setSize(size);
  b.collider->isTrigger = trigger;
  b.log = &b.object->addComponent<ContactLog>();
  return b;
}

Box makeTable(Engine& engine) { return makeBox(engine, "Table", kTableCentre, kTableSize); }

constexpr float kGravity = -9.3195f;

// Adds the game's own gravity every physics step, as the ball's controller does.
class Gravity : public Component {
 public:
  // An acceleration counts for the next step only, so it has to be added again in each fixed
  // update. The object must have a Rigidbody, as the lookup result is used without a check.
  void fixedUpdate() override {
    gameObject().getComponent<Rigidbody>()->addAcceleration({0, kGravity, 0});
  }
};

// ---- the ball meets the table ----

struct Throw {
  const char* name;
  Vec3 start;
  Vec3 velocity;
  bool bounces;  // too slow a landing does not bounce
};

class BallOnTable : public ::testing::TestWithParam<Throw> {};

TEST_P(BallOnTable, OneEnterOnBothSidesWithTheContactOnTheTableTop) {
  Engine engine;
  Box table = makeTable(engine);
  // A second listener on the same object shows that an entry goes to the object's components, not
  // just to the first one found.
  ContactLog& secondOnTable = table.object->addComponent<ContactLog>();
  Ball ball = makeBall(engine, GetParam().start, GetParam().velocity);

  // 0.8 s, far longer than any of the throws needs to land. Without gravity a bounced ball never
  // comes down again, so a second entry could only be a false one.
  runFrames(engine, 40, kStep);

  // The counts are fatal checks because the first entry of each log is read below.
  ASSERT_EQ(ball.log->collisions.size(), 1u);
  ASSERT_EQ(table.log->collisions.size(), 1u);
  ASSERT_EQ(secondOnTable.collisions.size(), 1u);  // every component of the object hears it

  const ContactLog::Hit& onBall = ball.log->collisions[0];
  EXPECT_EQ(onBall.other, table.collider);
  EXPECT_EQ(onBall.otherBody, nullptr);  // the table is static
  ASSERT_FALSE(onBall.points.empty());
  for (const ContactPoint& p : onBall.points) {
    EXPECT_NEAR(p.point.y, kTableTop, 0.005f);  // the ball's lowest point, just inside the top
    EXPECT_NEAR(p.point.x, onBall.ownPosition.x, 0.002f);  // right under the ball
    EXPECT_NEAR(p.point.z, onBall.ownPosition.z, 0.002f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the table towards the ball
    EXPECT_EQ(p.thisCollider, ball.collider);
    EXPECT_EQ(p.otherCollider, table.collider);
  }

  // The same contact from the other side: the colliders change places, the normal turns round, and
  // the frame and number of points must agree. The points are held to a tighter height here
  // because they lie on the flat top, not on the ball.
  const ContactLog::Hit& onTable = table.log->collisions[0];
  EXPECT_EQ(onTable.other, ball.collider);
  EXPECT_EQ(onTable.otherObject, ball.object);
  EXPECT_EQ(onTable.otherBody, ball.body);
  EXPECT_EQ(onTable.frame, onBall.frame);
  ASSERT_EQ(onTable.points.size(), onBall.points.size());
  for (const ContactPoint& p : onTable.points) {
    EXPECT_NEAR(p.point.y, kTableTop, 1e-4f);  // on the table's own surface
    EXPECT_NEAR(p.point.x, onBall.ownPosition.x, 0.002f);
    EXPECT_NEAR(p.point.z, onBall.ownPosition.z, 0.002f);
    EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
    EXPECT_LT(p.separation, 1e-3f);
  }
  // The table sees the ball closing on it.
  EXPECT_NEAR(onTable.relativeVelocity.y, GetParam().velocity.y, 1e-3f);
  // Each side is given the other's velocity minus its own, as it was before the bounce. For
  // Dropped the table reads -3 and the ball 0 - (-3) = 3.
  EXPECT_NEAR(onBall.relativeVelocity.y, -GetParam().velocity.y, 1e-3f);

  if (GetParam().bounces) {  // up and away
    EXPECT_GT(ball.position().y, kTableTop + kBallRadius);
    EXPECT_GT(ball.body->velocity().y, 0.0f);
  } else {  // lying on the table, still touching it: no second entry above
    EXPECT_NEAR(ball.position().y, kTableTop + kBallRadius, 0.003f);
    EXPECT_NEAR(ball.body->velocity().y, 0.0f, 1e-3f);
  }
}

// The touching height of the ball's centre is 1.25 + 0.03 = 1.28. JustAbove covers 1.2 x 0.02 =
// 0.024 in its first step and so ends it at 1.28018, 0.18 mm short; JustAboveFaster does the same
// with a step of 0.06. Impacts at 3 m/s must bounce, those at 1.2 and 0.3 must not.
INSTANTIATE_TEST_SUITE_P(
    Physics, BallOnTable,
    ::testing::Values(Throw{"Dropped", {0.2f, 1.5f, 0.4f}, {0, -3, 0}, true},
                      Throw{"Thrown", {-0.3f, 1.6f, -0.3f}, {0.5f, -3, 3}, true},
                      Throw{"Slow", {0, 1.31f, 1.0f}, {0, -0.3f, 0}, false},
                      // Ends a step a hair above the touching distance; the solver still
                      // stops it in the next, and that is the entry.
                      Throw{"JustAbove", {0, 1.28018f + 0.024f, 1.0f}, {0, -1.2f, 0}, false},
                      Throw{"JustAboveFaster", {0, 1.28018f + 0.06f, 1.0f}, {0, -3, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FastThrow {
  float speed;         // m/s
  float angleDegrees;  // below the horizontal
};

class FastThrows : public ::testing::TestWithParam<FastThrow> {};

TEST_P(FastThrows, DoNotTunnelThroughTheTable) {
  const float angle = glm::radians(GetParam().angleDegrees);
  // The throw has no sideways part, so the contact's x must stay that of the chosen landing point.
  const Vec3 direction{0, -std::sin(angle), std::cos(angle)};
  const Vec3 velocity = direction * GetParam().speed;
  const Vec3 landing{0.3f, kTableTop + kBallRadius, 0.9f};
  // 0.107 s is 5.35 steps, so the touch falls inside the sixth step and not at its end. At 30 m/s
  // the ball is then still 0.21 m away when that step begins and would travel 0.6 m in it, much
  // more than the table is thick.
  const Vec3 start = landing - velocity * 0.107f;  // a little over five steps away

  Engine engine;
  Box table = makeTable(engine);
  Ball ball = makeBall(engine, start, velocity);
  runFrames(engine, 12, kStep);

  ASSERT_EQ(ball.log->collisions.size(), 1u) << "ended at y " << ball.position().y;
  ASSERT_EQ(table.log->collisions.size(), 1u);
  ASSERT_FALSE(table.log->collisions[0].points.empty());
  const ContactPoint& p = table.log->collisions[0].points[0];
  EXPECT_NEAR(p.point.y, kTableTop, 1e-4f);
  EXPECT_NEAR(p.point.x, landing.x, 0.01f);
  // The sweep stops the ball a hair early; at a grazing angle that is a few centimetres.
  EXPECT_NEAR(p.point.z, landing.z, 0.06f);
  EXPECT_GT(ball.position().y, kTableTop + kBallRadius - 0.005f);  // on or above, never in
  // The downward part of the speed decides, not the speed itself. 30 m/s at 5 degrees comes down
  // at 2.61 m/s and must still bounce, while 15 m/s at 5 degrees has 1.31 and must not.
  if (-velocity.y > 2.5f) {
    EXPECT_GT(ball.body->velocity().y, 0.0f);  // bounced
  } else {
    EXPECT_NEAR(ball.body->velocity().y, 0.0f, 0.05f);  // too flat to bounce: skims on
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, FastThrows,
                         ::testing::Values(FastThrow{5, 80}, FastThrow{5, 10}, FastThrow{10, 45},
                                           FastThrow{15, 5}, FastThrow{20, 80}, FastThrow{20, 20},
                                           FastThrow{30, 90}, FastThrow{30, 60}, FastThrow{30, 30},
                                           FastThrow{30, 10}, FastThrow{30, 5}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // numbers are cut to integers, as in At30ms5deg. Two rows that differ
                           // only in their fractions would get the same name, which gtest rejects.
                           return "At" + std::to_string(int(info.param.speed)) + "ms" +
                                  std::to_string(int(info.param.angleDegrees)) + "deg";
                         });

// The same straight 30 m/s throw with and without the sweep: the 5 cm top is missed without it,
// which is what the table above relies on the sweep for.
TEST(PhysicsContinuousCollision, IsWhatStopsAFastBallTunnelling) {
  for (const bool ccd : {true, false}) {
    SCOPED_TRACE(ccd ? "with the sweep" : "without it");
    Engine engine;
    makeTable(engine);
    // One step covers 0.6 m, twice the gap of 0.3. Unswept, the centre goes from 1.58 to 0.98,
    // above the table before the step and wholly below its underside at 1.2 after it, so the two
    // never overlap at the end of a step.
    Ball ball = makeBall(engine, {0, kTableTop + kBallRadius + 0.3f, 0.5f}, {0, -30, 0}, ccd);
    runFrames(engine, 4, kStep);
    EXPECT_EQ(ball.log->collisions.size(), ccd ? 1u : 0u);
    EXPECT_EQ(ball.position().y > kTableTop, ccd);
  }
}

TEST(PhysicsBounce, ReboundSpeedIsTheMeanBouncinessOfTheTwoSurfaces) {
  struct Case {
    float table, ball, expected;
  };
  // The middle case tells a mean from the other common rules: 1.0 and 0.5 must give 0.75, so a 3
  // m/s landing leaves at 2.25 m/s, where a product would give 1.5 and a maximum 3.
  for (const Case& c : {Case{0.8f, 0.8f, 0.8f}, Case{1.0f, 0.5f, 0.75f}, Case{0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << "table " << c.table << ", ball " << c.ball);
    Engine engine;
    Box table = makeTable(engine);
    table.collider->bounciness = c.table;
    Ball ball = makeBall(engine, {0, 1.4f, 0.5f}, {0, -3, 0});
    ball.collider->bounciness = c.ball;
    ball.collider->friction = 0;
    // No gravity acts, so the speed after the bounce stays as it was and can be read several steps
    // later.
    runFrames(engine, 10, kStep);
    ASSERT_EQ(ball.log->collisions.size(), 1u);
    EXPECT_NEAR(ball.body->velocity().y, 3.0f * c.expected, 0.05f);
  }
}

TEST(PhysicsBounce, ABallSettlingUnderGravityStopsReportingOnceItRests) {
  Engine engine;
  Box table = makeTable(engine);
  Ball ball = makeBall(engine, {0, kTableTop + kBallRadius + 0.6f, 0.5f}, {0, 0, 0});
  ball.object->addComponent<Gravity>();
  runFrames(engine, 250, kStep);  // bounces, each lower, until it lies still
  // The exact number of bounces does not matter. It is taken as the reference for the second run,
  // in which it must not grow.
  const size_t bounces = table.log->collisions.size();
  EXPECT_GE(bounces, 2u);
  EXPECT_EQ(ball.log->collisions.size(), bounces);
  runFrames(engine, 100, kStep);
  // A resting contact hovers about zero distance; it must not flicker into new entries.
  EXPECT_EQ(table.log->collisions.size(), bounces);
  EXPECT_NEAR(ball.position().y, kTableTop + kBallRadius, 0.002f);
  // One step of gravity adds about 0.186 m/s, so this bound leaves room for a step's worth of it
  // not yet cancelled by the contact, but not for a bounce.
  EXPECT_LT(std::abs(ball.body->velocity().y), 0.2f);
}

// ---- triggers ----

struct TriggerPass {
  const char* name;
  float speed;
  float depth;  // of the trigger along the ball's path
  bool onKinematicBody;
};

class TriggerPasses : public ::testing::TestWithParam<TriggerPass> {};

// The ball must be told of the band and the band of the ball, once each, while the ball's flight
// stays as if the band were not there.
TEST_P(TriggerPasses, ReportOneEntryToBothSidesAndPushNothing) {
  const TriggerPass& c = GetParam();
  Engine engine;
  Box trigger = makeBox(engine, "Band", {0, 1, 1}, {1, 1, c.depth}, true);
  Rigidbody* triggerBody = nullptr;
  if (c.onKinematicBody) {
    triggerBody = &trigger.object->addComponent<Rigidbody>();
    triggerBody->setKinematic(true);
  }
  const Vec3 velocity{0, 0, c.speed};
  // Places the ball two steps and 13 mm before touching the near face. For the 30 m/s case it
  // starts at z -0.268, ends step two at 0.932 and step three at 1.532, beyond a band that spans
  // 0.975 to 1.025. It never ends a step inside, so the entry has to come from the sweep.
  const Vec3 start{0.1f, 1.05f, 1 - c.depth / 2 - kBallRadius - 2 * c.speed * kStep - 0.013f};
  Ball ball = makeBall(engine, start, velocity);

  // Enough steps to leave the band at any speed: at 2 m/s a step is 0.04 m and 0.5 / 0.04 gives 12
  // more, 18 in total.
  const int frames = 6 + static_cast<int>((c.depth + 0.2f) / (c.speed * kStep));
  runFrames(engine, frames, kStep);

  // ElementsAre also fixes the count, so a repeated entry during the steps spent inside fails.
  EXPECT_THAT(ball.log->triggers, ::testing::ElementsAre(trigger.collider));
  EXPECT_THAT(trigger.log->triggers, ::testing::ElementsAre(ball.collider));
  EXPECT_TRUE(ball.log->collisions.empty());
  EXPECT_TRUE(trigger.log->collisions.empty());
  // Compared exactly: even a tiny push from the solver would show.
  EXPECT_EQ(ball.body->velocity(), velocity);  // went through untouched
  EXPECT_NEAR(ball.position().z, start.z + c.speed * kStep * frames, 1e-4f);
  EXPECT_NEAR(ball.position().y, start.y, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPasses,
                         ::testing::Values(TriggerPass{"SlowThroughADeepBand", 2, 0.3f, false},
                                           TriggerPass{"FastThroughAThinBand", 30, 0.05f, false},
                                           TriggerPass{"FastThroughAKinematicPaddleVolume", 25,
                                                       0.3f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTriggers, LeavingAndComingBackIsANewEntry) {
  Engine engine;
  Box trigger = makeBox(engine, "Band", {0, 1, 1}, {1, 1, 0.2f}, true);
  Ball ball = makeBall(engine, {0, 1, 0.5f}, {0, 0, 3});
  runFrames(engine, 20, kStep);  // in and out again
  ASSERT_EQ(trigger.log->triggers.size(), 1u);
  // Puts the ball back to where it began, its velocity unchanged, so the same pass happens again.
  // The jump crosses the band backwards and must not count as an entry itself, or the total would
  // be 3.
  ball.object->transform().setPosition({0, 1, 0.5f});
  runFrames(engine, 20, kStep);
  EXPECT_EQ(trigger.log->triggers.size(), 2u);
  EXPECT_EQ(ball.log->triggers.size(), 2u);
}

// The world looks again only at pairs in which something moved: a collider moved by its
// transform between steps must be met where it now is, whatever the ball does.
TEST(PhysicsMovedColliders, AreMetWhereTheyWereMovedToBetweenSteps) {
  {
    SCOPED_TRACE("a band moved onto a ball at rest, away for a step, and back");
    Engine engine;
    Ball ball = makeBall(engine, {0, 1, 1}, {0, 0, 0});
    Box band = makeBox(engine, "Band", {0, 1, 3}, {1, 1, 0.2f}, true);
    // Overlapping scenery elsewhere: pairs the broadphase also keeps, as a match scene has.
    for (int i = 0; i < 8; ++i) makeBox(engine, "Wall", {10 + 0.5f * i, 1, 0}, {1, 1, 1});
    runFrames(engine, 3, kStep);
    ASSERT_TRUE(band.log->triggers.empty());
    // Each pair is a position and the number of steps spent there. The band enters at 1, is away
    // at 3 for a single step, and enters again at 1.05: one step apart must be enough to end the
    // first overlap, and staying put for three must not add entries.
    for (const auto& [z, steps] : {std::pair{1.0f, 3}, {3.0f, 1}, {1.05f, 3}}) {
      band.object->transform().setPosition({0, 1, z});
      runFrames(engine, steps, kStep);
    }
    EXPECT_EQ(band.log->triggers.size(), 2u);
    EXPECT_EQ(ball.log->triggers.size(), 2u);
  }
  {
    SCOPED_TRACE("a wall moved into the way of a fast ball");
    Engine engine;
    Ball ball = makeBall(engine, {0, 1, 0}, {0, 0, 30});  // 0.6 m a step
    Box wall = makeBox(engine, "Wall", {5, 1, 0.5f}, {1, 1, 0.02f});
    runFrames(engine, 1, kStep);
    wall.object->transform().setPosition({0, 1, 0.9f});  // 0.3 m ahead of the ball
    // The next step would take the ball from z 0.6 to 1.2, right over a wall 2 cm thick at 0.9. It
    // is met only if the sweep already sees the wall's new place.
    runFrames(engine, 3, kStep);
    ASSERT_EQ(ball.log->collisions.size(), 1u);
    EXPECT_EQ(ball.log->collisions[0].other, wall.collider);
    EXPECT_LT(ball.position().z, 0.9f);  // stopped on its side, or thrown back
  }
}

// Nothing moves here. Deactivating the band has to end the overlap, so that finding the two
// together again counts as new.
TEST(PhysicsTriggers, ReenablingAnOverlappingTriggerIsANewEntry) {
  Engine engine;
  Box trigger = makeBox(engine, "Band", {0, 1, 1}, {1, 1, 1}, true);
  Ball ball = makeBall(engine, {0, 1, 1}, {0, 0, 0});
  runFrames(engine, 3, kStep);
  ASSERT_EQ(ball.log->triggers.size(), 1u);
  trigger.object->setActive(false);
  runFrames(engine, 2, kStep);
  trigger.object->setActive(true);
  runFrames(engine, 2, kStep);
  EXPECT_EQ(ball.log->triggers.size(), 2u);
  EXPECT_EQ(trigger.log->triggers.size(), 2u);
}

// ---- layers ----

TEST(PhysicsLayers, TheMatrixIsSymmetricAndAllCollideByDefault) {
  Engine engine;
  Physics& physics = engine::physics();
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b) ASSERT_TRUE(physics.layersCollide(a, b));
  // Set in one order and read in both. The checks after it make sure that neither the layers' own
  // diagonal nor a neighbouring pair changed, and the last call undoes it through the mirrored
  // order.
  physics.setLayerCollision(3, 17, false);
  EXPECT_FALSE(physics.layersCollide(3, 17));
  EXPECT_FALSE(physics.layersCollide(17, 3));
  EXPECT_TRUE(physics.layersCollide(3, 3));
  EXPECT_TRUE(physics.layersCollide(17, 16));
  physics.setLayerCollision(17, 3, true);
  EXPECT_TRUE(physics.layersCollide(3, 17));
}

TEST(PhysicsLayers, TheMatrixStopsContactsAndTriggersBetweenTwoLayers) {
  struct Case {
    int ballLayer, tableLayer;
    bool meet;
  };
  // Layers 8 and 9 are separated whichever object has which, while 8 still meets itself and the
  // untouched layer 0.
  for (const Case& c : {Case{8, 9, false}, Case{9, 8, false}, Case{8, 8, true}, Case{8, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << "ball " << c.ballLayer << ", table " << c.tableLayer);
    Engine engine;
    engine::physics().setLayerCollision(8, 9, false);
    Box table = makeTable(engine);
    // Layers are assigned after the colliders were added, so the filter has to be taken from the
    // object as it is when the step runs.
    table.object->layer = c.tableLayer;
    // The band spans y 0.95 to 1.05, below the table's underside at 1.2. It is on layer 0, which
    // both ball layers still meet, so it shows that a ball passing through the table was really
    // there and not just switched off.
    Box band = makeBox(engine, "Band", {0, 1.0f, 0.5f}, {3, 0.1f, 3}, true);  // layer 0
    Ball ball = makeBall(engine, {0, 1.4f, 0.5f}, {0, -3, 0});
    ball.object->layer = c.ballLayer;
    runFrames(engine, 20, kStep);
    EXPECT_EQ(ball.log->collisions.size(), c.meet ? 1u : 0u);
    EXPECT_EQ(table.log->collisions.size(), c.meet ? 1u : 0u);
    // Through the table it falls on into the band below; bounced back it never reaches it.
    EXPECT_EQ(band.log->triggers.size(), c.meet ? 0u : 1u);
    EXPECT_EQ(ball.position().y > kTableTop, c.meet);
  }
}

TEST(PhysicsLayers, TheMatrixStopsTriggerEntries) {
  for (const bool meet : {true, false}) {
    SCOPED_TRACE(meet ? "colliding layers" : "separated layers");
    Engine engine;
    engine::physics().setLayerCollision(4, 5, meet);
    Box band = makeBox(engine, "Band", {0, 1, 1}, {1, 1, 0.3f}, true, 5);
    // At 0.04 m a step the ball goes from z 0.3 to 1.5, right through the band at 0.85 to 1.15, so
    // a missing entry can only be due to the layers.
    Ball ball = makeBall(engine, {0, 1, 0.3f}, {0, 0, 2});
    ball.object->layer = 4;
    runFrames(engine, 30, kStep);
    EXPECT_EQ(band.log->triggers.size(), meet ? 1u : 0u);
    EXPECT_EQ(ball.log->triggers.size(), meet ? 1u : 0u);
  }
}

TEST(PhysicsLayers, ChangingTheMatrixOnALiveWorldDropsTheExistingPair) {
  Engine engine;
  Box band = makeBox(engine, "Band", {0, 1, 1}, {1, 1, 1}, true, 6);
  Ball ball = makeBall(engine, {0, 1, 1}, {0, 0, 0});
  ball.object->layer = 7;
  runFrames(engine, 2, kStep);
  ASSERT_EQ(band.log->triggers.size(), 1u);
  // Both objects are at rest and overlap, so no movement would make the world look at the pair
  // again. The change of the matrix itself has to end it.
  engine::physics().setLayerCollision(6, 7, false);
  runFrames(engine, 2, kStep);
  engine::physics().setLayerCollision(6, 7, true);
  runFrames(engine, 2, kStep);
  EXPECT_EQ(band.log->triggers.size(), 2u);  // it left with the matrix and came back
}

// ---- ray casts ----

TEST(PhysicsRaycast, TheMaskPicksTheLayersAndTheClosestHitWins) {
  Engine engine;
  Box top = makeBox(engine, "Top", {0, 3, 0}, {1, 0.1f, 1}, false, 1);
  Box middle = makeBox(engine, "Middle", {0, 2, 0}, {1, 0.1f, 1}, true, 2);  // a trigger
  Box bottom = makeBox(engine, "Bottom", {0, 1, 0}, {1, 0.1f, 1}, false, 3);
  struct Case {
    uint32_t mask;
    Collider* expected;
    float distance;
  };
  // Bit n of the mask stands for layer n. The ray starts at y 5 and the upper faces are at 3.05,
  // 2.05 and 1.05, which gives the distances 1.95, 2.95 and 3.95. The second row shows that a
  // trigger is hit like a solid box, the last two that a mask with no matching layer reports no
  // hit.
  const Case cases[] = {
      {Physics::kAllLayers, top.collider, 1.95f},
      {(1u << 2) | (1u << 3), middle.collider, 2.95f},
      {1u << 3, bottom.collider, 3.95f},
      {(1u << 1) | (1u << 3), top.collider, 1.95f},
      {1u << 4, nullptr, 0},
      {0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask);
    RaycastHit hit;
    // A direction that is not unit length: the distance is still in world units.
    const Ray ray{{0.1f, 5, -0.2f}, {0, -2, 0}};
    const bool got = engine::physics().raycast(ray, hit, 100, c.mask);
    ASSERT_EQ(got, c.expected != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 5 - c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.1f, 1e-3f);
    EXPECT_NEAR(hit.point.z, -0.2f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  }
  RaycastHit hit;
  // The nearest face is 1.95 away, so a limit of 1.9 ends just before it.
  EXPECT_FALSE(engine::physics().raycast({{0, 5, 0}, {0, -1, 0}}, hit, 1.9f));  // too short
  EXPECT_FALSE(engine::physics().raycast({{3, 5, 0}, {0, -1, 0}}, hit, 100));   // beside them
}

TEST(PhysicsRaycast, ATouchSurfaceOnALayerThatCollidesWithNothingIsStillHit) {
  Engine engine;
  Physics& physics = engine::physics();
  constexpr int kTouchLayer = 11;
  // Takes in the layer's pair with itself as well. The matrix governs meetings between colliders;
  // ray casts go by their mask alone, which is what the two casts below show.
  for (int l = 0; l < 32; ++l) physics.setLayerCollision(kTouchLayer, l, false);
  Box table = makeTable(engine);
  Box surface = makeBox(engine, "Touch", {0, 1.5f, 0.5f}, {20, 0.01f, 20}, false, kTouchLayer);
  // At 0.04 m a step the ball passes the surface at 1.505 and reaches the table at a centre height
  // of 1.28 in the eleventh step, well within the 20 that are run.
  Ball ball = makeBall(engine, {0, 1.7f, 0.5f}, {0, -2, 0});

  RaycastHit hit;
  const Ray down{{0.4f, 4, 0.2f}, {0, -1, 0}};
  ASSERT_TRUE(physics.raycast(down, hit, 10, 1u << kTouchLayer));
  EXPECT_EQ(hit.collider, surface.collider);
  EXPECT_NEAR(hit.point.y, 1.505f, 1e-3f);
  ASSERT_TRUE(physics.raycast(down, hit, 10, ~(1u << kTouchLayer)));
  EXPECT_EQ(hit.collider, table.collider);

  // The ball falls through the surface to the table.
  runFrames(engine, 20, kStep);
  EXPECT_TRUE(surface.log->collisions.empty());
  EXPECT_TRUE(surface.log->triggers.empty());
  ASSERT_EQ(ball.log->collisions.size(), 1u);
  EXPECT_EQ(ball.log->collisions[0].other, table.collider);
}

TEST(PhysicsRaycast, AColliderCastSeesThatColliderOnly) {
  Engine engine;
  Box front = makeBox(engine, "Front", {0, 1, 1}, {1, 1, 0.2f});
  Box back = makeBox(engine, "Back", {0, 1, 2}, {1, 1, 0.2f}, true);
  Ball ball = makeBall(engine, {0, 1, 3}, {0, 0, 0});
  const Ray ray{{0, 1, 0}, {0, 0, 1}};
  struct Case {
    Collider* collider;
    float distance;
  };
  // The three stand in line along the ray, so a cast through the whole world would stop at Front.
  // The expected distances are centre minus half depth, 1 - 0.1 and 2 - 0.1, and for the ball 3 -
  // 0.03 = 2.97.
  for (const Case& c : {Case{front.collider, 0.9f}, Case{back.collider, 1.9f},
                        Case{ball.collider, 3 - kBallRadius}}) {
    RaycastHit hit;
    ASSERT_TRUE(c.collider->raycast(ray, hit, 10)) << c.collider->gameObject().name;
    EXPECT_EQ(hit.collider, c.collider);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.collider->gameObject().name;
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
  }
  RaycastHit hit;
  EXPECT_FALSE(back.collider->raycast(ray, hit, 1.8f));                    // too short
  EXPECT_FALSE(back.collider->raycast({{2, 1, 0}, {0, 0, 1}}, hit, 10));   // beside it
  EXPECT_FALSE(back.collider->raycast({{0, 1, 0}, {0, 0, -1}}, hit, 10));  // behind the ray
}

TEST(PhysicsRaycast, CastsSeeATransformMovedSinceTheLastStep) {
  Engine engine;
  Box paddle = makeBox(engine, "Paddle", {0, 1, 1}, {0.4f, 0.5f, 0.3f}, true);
  paddle.object->addComponent<Rigidbody>().setKinematic(true);
  runFrames(engine, 1, kStep);
  // A cast has to bring moved transforms into the physics world before it looks, as no step has
  // done so. The near face is then at 1 - 0.15 = 0.85, and the old place must be empty.
  paddle.object->transform().setPosition({2, 1, 1});  // no step in between
  const Ray ray{{2, 1, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(paddle.collider->raycast(ray, hit, 10));
  EXPECT_NEAR(hit.distance, 0.85f, 1e-3f);
  ASSERT_TRUE(engine::physics().raycast(ray, hit, 10));
  EXPECT_EQ(hit.collider, paddle.collider);
  EXPECT_NEAR(hit.distance, 0.85f, 1e-3f);
  EXPECT_FALSE(engine::physics().raycast({{0, 1, 0}, {0, 0, 1}}, hit, 10));  // gone from there
}

// ---- kinematic bodies and teleports ----

TEST(PhysicsKinematic, AVolumeTeleportedAgainstARestingBallDoesNotFlingIt) {
  // `withBody` chooses between a kinematic body and a static collider moved by its transform;
  // `withTrigger` adds a slightly larger trigger box around the solid one. The ball must stay calm
  // in each combination.
  struct Case {
    const char* name;
    bool withBody;
    bool withTrigger;
  };
  for (const Case& c : {Case{"kinematic paddle", true, true}, Case{"kinematic box", true, false},
                        Case{"static box", false, false}}) {
    SCOPED_TRACE(c.name);
    Engine engine;
    makeTable(engine);
    // Starts exactly at touching height, so the table gives the log its first entry although the
    // ball never falls.
    Ball ball = makeBall(engine, {0, kTableTop + kBallRadius, 1}, {0, 0, 0});
    Box paddle = makeBox(engine, "Paddle", {0, 1.5f, 3.5f}, {0.4f, 0.5f, 0.3f});
    if (c.withTrigger) {
      auto& volume = paddle.object->addComponent<BoxCollider>();
      volume.setSize({0.45f, 0.55f, 0.35f});
      volume.isTrigger = true;
    }
    if (c.withBody) paddle.object->addComponent<Rigidbody>().setKinematic(true);
    runFrames(engine, 5, kStep);
    ASSERT_LT(glm::length(ball.body->velocity()), 1e-3f);

    // 2.5 m in one step, ending a millimetre into the resting ball.
    paddle.object->transform().setPosition({0, 1.5f, 1 + kBallRadius + 0.15f - 0.001f});
    // Read as a speed, such a jump in one step would be over 100 m/s. It must not be passed on to
    // the ball: only the millimetre of overlap may be resolved, gently.
    runFrames(engine, 5, kStep);
    ASSERT_EQ(ball.log->collisions.size(), 2u);  // the table at the start, then the paddle
    EXPECT_EQ(ball.log->collisions[1].other, paddle.collider);
    EXPECT_LT(glm::length(ball.body->velocity()), 0.1f);
    EXPECT_NEAR(ball.position().z, 1, 0.01f);
  }
}

TEST(PhysicsKinematic, AKinematicBodyFollowsItsTransformAndIgnoresItsVelocity) {
  Engine engine;
  Ball ball = makeBall(engine, {0, 1.45f, -0.5f}, {0, 0, 0});
  ball.body->setKinematic(true);
  // Set after the switch to kinematic. The value must be kept for later but move nothing, so the
  // comparisons below are exact.
  ball.body->setVelocity({0, 1, 5});
  runFrames(engine, 3, kStep);
  EXPECT_EQ(ball.position(), Vec3(0, 1.45f, -0.5f));
  EXPECT_EQ(ball.body->velocity(), Vec3(0, 1, 5));            // stored, not simulated
  ball.object->transform().setPosition({0.2f, 1.5f, -0.4f});  // hovering with the finger
  runFrames(engine, 3, kStep);
  EXPECT_EQ(ball.position(), Vec3(0.2f, 1.5f, -0.4f));
  RaycastHit hit;
  // Looks from above to check that the collider in the physics world followed too, and not just
  // the object's transform.
  ASSERT_TRUE(engine::physics().raycast({{0.2f, 3, -0.4f}, {0, -1, 0}}, hit, 10));
  EXPECT_EQ(hit.collider, ball.collider);
}

TEST(PhysicsKinematic, SwitchingToDynamicKeepsTheVelocitySet) {
  for (const bool velocityFirst : {true, false}) {
    SCOPED_TRACE(velocityFirst ? "velocity, then dynamic" : "dynamic, then velocity");
    Engine engine;
    const Vec3 p0{0, 1.45f, -0.5f};
    const Vec3 v{0.3f, 1.2f, 4.5f};
    Ball ball = makeBall(engine, p0, {0, 0, 0});
    ball.body->setKinematic(true);
    runFrames(engine, 3, kStep);
    // Both orders must come to the same result: the switch may neither clear a velocity set before
    // it nor get in the way of one set after.
    if (velocityFirst) {
      ball.body->setVelocity(v);
      ball.body->setKinematic(false);
    } else {
      ball.body->setKinematic(false);
      ball.body->setVelocity(v);
    }
    EXPECT_FALSE(ball.body->isKinematic());
    constexpr int kFrames = 10;
    runFrames(engine, kFrames, kStep);
    const Vec3 got = ball.body->velocity();
    EXPECT_NEAR(got.x, v.x, 1e-5f);
    EXPECT_NEAR(got.y, v.y, 1e-5f);
    EXPECT_NEAR(got.z, v.z, 1e-5f);
    // After ten steps, 0.2 s, the ball should be at (0.06, 1.69, 0.4). A step lost around the
    // switch would leave it 0.09 m short in z, far outside the tolerance.
    const Vec3 expected = p0 + v * (kStep * kFrames);
    EXPECT_NEAR(ball.position().x, expected.x, 1e-4f);
    EXPECT_NEAR(ball.position().y, expected.y, 1e-4f);
    EXPECT_NEAR(ball.position().z, expected.z, 1e-4f);
  }
}

TEST(PhysicsKinematic, ARoundTripThroughKinematicKeepsTheSimulatedVelocity) {
  Engine engine;
  Ball ball = makeBall(engine, {0, 3, 0}, {0, 0, 0});
  ball.object->addComponent<Gravity>();
  runFrames(engine, 5, kStep);
  const Vec3 v = ball.body->velocity();
  ASSERT_NEAR(v.y, kGravity * kStep * 5, 1e-4f);
  ball.body->setKinematic(true);
  EXPECT_EQ(ball.body->velocity(), v);
  // Gravity keeps adding its acceleration in these three steps. If that piled up, the next dynamic
  // step would apply four steps' worth.
  runFrames(engine, 3, kStep);  // the acceleration is dropped while kinematic
  const Vec3 held = ball.position();
  ball.body->setKinematic(false);
  runFrames(engine, 1, kStep);
  // From -0.932 one step of gravity leads to -1.118 m/s. With the kinematic steps saved up it
  // would be about -1.68.
  EXPECT_NEAR(ball.body->velocity().y, v.y + kGravity * kStep, 1e-4f);
  EXPECT_NEAR(ball.position().y, held.y + (v.y + kGravity * kStep) * kStep, 1e-4f);
}

// ---- accelerations ----

TEST(PhysicsAcceleration, MatchesSemiImplicitEulerStepByStep) {
  for (const int steps : {1, 7, 50}) {
    SCOPED_TRACE(::testing::Message() << steps << " steps");
    Engine engine;
    const Vec3 p0{0.2f, 10, -1};
    const Vec3 v0{0.5f, 2, 1};
    Ball ball = makeBall(engine, p0, v0);
    ball.object->addComponent<Gravity>();
    runFrames(engine, steps, kStep);
    // The step count tells the integration schemes apart. Over 50 steps the factor n(n+1)/2 is
    // 1275, where the exact parabola has 1250; the difference of 25 x 0.0004 x 9.3195 is about 9
    // cm, far above the tolerance.
    const float n = static_cast<float>(steps);
    EXPECT_NEAR(ball.body->velocity().y, v0.y + kGravity * n * kStep, 1e-4f);
    EXPECT_NEAR(ball.body->velocity().x, v0.x, 1e-6f);
    // v is updated first, then x moves with the new v: x_n = x0 + v0 n dt + a dt^2 n(n+1)/2.
    EXPECT_NEAR(ball.position().y,
                p0.y + v0.y * n * kStep + kGravity * kStep * kStep * n * (n + 1) / 2, 1e-4f);
    EXPECT_NEAR(ball.position().x, p0.x + v0.x * n * kStep, 1e-4f);
    EXPECT_NEAR(ball.position().z, p0.z + v0.z * n * kStep, 1e-4f);
  }
}

TEST(PhysicsAcceleration, AppliesInTheNextStepOnly) {
  Engine engine;
  Ball ball = makeBall(engine, {0, 10, 0}, {0, 0, 0});
  runFrames(engine, 1, kStep);
  // Given once and followed by four steps. The gain must be that of one step, -5 x 0.02 = -0.1,
  // and not the -0.4 that a lasting acceleration would bring.
  ball.body->addAcceleration({0, -5, 0});
  ball.body->addAcceleration({1, 0, 0});  // adds up
  runFrames(engine, 4, kStep);
  EXPECT_NEAR(ball.body->velocity().y, -5 * kStep, 1e-6f);
  EXPECT_NEAR(ball.body->velocity().x, 1 * kStep, 1e-6f);
}

// ---- objects with several colliders ----

TEST(PhysicsPaddle, ASolidBoxAndATriggerOnOneKinematicBodyBothReportAndNeverEachOther) {
  Engine engine;
  GameObject& paddle = engine.world().createObject("Paddle");
  paddle.transform().setPosition({0, 1.55f, 2});
  auto& blade = paddle.addComponent<BoxCollider>();
  blade.setSize({0.2f, 0.2f, 0.02f});
  // Reaches out further than the blade: its near face is at z 1.85 and the blade's at 1.99, so the
  // ball enters the volume first and bounces while still inside it. Flying back out must not add
  // an entry.
  auto& volume = paddle.addComponent<BoxCollider>();
  volume.setSize({0.4f, 0.5f, 0.3f});
  volume.isTrigger = true;
  auto& body = paddle.addComponent<Rigidbody>();
  body.setKinematic(true);
  auto& log = paddle.addComponent<ContactLog>();
  Ball ball = makeBall(engine, {0, 1.55f, 1}, {0, 0, 4});

  runFrames(engine, 20, kStep);
  EXPECT_THAT(ball.log->triggers, ::testing::ElementsAre(&volume));
  ASSERT_EQ(ball.log->collisions.size(), 1u);
  EXPECT_EQ(ball.log->collisions[0].other, &blade);
  EXPECT_EQ(ball.log->collisions[0].otherBody, &body);
  // Just the ball: the blade lies inside the volume all the time, but two colliders of one object
  // must not report each other.
  EXPECT_THAT(log.triggers, ::testing::ElementsAre(ball.collider));
  ASSERT_EQ(log.collisions.size(), 1u);
  EXPECT_EQ(log.collisions[0].other, ball.collider);
  EXPECT_LT(ball.body->velocity().z, 0.0f);                     // the blade sent it back
  EXPECT_EQ(paddle.transform().position(), Vec3(0, 1.55f, 2));  // and did not move itself

  // Moving the paddle moves both its volumes.
  paddle.transform().setPosition({1, 1.55f, 2});
  RaycastHit hit;
  ASSERT_TRUE(engine::physics().raycast({{1, 1.55f, 0}, {0, 0, 1}}, hit, 10));
  // A cast through the world stops at the volume, the nearer of the two. The blade's own cast
  // below goes through it to the face at 1.99.
  EXPECT_EQ(hit.collider, &volume);
  EXPECT_NEAR(hit.distance, 1.85f, 1e-3f);
  ASSERT_TRUE(blade.raycast({{1, 1.55f, 0}, {0, 0, 1}}, hit, 10));
  EXPECT_NEAR(hit.distance, 1.99f, 1e-3f);
}

TEST(PhysicsBodies, ABallIsDynamicWhateverTheOrderItsPartsWereMadeIn) {
  // A collider made before its body exists could end up in the world as a static one. Each order
  // has to end with the ball moving and its collider present once.
  enum class Order { ColliderFirst, BodyFirst, InAScope };
  for (const Order order : {Order::ColliderFirst, Order::BodyFirst, Order::InAScope}) {
    SCOPED_TRACE(static_cast<int>(order));
    Engine engine;
    GameObject& ball = engine.world().createObject("Ball");
    ball.transform().setPosition({0, 2, 0});
    Rigidbody* body = nullptr;
    std::optional<World::ConstructionScope> scope;  // as a template builds it: awake at the end
    if (order == Order::InAScope) scope.emplace(engine.world());
    if (order == Order::BodyFirst) body = &ball.addComponent<Rigidbody>();
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.setRadius(kBallRadius);
    if (order != Order::BodyFirst) body = &ball.addComponent<Rigidbody>();
    // In the scope case this happens before the object is awake, so the velocity must be kept
    // until the body is simulated.
    body->setVelocity({0, 0, 1});
    // Ends the scope and so wakes the ball; for the other two orders the optional is empty and
    // this does nothing.
    scope.reset();
    runFrames(engine, 10, kStep);
    EXPECT_NEAR(ball.transform().position().z, 10 * kStep, 1e-4f);
    EXPECT_EQ(engine.physics().colliderCount(), 1u);
  }
}

TEST(PhysicsBodies, AnotherColliderOnAMovingBodyTravelsWithItInTheSameStep) {
  Engine engine;
  Box band = makeBox(engine, "Band", {0, 1, 1.5f}, {1, 1, 1}, true);  // near face at z 1
  constexpr float kSpeed = 1;
  Ball ball = makeBall(engine, {0, 1, 0.507f}, {0, 0, kSpeed / 2}, false);
  // The velocity last set is half of kSpeed, and the step adds the other half: 25 x 0.02 = 0.5. If
  // adding a collider rebuilt the body from the value last set, the ball would fall back to 0.5,
  // which the check after the addition would show.
  ball.body->addAcceleration({0, 0, kSpeed / 2 / kStep});  // simulated up to full speed
  runFrames(engine, 3, kStep);
  auto& reach = ball.object->addComponent<SphereCollider>();  // added in flight
  reach.setRadius(0.1f);
  reach.isTrigger = true;
  EXPECT_NEAR(ball.body->velocity().z, kSpeed, 1e-5f);  // the body kept its simulated speed
  // The ball is at z 0.567 by now and moves 0.02 a step. The reach of 0.1 first overlaps the face
  // at z 1 after 17 more steps, with the ball at 0.907, and the ball's own sphere after 21, hence
  // the order of the two entries.
  runFrames(engine, 30, kStep);
  ASSERT_THAT(band.log->triggers, ::testing::ElementsAre(&reach, ball.collider));
  // Reported in the very step the reach first overlapped the band, not a step later.
  const float depth = ball.log->triggerPositions.at(0).z + 0.1f - 1.0f;
  // The trace gives a depth of 0.007. More than one step's travel would mean that the overlap was
  // noticed late.
  EXPECT_GT(depth, 0.0f);
  EXPECT_LE(depth, kSpeed * kStep + 1e-4f);
}

TEST(PhysicsBodies, AFlyingBallSwitchedOffAndOnAgainKeepsItsVelocity) {
  Engine engine;
  const Vec3 v{0.5f, 1, 3};
  Ball ball = makeBall(engine, {0, 2, 0}, v / 2.0f);
  // As the velocity was set to v / 2 and the rest comes from simulation, the checks below fail if
  // the simulated speed is lost when the body leaves the world.
  ball.body->addAcceleration(v / 2.0f / kStep);  // simulated up to v
  runFrames(engine, 2, kStep);
  ball.object->setActive(false);
  EXPECT_NEAR(glm::length(ball.body->velocity() - v), 0, 1e-5f);
  runFrames(engine, 2, kStep);
  const Vec3 held = ball.position();
  ball.object->setActive(true);
  runFrames(engine, 1, kStep);
  EXPECT_NEAR(glm::length(ball.body->velocity() - v), 0, 1e-5f);
  // Measured from where it stood when switched back on: the inactive time must add no movement,
  // and the first step after it must be a full one.
  EXPECT_NEAR(glm::length(ball.position() - (held + v * kStep)), 0, 1e-4f);

  ball.collider->setRadius(0.05f);  // and resized in flight
  EXPECT_NEAR(glm::length(ball.body->velocity() - v), 0, 1e-5f);
  RaycastHit hit;
  const Vec3 at = ball.position();
  ASSERT_TRUE(ball.collider->raycast({at + Vec3(0, 1, 0), {0, -1, 0}}, hit, 2));
  // The cast starts 1 m above the centre, so 1 - 0.05 shows that the shape in the world has the
  // new radius.
  EXPECT_NEAR(hit.distance, 0.95f, 1e-3f);
}

// ---- callbacks that change the world ----

TEST(PhysicsCallbacks, MayDeactivateHaltOrMoveBodiesInTheMiddleOfTheDispatch) {
  Engine engine;
  Box table = makeTable(engine);
  Ball first = makeBall(engine, {-0.3f, 1.4f, 0.5f}, {0, -3, 0}, true, "First");
  Ball second = makeBall(engine, {0.3f, 1.4f, 0.5f}, {0, -3, 0}, true, "Second");
  // Both land in the same step; the first pair reported stops the second ball's object.
  table.log->onCollision = [&](const Collision& c) {
    // The table hears of both balls, but the hook acts on the first one's entry alone. The test
    // relies on that pair being dispatched first: otherwise the second ball's log would have its
    // entry before it is deactivated.
    if (c.collider != first.collider) return;
    second.object->setActive(false);
    first.body->setKinematic(true);
    first.object->transform().setPosition({-0.3f, 2, 0.5f});
    table.object->layer = 3;  // re-added with a new filter next step
  };
  runFrames(engine, 10, kStep);
  EXPECT_EQ(first.log->collisions.size(), 1u);
  EXPECT_TRUE(second.log->collisions.empty());  // its components went inactive first
  // Also shows that taking the table out and adding it again with its new layer invents no entry.
  EXPECT_EQ(table.log->collisions.size(), 2u);  // it still heard of both
  // Exact, so the position set from inside the callback is neither overwritten by the step's own
  // result nor moved on afterwards.
  EXPECT_EQ(first.position(), Vec3(-0.3f, 2, 0.5f));
  EXPECT_EQ(engine.physics().colliderCount(), 2u);  // the inactive ball left the world
}

TEST(PhysicsCallbacks, MayDestroyTheOtherSideAtOnce) {
  Engine engine;
  Box table = makeTable(engine);
  makeBall(engine, {0, 1.4f, 0.5f}, {0, -3, 0});
  ContactLog& second = table.object->addComponent<ContactLog>();
  // This log was added to the table before `second`, and it destroys the ball during its own call.
  // The dispatch must notice that and skip the listeners still waiting, as the contact they would
  // be given refers to an object that is gone.
  table.log->onCollision = [&](const Collision& c) {
    engine.world().destroyImmediate(*c.gameObject);
  };
  runFrames(engine, 10, kStep);
  EXPECT_EQ(table.log->collisions.size(), 1u);
  EXPECT_TRUE(second.collisions.empty());  // the other side was gone before its turn
  EXPECT_EQ(engine.physics().colliderCount(), 1u);
}

TEST(PhysicsCallbacks, ADestroyedObjectNoLongerReports) {
  Engine engine;
  Box band = makeBox(engine, "Band", {0, 1, 1}, {1, 1, 0.2f}, true);
  Ball ball = makeBall(engine, {0, 1, 0.5f}, {0, 0, 3});
  // Uses destroy and not destroyImmediate. The ball may disappear later, but the band must still
  // get its single entry. Nothing of `ball` may be read after the run.
  ball.log->onTrigger = [&](Collider&) { engine.world().destroy(*ball.object); };
  runFrames(engine, 30, kStep);
  EXPECT_EQ(band.log->triggers.size(), 1u);
  EXPECT_EQ(engine.physics().colliderCount(), 1u);
}

TEST(PhysicsLifecycle, CollidersLeaveWhenDisabledAndComeBackWhenEnabled) {
  Engine engine;
  Box table = makeTable(engine);
  Ball ball = makeBall(engine, {0, 2, 0}, {0, 0, 0});
  EXPECT_EQ(engine.physics().colliderCount(), 2u);
  // The counts are checked without running a frame: disabling a component or deactivating its
  // object must take the collider out at once.
  ball.collider->setEnabled(false);
  EXPECT_EQ(engine.physics().colliderCount(), 1u);
  RaycastHit hit;
  // Even a cast aimed at this very collider misses while it is disabled.
  EXPECT_FALSE(ball.collider->raycast({{0, 3, 0}, {0, -1, 0}}, hit, 10));
  ball.collider->setEnabled(true);
  EXPECT_EQ(engine.physics().colliderCount(), 2u);
  table.object->setActive(false);
  EXPECT_EQ(engine.physics().colliderCount(), 1u);
  engine.world().destroy(*ball.object);
  // The count is read after a frame here, in contrast to the changes above, so that the
  // destruction has been carried out.
  runFrames(engine, 1, kStep);
  EXPECT_EQ(engine.physics().colliderCount(), 0u);
}

}  // namespace
}  // namespace engine::test
