// The table sensor: bounce sound and half, fault judgement and point award on the ball.
#include "match/PlaneController.h"

#include "ball/BallController.h"
#include "data/AudioController.h"
#include "platform/Physics.h"
#include "platform/Services.h"
#include "platform/Trace.h"

namespace tt {

void PlaneController::start() {
  audioCtrl = &AudioController::Instance();
  ballCtrl = BallController::instance.get();
}

void PlaneController::onCollisionEnter(const engine::Collision& collision) {
  if (audioCtrl) audioCtrl->playWhichClip(AudioName::table);
  if (collision.contactCount() == 0) return;
  // The half is the depth of the first contact alone; the net line itself is the player's.
  const engine::Vec3 p = collision.getContact(0).point;
  const bool enemyHalf = p.z > kHalfLineZ;
  engine::trace()
      .event("bounce")
      .field("half", enemyHalf ? "enemy" : "player")
      .field("x", p.x)
      .field("y", p.y)
      .field("z", p.z);
  if (!ballCtrl) return;
  if (enemyHalf)
    ballCtrl->enterEnemySide();
  else
    ballCtrl->enterPlayerSide();
}

void PlaneController::onTriggerEnter(engine::Collider& /*other*/) {
  if (!ballCtrl) return;
  if (index == Index::index_01)
    ballCtrl->JudgeIllegal();
  else
    ballCtrl->AddScore();
}

}  // namespace tt
