// Rigid bodies, colliders, trigger volumes, contacts and ray casts: the physics the game sees.
//
// The backend is Bullet (PhysicsWorld.cpp). The game only meets these components and the
// Physics service; no Bullet type appears here.
#pragma once

#include <cstdint>
#include <span>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class PhysicsWorld;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // need not be unit length; casts normalise it
};

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;
};

struct ContactPoint {
  Vec3 point{0, 0, 0};   // world space, on the surface of the collider that receives the callback
  Vec3 normal{0, 1, 0};  // world space, pointing from the other collider towards this one
  float separation = 0;  // negative when penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What onCollisionEnter receives: the other side of the pair and the pair's contact points.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other side's body, null for a static collider
  // The other side's velocity relative to this one at the start of the step (the closing speed).
  Vec3 relativeVelocity{0, 0, 0};
  std::span<const ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& getContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// A body on the same object as its collider. Without one a collider is static (it may still be
// moved by its transform). No engine gravity and no damping: the game adds its own accelerations.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  bool isKinematic() const { return kinematic_; }
  // A kinematic body follows its transform and is not moved by contacts or velocity.
  void setKinematic(bool on);
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // Added to the velocity, as v += a * dt, in the next physics step only (then cleared).
  void addAcceleration(Vec3 a);
  // Sweep tests against tunnelling for fast, small bodies (the ball).
  void setContinuousCollision(bool on);
  bool continuousCollision() const { return ccd_; }
  // Read when the body is built and before every step; zero or less counts as 1.
  float mass = 1.0f;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsWorld;
  bool kinematic_ = false;
  bool ccd_ = false;
  Vec3 velocity_{0, 0, 0};
  Vec3 pendingAcceleration_{0, 0, 0};
  Collider* body_ = nullptr;       // the collider that carries this body in the backend
  PhysicsWorld* world_ = nullptr;  // the world it is enabled in
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  // Restitution and friction of the surface (for contacts no game code overrides).
  float bounciness = 0.8f;
  float friction = 0.2f;

  // Ray cast against this collider alone (triggers too).
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
  // The rigid body on this object, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  friend class PhysicsWorld;
  enum class Shape { Sphere, Box };
  explicit Collider(Shape shape) : shape_(shape) {}
  // Called after a size field changes, so the backend rebuilds the shape.
  void shapeChanged();

  Shape shape_;
  void* backend_ = nullptr;  // the backend's record of this collider
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    shapeChanged();
  }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
  }

 private:
  float radius_ = 0.5f;
  Vec3 center_{0, 0, 0};
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
  }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
  }

 private:
  Vec3 size_{1, 1, 1};
  Vec3 center_{0, 0, 0};
};

// The physics service: ray casts and the layer collision matrix.
class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  virtual ~Physics() = default;
  // Closest hit along the ray within maxDistance among colliders whose object's layer is in
  // layerMask (triggers included).
  virtual bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                       uint32_t layerMask = kAllLayers) = 0;
  // Whether objects of two layers collide (and produce contacts and trigger entries).
  virtual void setLayerCollision(int layerA, int layerB, bool collide) = 0;
  virtual bool layersCollide(int layerA, int layerB) const = 0;
  // Pushes every moved transform to its collider now (the engine also does it before each step).
  virtual void syncTransforms() = 0;
};

}  // namespace engine
