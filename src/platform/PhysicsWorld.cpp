// The Bullet backend of the physics service.
//
// One rigid body per collider, layers as collision filters, a fixed step without sub-steps,
// and contact entries worked out from the manifolds. The narrow phase and the sweeps run only
// where something moved or may be met, which keeps a step of a handful of bodies cheap.
#include "platform/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/BulletMemory.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Transform.h"

namespace engine {
namespace {

btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// The CCD sweep clamps a body's step only when the step would take it deeper than this into a
// surface. Bullet's default, 4 cm, is more than the ball's radius.
constexpr btScalar kAllowedCcdPenetration = 0.005f;
// The sweep starts above this fraction of the radius moved per step and uses a sphere a little
// smaller than the body, so a clamped body is left just inside the surface and touches it.
constexpr float kCcdMotionThreshold = 0.5f;
constexpr float kCcdSweptRadius = 0.9f;
// Slower than this, contacts do not bounce. Without sub-steps a bounce comes a little late: the
// step that stops a swept ball short and the next one both add the game's gravity before
// restitution acts, and a ball left to itself on the table would hop for ever (at about 1.4 m/s
// for bounciness 0.8 under 9.3 m/s^2, more for bouncier surfaces or stronger gravity).
constexpr btScalar kRestitutionThreshold = 2.0f;
// Rays longer than this lose float precision in the broadphase; no scene is that large.
constexpr float kMaxRayDistance = 1e4f;
constexpr float kMinExtent = 1e-4f;
// Thin boxes (the 5 cm table top) need a collision margin below their half thickness; the margin
// lies inside the box, so it only rounds its edges.
constexpr float kBoxMargin = 0.01f;

// Two surfaces meet with the mean of their bounciness and friction, so a value set on one
// surface reads as itself against a neutral partner.
btScalar meanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return 0.5f * (a->getRestitution() + b->getRestitution());
}
btScalar meanFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return 0.5f * (a->getFriction() + b->getFriction());
}

int layerOf(const GameObject& o) { return o.layer >= 0 && o.layer < 32 ? o.layer : 0; }

// Exactly the same place and orientation (the fourth, padding lane of Bullet's vectors aside).
bool sameVector(const btVector3& a, const btVector3& b) {
  return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}
bool sameTransform(const btTransform& a, const btTransform& b) {
  const btMatrix3x3 &p = a.getBasis(), &q = b.getBasis();
  return sameVector(a.getOrigin(), b.getOrigin()) && sameVector(p[0], q[0]) &&
         sameVector(p[1], q[1]) && sameVector(p[2], q[2]);
}

// Whether a shape of bounding radius `radius` moving from `from` to `to` may come near a box:
// the sweep's bounds with a wide margin against the box's bounds. A sweep test that hits had
// to pass within its small tolerance of the shape, so a false answer here means it misses.
constexpr float kSweepSlack = 0.05f;
bool sweepMayReach(const btVector3& from, const btVector3& to, float radius,
                   const btBroadphaseProxy& box) {
  const float reach = radius + kSweepSlack;
  for (int i = 0; i < 3; ++i) {
    const float lo = std::min(from[i], to[i]) - reach, hi = std::max(from[i], to[i]) + reach;
    if (hi < box.m_aabbMin[i] || lo > box.m_aabbMax[i]) return false;
  }
  return true;
}

uint64_t pairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// Bullet's predictive contacts have zero restitution (a fast ball would land dead on the table)
// and report the swept centre as their point. Motion clamping alone already stops tunnelling and
// leaves the bounce to the real contact that follows.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // After a body in the world changed between static or kinematic and dynamic: lists or unlists
  // it among the bodies the world moves, and lets a static one sleep, as adding it again would.
  void relist(btRigidBody& body) {
    const bool listed =
        m_nonStaticRigidBodies.findLinearSearch(&body) < m_nonStaticRigidBodies.size();
    if (body.isStaticObject()) {
      if (listed) m_nonStaticRigidBodies.remove(&body);
      body.setActivationState(ISLAND_SLEEPING);  // kept at DISABLE_DEACTIVATION if forced so
    } else if (!listed) {
      m_nonStaticRigidBodies.push_back(&body);
    }
  }

 protected:
  void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
  // Every box is kept up to date where its object moves (a pushed transform, a body after its
  // step), so the world's own pass over all of them each step would find nothing to change.
  void updateAabbs() override {}
  // A kinematic body's velocities are zeroed with each pushed transform, the motion state
  // included: reading them back here would only turn rounding into a spin.
  void saveKinematicState(btScalar) override {}
};

// Room for the manifolds of this many touching pairs at once before the list of them grows: a new
// pair during a rally would otherwise allocate the first time the count reaches a new high.
constexpr int kReservedManifolds = 128;

class Dispatcher final : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(kReservedManifolds);
  }
  // When set, the narrow phase goes through this callback, which picks the pairs to update.
  btOverlapCallback* pairFilter = nullptr;

  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override {
    if (!pairFilter)
      return btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    pairs->processAllOverlappingPairs(pairFilter, dispatcher, info);
  }
};

}  // namespace

struct PhysicsWorld::Record {
  PhysicsWorld* world = nullptr;
  Collider* collider = nullptr;
  GameObject* owner = nullptr;
  uint32_t id = 0;  // fresh for each registration, so re-enabling reads as a new pair
  Role role = Role::None;
  bool inSimulation = false;
  bool trigger = false;
  bool shapeDirty = false;  // a size field changed: rebuilt when next configured
  int layer = 0;
  float bounciness = 0, friction = 0, mass = 0;
  float ccdRadius = 0;
  bool ccdHeld = false;       // the sweep is off for this step: nothing solid lies within reach
  Vec3 scale{1, 1, 1};        // the object's scale the shape was built for
  Vec3 offset{0, 0, 0};       // the shape's centre in the object's frame, scaled
  Rigidbody* body = nullptr;  // the object's body, carried or followed; null when static
  // Moved since the narrow phase last looked at its pairs: those pairs need a fresh look.
  bool moved = true;
  btVector3 stepVelocity{0, 0, 0};
  btTransform stepStart = btTransform::getIdentity();  // where the step found it
  std::unique_ptr<btCollisionShape> shape;
  btDefaultMotionState motion;
  std::unique_ptr<btRigidBody> object;

  static Record* of(const btCollisionObject* o) {
    return o ? static_cast<Record*>(o->getUserPointer()) : nullptr;
  }
  static Record* of(const btBroadphaseProxy* p) {
    return of(static_cast<const btCollisionObject*>(p->m_clientObject));
  }

  // A dynamic body with sweep tests against tunnelling.
  bool sweeps() const {
    return role == Role::Dynamic && inSimulation && body && body->ccd_ && shape->isConvex();
  }

  btTransform transformNow() const {
    const Transform& t = owner->transform();
    const Quat q = t.rotation();
    return btTransform(toBt(q), toBt(t.position() + q * offset));
  }
};

struct PhysicsWorld::RawPoint {
  btVector3 onA, onB, normalOnB;
  btScalar distance;
  const btCollisionObject* body0;
};

struct PhysicsWorld::Backend {
  // The layer matrix through the filter group and mask, and no pairs within one object (a
  // paddle's solid box and its trigger overlap by design).
  struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      const Record* a = Record::of(p0);
      const Record* b = Record::of(p1);
      return !(a && b && a->owner == b->owner);
    }
  };

  // Closest hit among the layers of a mask. The filter mask of the objects plays no part: a layer
  // that collides with nothing (the touch surface) is still seen by rays.
  struct MaskedRay final : btCollisionWorld::ClosestRayResultCallback {
    MaskedRay(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {
      m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return (uint32_t(proxy->m_collisionFilterGroup) & layerMask) != 0;
    }
    uint32_t layerMask;
  };

  // Every trigger a body's shape passes through during its step.
  struct TriggerSweep final : btCollisionWorld::ConvexResultCallback {
    TriggerSweep(PhysicsWorld& w, Record& r) : world(w), self(r) {
      const btBroadphaseProxy* p = r.object->getBroadphaseHandle();
      m_collisionFilterGroup = p->m_collisionFilterGroup;
      m_collisionFilterMask = p->m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ConvexResultCallback::needsCollision(proxy)) return false;
      const Record* other = Record::of(proxy);
      if (!other || other == &self || other->owner == self.owner || !other->trigger) return false;
      // A trigger it ends the step in is already touching: no need to sweep for it.
      const uint64_t key = pairKey(self.id, other->id);
      for (const TouchingPair& t : world.touching_)
        if (t.key == key) return false;
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
      if (Record* other = Record::of(result.m_hitCollisionObject))
        world.touching_.push_back({pairKey(self.id, other->id), &self, other, 0, 0, true});
      return 1;  // keep m_closestHitFraction at 1: every trigger on the way, not the nearest
    }
    PhysicsWorld& world;
    Record& self;
  };

  // The narrow phase of the pairs in which something moved since it last ran, and of new pairs.
  // A pair where nothing moved would come out as it stands: Bullet's contact search depends on
  // the two transforms alone, and a point found again keeps the solver's impulses.
  struct MovedPairs final : btOverlapCallback {
    MovedPairs(Dispatcher& d, const btDispatcherInfo& i) : dispatcher(d), info(i) {
      manifolds.reserve(4);
    }
    bool processOverlap(btBroadphasePair& pair) override {
      const Record* a = Record::of(pair.m_pProxy0);
      const Record* b = Record::of(pair.m_pProxy1);
      if (a->role == Role::Static && b->role == Role::Static) return false;  // both asleep
      if (pair.m_algorithm && !a->moved && !b->moved) return false;
      // Boxes apart (they include the contact distance): the search would find no point and
      // drop every point kept, as they all lie further apart than that.
      if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax,
                                pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax)) {
        if (pair.m_algorithm) {
          manifolds.resize(0);
          pair.m_algorithm->getAllContactManifolds(manifolds);
          for (int i = 0; i < manifolds.size(); ++i)
            if (manifolds[i]->getNumContacts()) manifolds[i]->clearManifold();
        }
        return false;
      }
      dispatcher.getNearCallback()(pair, dispatcher, info);
      return false;
    }
    Dispatcher& dispatcher;
    const btDispatcherInfo& info;
    btManifoldArray manifolds;
  };

  // Whether a body's shape moving from one point to another may come near a trigger (or a solid
  // collider) it does not touch yet and is allowed by the layers to meet.
  static bool mayMeetOnTheWay(const PhysicsWorld& world, const Record& self, const btVector3& from,
                              const btVector3& to, bool triggers) {
    btVector3 centre;
    btScalar radius = 0;
    self.shape->getBoundingSphere(centre, radius);
    radius += centre.length();
    const btBroadphaseProxy& p = *self.object->getBroadphaseHandle();
    for (const auto& rec : world.records_) {
      const Record& o = *rec;
      if (&o == &self || !o.inSimulation || o.trigger != triggers) continue;
      if (triggers && o.owner == self.owner) continue;
      const btBroadphaseProxy& q = *o.object->getBroadphaseHandle();
      if (!(p.m_collisionFilterGroup & q.m_collisionFilterMask) ||
          !(q.m_collisionFilterGroup & p.m_collisionFilterMask))
        continue;
      if (triggers) {  // one it ends the step in is already touching
        const uint64_t key = pairKey(self.id, o.id);
        if (std::any_of(world.touching_.begin(), world.touching_.end(),
                        [key](const TouchingPair& t) { return t.key == key; }))
          continue;
      }
      if (sweepMayReach(from, to, radius, q)) return true;
    }
    return false;
  }

  // Bullet sizes its pools of contacts and collision algorithms for thousands of bodies (4,096
  // each, 3.6 MB); a scene here has a few dozen colliders. Past the pool Bullet takes each one
  // on its own, from the recycling pool all the same.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{poolSizes()};
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  LayerFilter filter;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  MovedPairs movedPairs{dispatcher, world.getDispatchInfo()};
};

// Bullet's allocator is replaced before its first object, here, so every block it takes is pooled.
PhysicsWorld::PhysicsWorld()
    : bt_([] {
        BulletMemory::install();
        return std::make_unique<Backend>();
      }()) {
  std::fill(std::begin(matrix_), std::end(matrix_), 0xffffffffu);
  gCalculateCombinedRestitutionCallback = &meanRestitution;
  gCalculateCombinedFrictionCallback = &meanFriction;
  bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
  bt_->dispatcher.pairFilter = &bt_->movedPairs;
  bt_->world.setGravity(btVector3(0, 0, 0));
  bt_->world.getDispatchInfo().m_allowedCcdPenetration = kAllowedCcdPenetration;
  btContactSolverInfo& solver = bt_->world.getSolverInfo();
  solver.m_restitutionVelocityThreshold = kRestitutionThreshold;
  // Penetration is always corrected by moving the bodies apart, never by giving them speed: the
  // few millimetres a swept ball ends inside the table would otherwise add to every bounce.
  solver.m_splitImpulse = true;
  solver.m_splitImpulsePenetrationThreshold = 0;
  touching_.reserve(64);
  raw_.reserve(256);
  current_.reserve(64);
  previous_.reserve(64);
  entries_.reserve(32);
  points_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& r : records_) {
    if (r->inSimulation) removeFromSimulation(*r);
    r->collider->backend_ = nullptr;
  }
  records_.clear();
  for (Rigidbody* rb : bodies_) {
    rb->world_ = nullptr;
    rb->body_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::installed() { return dynamic_cast<PhysicsWorld*>(services().physics); }

PhysicsWorld* PhysicsWorld::ownerOf(const Collider& c) {
  return c.backend_ ? static_cast<Record*>(c.backend_)->world : nullptr;
}

PhysicsWorld::Record* PhysicsWorld::recordOf(const Collider& c) const {
  return static_cast<Record*>(c.backend_);
}

uint32_t PhysicsWorld::maskOf(int layer) const { return matrix_[layer]; }

// ---- registration ----

void PhysicsWorld::addCollider(Collider& c) {
  if (c.backend_) return;
  auto rec = std::make_unique<Record>();
  Record& r = *rec;
  r.world = this;
  r.collider = &c;
  r.owner = &c.gameObject();
  r.id = nextId_++;
  rebuildShape(r);
  btRigidBody::btRigidBodyConstructionInfo info(0, &r.motion, r.shape.get());
  r.object = std::make_unique<btRigidBody>(info);
  r.object->setUserPointer(&r);
  c.backend_ = &r;
  records_.push_back(std::move(rec));
  refreshObject(*r.owner);
}

void PhysicsWorld::removeCollider(Collider& c, bool refreshOwner) {
  Record* r = recordOf(c);
  if (!r) return;
  if (r->role == Role::Dynamic && r->body)
    r->body->velocity_ = toVec(r->object->getLinearVelocity());
  if (r->body && r->body->body_ == &c) r->body->body_ = nullptr;
  if (r->inSimulation) removeFromSimulation(*r);
  GameObject* owner = r->owner;
  c.backend_ = nullptr;
  std::erase_if(records_, [r](const std::unique_ptr<Record>& p) { return p.get() == r; });
  // From a destructor the object's component list may be half gone: leave the others as they are.
  if (refreshOwner) refreshObject(*owner);
}

void PhysicsWorld::colliderShapeChanged(Collider& c) {
  Record* r = recordOf(c);
  if (!r) return;
  r->shapeDirty = true;
  refreshObject(*r->owner);  // takes it out, rebuilds, puts it back with its velocity
}

void PhysicsWorld::bodyEnabled(Rigidbody& rb) {
  if (rb.world_) return;
  rb.world_ = this;
  bodies_.push_back(&rb);
  refreshObject(rb.gameObject());
}

void PhysicsWorld::bodyDisabled(Rigidbody& rb) {
  if (rb.world_ != this) return;
  rb.world_ = nullptr;  // refreshObject no longer sees it; its records still point to it
  std::erase(bodies_, &rb);
  refreshObject(rb.gameObject());
  rb.body_ = nullptr;
}

void PhysicsWorld::bodyChanged(Rigidbody& rb) {
  if (rb.world_ == this) refreshObject(rb.gameObject());
}

void PhysicsWorld::bodyDestroyed(Rigidbody& rb) {
  std::erase(bodies_, &rb);
  for (auto& r : records_)
    if (r->body == &rb) r->body = nullptr;
  rb.world_ = nullptr;
}

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb) const {
  const Record* r = rb.body_ ? recordOf(*rb.body_) : nullptr;
  return r ? toVec(r->object->getLinearVelocity()) : rb.velocity_;
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, Vec3 v) {
  Record* r = rb.body_ ? recordOf(*rb.body_) : nullptr;
  if (!r || r->role != Role::Dynamic) return;
  r->object->setLinearVelocity(toBt(v));
  r->object->setInterpolationLinearVelocity(toBt(v));
}

void PhysicsWorld::refreshObject(GameObject& object) {
  Rigidbody* rb = nullptr;
  for (const auto& c : object.components()) {
    auto* b = dynamic_cast<Rigidbody*>(c.get());
    if (b && b->world_ == this) {
      rb = b;
      break;
    }
  }
  // The body rides on the first solid collider, or on the first trigger if there is none.
  Record* carrier = nullptr;
  if (rb) {
    for (const auto& c : object.components()) {
      auto* col = dynamic_cast<Collider*>(c.get());
      Record* r = col ? recordOf(*col) : nullptr;
      if (!r || r->world != this) continue;
      if (!carrier) carrier = r;
      if (!col->isTrigger) {
        carrier = r;
        break;
      }
    }
  }
  for (const auto& c : object.components()) {
    auto* col = dynamic_cast<Collider*>(c.get());
    Record* r = col ? recordOf(*col) : nullptr;
    if (!r || r->world != this) continue;
    // Hand a simulated velocity back to its body before the body changes hands.
    if (r->role == Role::Dynamic && r->body && r->inSimulation)
      r->body->velocity_ = toVec(r->object->getLinearVelocity());
    Role role = Role::Static;
    if (rb) role = r != carrier ? Role::Follower : rb->kinematic_ ? Role::Kinematic : Role::Dynamic;
    // A new shape, filter or response needs the body out of the world; anything else (the ball
    // switching between kinematic and dynamic at every serve) is changed where it is, since
    // adding a body again allocates its broadphase proxy anew.
    const bool inPlace = r->inSimulation && !r->shapeDirty &&
                         r->scale == object.transform().lossyScale() &&
                         r->layer == layerOf(object) && r->trigger == col->isTrigger;
    if (inPlace) {
      configure(*r, role, rb);
      settleInSimulation(*r);
    } else {
      if (r->inSimulation) removeFromSimulation(*r);
      configure(*r, role, rb);
      addToSimulation(*r);
    }
  }
  if (rb) rb->body_ = carrier ? carrier->collider : nullptr;
}

void PhysicsWorld::configure(Record& r, Role role, Rigidbody* body) {
  btRigidBody& o = *r.object;
  Collider& c = *r.collider;
  r.role = role;
  r.body = body;
  r.trigger = c.isTrigger;
  r.layer = layerOf(*r.owner);
  if (r.shapeDirty || r.scale != r.owner->transform().lossyScale()) rebuildShape(r);

  if (role == Role::Dynamic) {
    r.mass = body->mass;
    const float m = body->mass > 0 ? body->mass : 1.0f;
    btVector3 inertia(0, 0, 0);
    r.shape->calculateLocalInertia(m, inertia);
    o.setMassProps(m, inertia);
  } else {
    o.setMassProps(0, btVector3(0, 0, 0));  // also marks it static for Bullet
  }
  int flags = o.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (role == Role::Kinematic || role == Role::Follower)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.updateInertiaTensor();
  o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  o.setGravity(btVector3(0, 0, 0));
  o.setDamping(0, 0);
  r.bounciness = c.bounciness;
  r.friction = c.friction;
  o.setRestitution(c.bounciness);
  o.setFriction(c.friction);
  if (role == Role::Dynamic && body->ccd_) {
    o.setCcdMotionThreshold(kCcdMotionThreshold * r.ccdRadius);
    o.setCcdSweptSphereRadius(kCcdSweptRadius * r.ccdRadius);
  } else {
    o.setCcdMotionThreshold(0);
    o.setCcdSweptSphereRadius(0);
  }
  // Static objects sleep (Bullet then skips static pairs); everything else never does.
  o.forceActivationState(role == Role::Static ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  o.clearForces();
  pushTransform(r);
  const btVector3 v = role == Role::Dynamic ? toBt(body->velocity_) : btVector3(0, 0, 0);
  o.setLinearVelocity(v);
  o.setInterpolationLinearVelocity(v);
  o.setAngularVelocity(btVector3(0, 0, 0));
  o.setInterpolationAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::addToSimulation(Record& r) {
  bt_->world.addRigidBody(r.object.get(), int(1u << r.layer), int(maskOf(r.layer)));
  r.inSimulation = true;
}

void PhysicsWorld::settleInSimulation(Record& r) {
  btRigidBody& o = *r.object;
  bt_->world.relist(o);
  // Fresh manifolds, as after a re-add: no contact point or warm-start impulse of the old role
  // survives. The pairs themselves stay, and the next detection refills them from the pools.
  bt_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o.getBroadphaseHandle(),
                                                                 &bt_->dispatcher);
}

void PhysicsWorld::removeFromSimulation(Record& r) {
  bt_->world.removeRigidBody(r.object.get());
  r.inSimulation = false;
}

void PhysicsWorld::rebuildShape(Record& r) {
  const Vec3 scale = r.owner->transform().lossyScale();
  const Vec3 s = glm::abs(scale);
  std::unique_ptr<btCollisionShape> shape;
  Vec3 center{0, 0, 0};
  if (r.collider->shape_ == Collider::Shape::Sphere) {
    const auto& sphere = static_cast<const SphereCollider&>(*r.collider);
    const float radius = std::max(sphere.radius() * std::max({s.x, s.y, s.z}), kMinExtent);
    shape = std::make_unique<btSphereShape>(radius);
    r.ccdRadius = radius;
    center = sphere.center();
  } else {
    const auto& box = static_cast<const BoxCollider&>(*r.collider);
    const Vec3 half = glm::max(0.5f * box.size() * s, Vec3(kMinExtent));
    auto b = std::make_unique<btBoxShape>(toBt(half));
    const float smallest = std::min({half.x, half.y, half.z});
    b->setMargin(std::min(kBoxMargin, 0.25f * smallest));
    shape = std::move(b);
    r.ccdRadius = smallest;
    center = box.center();
  }
  r.scale = scale;
  r.offset = center * scale;
  r.shapeDirty = false;
  if (r.object) r.object->setCollisionShape(shape.get());
  r.shape = std::move(shape);  // the old shape goes only once nothing refers to it
}

// ---- transforms ----

void PhysicsWorld::pushTransform(Record& r) {
  if (r.scale != r.owner->transform().lossyScale()) {
    // A new scale needs a new shape, which Bullet only takes from an object out of the world.
    const bool was = r.inSimulation;
    if (was) removeFromSimulation(r);
    rebuildShape(r);
    if (r.role == Role::Dynamic && r.body) {
      btVector3 inertia(0, 0, 0);
      const float m = r.body->mass > 0 ? r.body->mass : 1.0f;
      r.shape->calculateLocalInertia(m, inertia);
      r.object->setMassProps(m, inertia);
      r.object->updateInertiaTensor();
    }
    if (was) addToSimulation(r);
  }
  btRigidBody& o = *r.object;
  const btTransform t = r.transformNow();
  // A transform written again unchanged (a paddle held still) changes nothing in the world.
  const bool same = sameTransform(t, o.getWorldTransform()) &&
                    sameTransform(t, o.getInterpolationWorldTransform());
  // All three, so that Bullet infers no velocity from a teleport: the kinematic velocity comes
  // from the interpolation transform to the motion state's.
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  r.motion.setWorldTransform(t);
  if (r.role != Role::Dynamic) {
    o.setLinearVelocity(btVector3(0, 0, 0));
    o.setAngularVelocity(btVector3(0, 0, 0));
    o.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    o.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  if (same) return;
  r.moved = true;
  if (r.inSimulation) bt_->world.updateSingleAabb(&o);
}

void PhysicsWorld::pushChangedTransforms() {
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    const Collider& c = *r.collider;
    if (r.layer != layerOf(*r.owner) || r.trigger != c.isTrigger) {
      refreshObject(*r.owner);  // re-adds with the new filter or response; pushes the transform
      continue;
    }
    if (r.bounciness != c.bounciness || r.friction != c.friction) {
      r.bounciness = c.bounciness;
      r.friction = c.friction;
      r.object->setRestitution(c.bounciness);
      r.object->setFriction(c.friction);
      r.moved = true;  // contact points carry the combined values
    }
    if (r.role == Role::Dynamic && r.body && r.body->mass != r.mass) {
      r.mass = r.body->mass;
      const float m = r.mass > 0 ? r.mass : 1.0f;
      btVector3 inertia(0, 0, 0);
      r.shape->calculateLocalInertia(m, inertia);
      r.object->setMassProps(m, inertia);
      r.object->updateInertiaTensor();
    }
    if (r.owner->transform().hasChanged) pushTransform(r);
  }
  // Only now: several colliders can share one transform.
  for (auto& r : records_) r->owner->transform().hasChanged = false;
}

void PhysicsWorld::syncTransforms() { pushChangedTransforms(); }

// ---- the step ----

void PhysicsWorld::applyAccelerations(float dt) {
  for (Rigidbody* rb : bodies_) {
    const Vec3 a = rb->pendingAcceleration_;
    rb->pendingAcceleration_ = Vec3(0, 0, 0);
    if (rb->kinematic_ || !rb->body_ || a == Vec3(0, 0, 0)) continue;
    btRigidBody& o = *recordOf(*rb->body_)->object;
    o.setLinearVelocity(o.getLinearVelocity() + toBt(a * dt));
  }
  for (auto& r : records_) {
    r->stepVelocity =
        r->role == Role::Dynamic ? r->object->getLinearVelocity() : btVector3(0, 0, 0);
    r->stepStart = r->object->getWorldTransform();
  }
}

void PhysicsWorld::writeBackBodies() {
  bool moved = false;
  for (auto& rp : records_) {
    Record& r = *rp;
    if (r.role != Role::Dynamic || !r.inSimulation) continue;
    const btTransform& t = r.object->getWorldTransform();
    if (!sameTransform(t, r.stepStart)) r.moved = true;
    const Quat q = toQuat(t.getRotation());
    Transform& tf = r.owner->transform();
    tf.setRotation(q);
    tf.setPosition(toVec(t.getOrigin()) - q * r.offset);
    moved = true;
  }
  if (!moved) return;
  // The other colliders of a body's object follow it now, so this step's contacts see them there.
  for (auto& r : records_)
    if (r->role == Role::Follower && r->owner->transform().hasChanged) pushTransform(*r);
  // Not pushed back next step: Bullet already has these.
  for (auto& r : records_)
    if (r->role == Role::Dynamic) r->owner->transform().hasChanged = false;
}

void PhysicsWorld::detectMovedContacts() {
  for (auto& r : records_)
    if (r->moved && r->role == Role::Dynamic && r->inSimulation)
      bt_->world.updateSingleAabb(r->object.get());  // finds the pairs it moved into
  bt_->dispatcher.dispatchAllCollisionPairs(bt_->broadphase.getOverlappingPairCache(),
                                            bt_->world.getDispatchInfo(), &bt_->dispatcher);
  for (auto& r : records_) r->moved = false;
}

void PhysicsWorld::holdIdleCcd(float dt) {
  for (auto& rp : records_) {
    Record& r = *rp;
    if (!r.sweeps()) continue;
    btRigidBody& o = *r.object;
    const btVector3& from = o.getWorldTransform().getOrigin();
    const btVector3 to = from + o.getLinearVelocity() * dt;
    const btScalar threshold = o.getCcdMotionThreshold();
    if ((to - from).length2() <= threshold * threshold) continue;  // Bullet would not sweep
    // Bullet sweeps against solid colliders only. With none within reach of the step's motion
    // (nothing near enough either to change the velocity in the solver) it would find nothing.
    if (Backend::mayMeetOnTheWay(*this, r, from, to, false)) continue;
    o.setCcdMotionThreshold(0);
    r.ccdHeld = true;
  }
}

void PhysicsWorld::releaseCcd() {
  for (auto& r : records_) {
    if (!r->ccdHeld) continue;
    r->object->setCcdMotionThreshold(kCcdMotionThreshold * r->ccdRadius);
    r->ccdHeld = false;
  }
}

void PhysicsWorld::sweepTriggers() {
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (!r.sweeps()) continue;
    const btTransform& now = r.object->getWorldTransform();
    const btScalar threshold = r.object->getCcdMotionThreshold();
    const btVector3& from = r.stepStart.getOrigin();
    if ((now.getOrigin() - from).length2() <= threshold * threshold) continue;
    if (!Backend::mayMeetOnTheWay(*this, r, from, now.getOrigin(), true)) continue;
    // A fast body can cross a trigger between two steps without ever overlapping it at one.
    Backend::TriggerSweep sweep(*this, r);
    bt_->world.convexSweepTest(static_cast<const btConvexShape*>(r.shape.get()),
                               btTransform(now.getBasis(), from), now, sweep);
  }
}

void PhysicsWorld::collectTouching(bool atEnd) {
  btDispatcher& d = bt_->dispatcher;
  const int manifolds = d.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    Record* a = Record::of(m->getBody0());
    Record* b = Record::of(m->getBody1());
    if (!a || !b) continue;
    const uint32_t first = static_cast<uint32_t>(raw_.size());
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& mp = m->getContactPoint(p);
      // At the end: close enough to touch. Straight after the solver: pushed apart by it, which
      // can happen a hair above kTouchDistance and leave nothing touching at the end.
      const bool touches = atEnd ? mp.getDistance() < kTouchDistance : mp.getAppliedImpulse() > 0;
      if (touches)
        raw_.push_back({mp.getPositionWorldOnA(), mp.getPositionWorldOnB(), mp.m_normalWorldOnB,
                        mp.getDistance(), m->getBody0()});
    }
    const uint32_t count = static_cast<uint32_t>(raw_.size()) - first;
    if (count) touching_.push_back({pairKey(a->id, b->id), a, b, first, count, atEnd});
  }
}

void PhysicsWorld::collectEntries() {
  // By pair, and within a pair the points seen at the end first.
  std::sort(touching_.begin(), touching_.end(), [](const TouchingPair& x, const TouchingPair& y) {
    return x.key != y.key ? x.key < y.key : x.atEnd > y.atEnd;
  });

  current_.clear();
  entries_.clear();
  points_.clear();
  for (size_t i = 0; i < touching_.size();) {
    size_t end = i;
    while (end < touching_.size() && touching_[end].key == touching_[i].key) ++end;
    const uint64_t key = touching_[i].key;
    current_.push_back(key);
    if (std::binary_search(previous_.begin(), previous_.end(), key)) {
      i = end;
      continue;
    }
    Record* a = touching_[i].a->id < touching_[i].b->id ? touching_[i].a : touching_[i].b;
    Record* b = a == touching_[i].a ? touching_[i].b : touching_[i].a;
    Entry e;
    e.a = Handle<Collider>(a->collider);
    e.b = Handle<Collider>(b->collider);
    e.bodyA = Handle<Rigidbody>(a->body);
    e.bodyB = Handle<Rigidbody>(b->body);
    e.trigger = a->trigger || b->trigger;
    if (!e.trigger) {
      e.velocityA = toVec(b->stepVelocity - a->stepVelocity);
      e.velocityB = -e.velocityA;
      e.firstPoint = static_cast<uint32_t>(points_.size());
      // The points where the bodies are now; those of the solver only if there are none.
      const bool atEnd = touching_[i].atEnd;
      // a's view, then b's: each point on the receiver's surface, the normal pointing at it.
      for (Record* self : {a, b}) {
        Record* other = self == a ? b : a;
        for (size_t k = i; k < end && touching_[k].atEnd == atEnd; ++k) {
          for (uint32_t p = 0; p < touching_[k].pointCount; ++p) {
            const RawPoint& rp = raw_[touching_[k].firstPoint + p];
            const bool selfIs0 = rp.body0 == self->object.get();
            ContactPoint cp;
            cp.point = toVec(selfIs0 ? rp.onA : rp.onB);
            cp.normal = toVec(selfIs0 ? rp.normalOnB : -rp.normalOnB);
            cp.separation = rp.distance;
            cp.thisCollider = self->collider;
            cp.otherCollider = other->collider;
            points_.push_back(cp);
          }
        }
      }
      e.pointCount = (static_cast<uint32_t>(points_.size()) - e.firstPoint) / 2;
    }
    entries_.push_back(e);
    i = end;
  }
  previous_.swap(current_);
}

namespace {

// Calls `call` on every active, enabled component of `self`'s object, stopping as soon as a
// callback has made either collider go away.
template <class F>
void deliver(const Handle<Collider>& self, const Handle<Collider>& other, F&& call) {
  Collider* s = self.get();
  Collider* o = other.get();
  if (!s || !o || s->gameObject().isDestroyed() || o->gameObject().isDestroyed()) return;
  GameObject& target = s->gameObject();
  const size_t count = target.components().size();  // not those a callback adds
  for (size_t i = 0; i < count; ++i) {
    if (!self.get() || !(o = other.get())) return;
    const auto& comps = target.components();
    if (i >= comps.size()) return;
    Component& c = *comps[i];
    if (c.isActiveAndEnabled()) call(c, *o);
  }
}

}  // namespace

void PhysicsWorld::dispatchEntries() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.trigger) {
      deliver(e.a, e.b, [](Component& c, Collider& other) { c.onTriggerEnter(other); });
      deliver(e.b, e.a, [](Component& c, Collider& other) { c.onTriggerEnter(other); });
      continue;
    }
    const ContactPoint* points = points_.data() + e.firstPoint;
    auto side = [&](const Handle<Collider>& self, const Handle<Collider>& other,
                    const Handle<Rigidbody>& otherBody, Vec3 velocity, const ContactPoint* first) {
      deliver(self, other, [&](Component& c, Collider& o) {
        Collision col;
        col.collider = &o;
        col.gameObject = &o.gameObject();
        col.rigidbody = otherBody.get();
        col.relativeVelocity = velocity;
        col.contacts = std::span<const ContactPoint>(first, e.pointCount);
        c.onCollisionEnter(col);
      });
    };
    side(e.a, e.b, e.bodyB, e.velocityA, points);
    side(e.b, e.a, e.bodyA, e.velocityB, points + e.pointCount);
  }
}

void PhysicsWorld::fixedStep(float dt) {
  pushChangedTransforms();
  applyAccelerations(dt);
  holdIdleCcd(dt);
  bt_->world.stepSimulation(dt, 0, dt);
  releaseCcd();
  for (auto& r : records_) r->moved = false;
  touching_.clear();
  raw_.clear();
  collectTouching(false);
  writeBackBodies();
  // Bullet's manifolds describe the start of the step; contacts are reported where the bodies
  // are now, at the same moment the callbacks see in the transforms. Only the bodies the step
  // moved (and what follows them) are looked at again.
  detectMovedContacts();
  collectTouching(true);
  sweepTriggers();
  collectEntries();
  dispatchEntries();
}

// ---- layers ----

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  if (layersCollide(layerA, layerB) == collide) return;
  if (collide) {
    matrix_[layerA] |= 1u << layerB;
    matrix_[layerB] |= 1u << layerA;
  } else {
    matrix_[layerA] &= ~(1u << layerB);
    matrix_[layerB] &= ~(1u << layerA);
  }
  // Bullet keeps pairs it has already made: re-adding drops them and filters afresh.
  for (auto& r : records_) {
    if (!r->inSimulation || (r->layer != layerA && r->layer != layerB)) continue;
    removeFromSimulation(*r);
    addToSimulation(*r);
  }
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
  return (matrix_[layerA] >> layerB) & 1u;
}

// ---- ray casts ----

namespace {

bool rayEnds(const Ray& ray, float maxDistance, btVector3& from, btVector3& to, float& length) {
  const float len = glm::length(ray.direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;  // also false for NaN
  length = std::min(maxDistance, kMaxRayDistance);
  from = toBt(ray.origin);
  to = toBt(ray.origin + ray.direction * (length / len));
  return true;
}

void fillHit(const btCollisionWorld::ClosestRayResultCallback& cb, float length, RaycastHit& hit) {
  hit.point = toVec(cb.m_hitPointWorld);
  hit.normal = toVec(cb.m_hitNormalWorld.normalized());
  hit.distance = cb.m_closestHitFraction * length;
}

}  // namespace

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  btVector3 from, to;
  float length = 0;
  if (!rayEnds(ray, maxDistance, from, to, length)) return false;
  syncTransforms();  // casts see the transforms as they are now, not as of the last step
  Backend::MaskedRay cb(from, to, layerMask);
  bt_->world.rayTest(from, to, cb);
  const Record* r = cb.hasHit() ? Record::of(cb.m_collisionObject) : nullptr;
  if (!r) return false;
  fillHit(cb, length, hit);
  hit.collider = r->collider;
  return true;
}

bool PhysicsWorld::raycastCollider(const Collider& c, const Ray& ray, RaycastHit& hit,
                                   float maxDistance) {
  Record* r = recordOf(c);
  btVector3 from, to;
  float length = 0;
  if (!r || !rayEnds(ray, maxDistance, from, to, length)) return false;
  if (r->scale != r->owner->transform().lossyScale()) pushTransform(*r);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  const btTransform identity = btTransform::getIdentity();
  btTransform rayFrom = identity, rayTo = identity;
  rayFrom.setOrigin(from);
  rayTo.setOrigin(to);
  // Where the collider is now, even if its transform moved since the last step.
  btCollisionWorld::rayTestSingle(rayFrom, rayTo, r->object.get(), r->shape.get(),
                                  r->transformNow(), cb);
  if (!cb.hasHit()) return false;
  fillHit(cb, length, hit);
  hit.collider = r->collider;
  return true;
}

}  // namespace engine
