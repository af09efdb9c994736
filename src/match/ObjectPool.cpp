// The ball pool: one ball per match scene, created at once and reused for every serve.
#include "match/ObjectPool.h"

#include "ball/BallController.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Transform.h"

namespace tt {

void ObjectPool::awake() {
  instance = this;
  // The ball exists from the start of the scene, so everything that looks for it finds it.
  GetObjectBall();
}

void ObjectPool::onDestroy() {
  if (instance.get() == this) instance.reset();
}

engine::GameObject& ObjectPool::GetObjectBall() {
  if (engine::GameObject* ball = currentBall.get(); ball && !ball->isDestroyed()) {
    if (ballCtrl) ballCtrl->reset();
    return *ball;
  }
  engine::GameObject& ball = engine::world().instantiate(ballTemplate, engine::Vec3(0, 0, 0),
                                                         engine::Quat(1, 0, 0, 0), &transform());
  currentBall = ball;
  ballCtrl = ball.getComponent<BallController>();
  return ball;
}

void ObjectPool::clearBall() {
  if (engine::GameObject* ball = currentBall.get()) ball->transform().setPosition({0, 0, 0});
}

}  // namespace tt
