// The physics components' side: each forwards to the world it is registered with.
#include "platform/Physics.h"

#include "platform/GameObject.h"
#include "platform/PhysicsWorld.h"

namespace engine {

// ---- Rigidbody ----

Rigidbody::~Rigidbody() {
  if (world_) world_->bodyDestroyed(*this);
}

void Rigidbody::onEnable() {
  // Without an installed world the body stays unregistered and the setters only store their
  // values.
  if (PhysicsWorld* w = PhysicsWorld::installed()) w->bodyEnabled(*this);
}

void Rigidbody::onDisable() {
  if (world_) world_->bodyDisabled(*this);
}

void Rigidbody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  // The simulated velocity is kept while kinematic and handed back when dynamic again.
  if (world_ && body_ && !kinematic_) velocity_ = world_->bodyVelocity(*this);
  // Set before bodyChanged, which picks the body's role from this flag and starts a dynamic body
  // at velocity_.
  kinematic_ = on;
  if (world_) world_->bodyChanged(*this);
}

Vec3 Rigidbody::velocity() const {
  if (world_ && body_ && !kinematic_) return world_->bodyVelocity(*this);
  return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  // Stored even while kinematic or without a collider, to become the starting velocity once the
  // body turns dynamic.
  velocity_ = v;
  if (world_ && body_ && !kinematic_) world_->setBodyVelocity(*this, v);
}

// Calls add up until the next step: 10 and 5 along one axis at dt 0.02 add 0.3 to the velocity. A
// kinematic body's sum is dropped there.
void Rigidbody::addAcceleration(Vec3 a) { pendingAcceleration_ += a; }

void Rigidbody::setContinuousCollision(bool on) {
  if (ccd_ == on) return;
  ccd_ = on;
  if (world_) world_->bodyChanged(*this);
}

// ---- Collider ----

Collider::~Collider() {
  if (backend_) PhysicsWorld::ownerOf(*this)->removeCollider(*this, false);
}

void Collider::onEnable() {
  if (PhysicsWorld* w = PhysicsWorld::installed()) w->addCollider(*this);
}

void Collider::onDisable() {
  // Unlike in the destructor, the owner is refreshed, so another of its colliders can carry the
  // body.
  if (backend_) PhysicsWorld::ownerOf(*this)->removeCollider(*this);
}

void Collider::shapeChanged() {
  if (backend_) PhysicsWorld::ownerOf(*this)->colliderShapeChanged(*this);
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!backend_) return false;
  return PhysicsWorld::ownerOf(*this)->raycastCollider(*this, ray, hit, maxDistance);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled body counts as none.
  Rigidbody* rb = gameObject().getComponent<Rigidbody>();
  return rb && rb->enabled() ? rb : nullptr;
}

}  // namespace engine
