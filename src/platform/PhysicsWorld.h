// The physics world on Bullet: the engine system behind the Physics service.
//
// It keeps colliders and bodies in step with their transforms, steps the simulation once per
// fixed step and reports contact and trigger entries to components. No Bullet type appears
// here, so only PhysicsWorld.cpp compiles against Bullet's headers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace engine {

class PhysicsWorld final : public Physics, public EngineSystem {
 public:
  // Closer than this, two colliders touch: resting contacts hover about zero, not exactly at it.
  static constexpr float kTouchDistance = 1e-4f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world the engine installed as the physics service, or null.
  static PhysicsWorld* installed();

  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
               uint32_t layerMask = kAllLayers) override;
  void setLayerCollision(int layerA, int layerB, bool collide) override;
  bool layersCollide(int layerA, int layerB) const override;
  void syncTransforms() override;

  // One step: moved transforms in, accelerations, the simulation, bodies out, then callbacks.
  void fixedStep(float dt) override;

  // Colliders in the simulation (for tests and diagnostics).
  size_t colliderCount() const { return records_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Record;
  struct Backend;
  enum class Role : uint8_t { None, Static, Dynamic, Kinematic, Follower };

  // A contact point copied out of Bullet, whose manifolds are reshuffled by each detection.
  struct RawPoint;
  // A pair touching this step, with its points in raw_ (none for a trigger met only by a sweep).
  struct TouchingPair {
    uint64_t key;
    Record* a;
    Record* b;
    uint32_t firstPoint;
    uint32_t pointCount;
    bool atEnd;  // seen where the bodies are now, rather than pushed apart by the solver
  };
  // An entry collected before any callback runs, so callbacks cannot disturb the collection.
  struct Entry {
    Handle<Collider> a, b;
    Handle<Rigidbody> bodyA, bodyB;
    Vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    uint32_t firstPoint = 0;  // a's view at firstPoint, b's view right after it
    uint32_t pointCount = 0;
    bool trigger = false;
  };

  // Called by the components.
  static PhysicsWorld* ownerOf(const Collider& c);
  void addCollider(Collider& c);
  void removeCollider(Collider& c, bool refreshOwner = true);
  void colliderShapeChanged(Collider& c);
  void bodyEnabled(Rigidbody& rb);
  void bodyDisabled(Rigidbody& rb);
  void bodyChanged(Rigidbody& rb);
  void bodyDestroyed(Rigidbody& rb);
  Vec3 bodyVelocity(const Rigidbody& rb) const;
  void setBodyVelocity(Rigidbody& rb, Vec3 v);
  bool raycastCollider(const Collider& c, const Ray& ray, RaycastHit& hit, float maxDistance);

  // Works out which collider of an object carries its body and sets up each collider for its
  // part, in place, or out of the world and back in when its shape, filter or response changed.
  void refreshObject(GameObject& object);
  void configure(Record& r, Role role, Rigidbody* body);
  void addToSimulation(Record& r);
  // Completes an in-place configure of a collider that stayed in the world.
  void settleInSimulation(Record& r);
  void removeFromSimulation(Record& r);
  void rebuildShape(Record& r);
  void pushTransform(Record& r);
  void pushChangedTransforms();
  void applyAccelerations(float dt);
  void writeBackBodies();
  void detectMovedContacts();
  void collectTouching(bool atEnd);
  // Turns Bullet's sweep off for the step where it could not hit anything, and back on.
  void holdIdleCcd(float dt);
  void releaseCcd();
  void sweepTriggers();
  void collectEntries();
  void dispatchEntries();
  Record* recordOf(const Collider& c) const;
  uint32_t maskOf(int layer) const;

  std::unique_ptr<Backend> bt_;
  std::vector<std::unique_ptr<Record>> records_;
  std::vector<Rigidbody*> bodies_;  // enabled bodies, collider or not
  uint32_t matrix_[32];             // bit j of row i: layers i and j collide
  uint32_t nextId_ = 1;
  // Reused every step, so a steady step does not allocate.
  std::vector<TouchingPair> touching_;
  std::vector<RawPoint> raw_;
  std::vector<uint64_t> current_, previous_;
  std::vector<Entry> entries_;
  std::vector<ContactPoint> points_;
};

}  // namespace engine
