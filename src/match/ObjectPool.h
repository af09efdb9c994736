// The ball pool: makes the match's one ball from its template and hands it back, reset, per serve.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/World.h"

namespace engine {
class GameObject;
}

namespace tt {

class BallController;

class ObjectPool : public engine::Component {
 public:
  // The ball object to copy; set in the scene.
  engine::Template ballTemplate;
  // The match scene's pool; reads empty once it is destroyed.
  static inline engine::Handle<ObjectPool> instance;
  BallController* ballCtrl = nullptr;
  // Empty until the first GetObjectBall, and again should the ball be destroyed.
  engine::Handle<engine::GameObject> currentBall;

  // Creates the ball on first use (at the world origin, under the pool); resets it afterwards.
  engine::GameObject& GetObjectBall();
  // Parks the ball at the world origin between rallies; its body is left as it is.
  void clearBall();

  void awake() override;
  void onDestroy() override;
};

}  // namespace tt
