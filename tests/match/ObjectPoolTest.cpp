// Tests of the ball pool: one ball made at the scene's start, reused and reset for every serve,
// parked at the origin between rallies.
#include "match/ObjectPool.h"

#include <gtest/gtest.h>

#include "match/MatchTestScene.h"

namespace tt {
namespace {

using engine::Vec3;

// Uses the shared match fixture unchanged, reaches the pool through its static instance and checks
// the ball it holds. A ball is recognised by address, and the world's object count shows that a
// request made no extra one. The tests dirty, park or destroy the ball first, then look at what
// the pool leaves behind.
class ObjectPoolTest : public test::MatchTest {};

TEST_F(ObjectPoolTest, BallExistsFromTheStartUnderThePool) {
  ASSERT_TRUE(engine_.scenes().loadSceneNow(test::kClassicScene));
  ASSERT_TRUE(ObjectPool::instance);
  ObjectPool& pool = *ObjectPool::instance;
  ASSERT_TRUE(pool.currentBall);
  EXPECT_EQ(pool.currentBall->transform().parent(), &pool.transform());
  EXPECT_EQ(pool.ballCtrl, BallController::instance.get());
  EXPECT_EQ(pool.currentBall->transform().position(), Vec3(0, 0, 0));
}

TEST_F(ObjectPoolTest, LaterRequestsResetTheSameBall) {
  start();
  ObjectPool& pool = *ObjectPool::instance;
  engine::GameObject* first = pool.currentBall.get();
  // Moves the ball out of its held state and sets the award flag, so the reset has something to
  // undo.
  ball().changeStateToFaqiuDianji_Player(0);
  ball().flag_AddScore = true;
  const size_t objects = engine_.world().objectCount();
  engine::GameObject& again = pool.GetObjectBall();
  EXPECT_EQ(&again, first);
  EXPECT_EQ(engine_.world().objectCount(), objects);
  EXPECT_EQ(ball().state, BallState::StateUp);
  EXPECT_FALSE(ball().flag_AddScore);
  EXPECT_TRUE(ball().rig->isKinematic());
}

TEST_F(ObjectPoolTest, ClearBallParksAtTheOriginKeepingTheBody) {
  start();
  ball().changeStateToFaqiuDianji_Player(0);
  // Read once the serve has freed the body; parking moves the transform only, so this speed must
  // survive it.
  const Vec3 v = ball().rig->velocity();
  ObjectPool::instance->clearBall();
  EXPECT_EQ(ball().transform().position(), Vec3(0, 0, 0));
  EXPECT_FALSE(ball().rig->isKinematic());
  EXPECT_EQ(ball().rig->velocity(), v);
}

TEST_F(ObjectPoolTest, DestroyedBallIsMadeAgain) {
  start();
  ObjectPool& pool = *ObjectPool::instance;
  engine_.world().destroy(*pool.currentBall);
  // A frame passes before the pool's handle is tested; it then reads as empty, and the next
  // request makes a new ball.
  step();
  EXPECT_FALSE(pool.currentBall);
  engine::GameObject& made = pool.GetObjectBall();
  EXPECT_TRUE(pool.currentBall);
  EXPECT_EQ(pool.currentBall.get(), &made);
  EXPECT_EQ(pool.ballCtrl, made.getComponent<BallController>());
}

}  // namespace
}  // namespace tt
