// The visual effects a renderer draws from data: a ball trail, a particle emitter, a projector.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class GameObject;
struct Texture;

// A ribbon behind a moving object: positions sampled in lateUpdate while emitting, each kept
// for `time` seconds of game time, at most kCapacity of them.
class TrailRenderer : public Component {
 public:
  static constexpr int kCapacity = 64;

  struct Point {
    Vec3 position{0, 0, 0};
    float time = 0;  // game time it was sampled
  };

  float time = 0.5f;         // seconds a point lives
  float startWidth = 0.05f;  // at the object
  float endWidth = 0.0f;     // at the oldest point
  // A new point only once the object has moved this far from the newest one.
  float minVertexDistance = 0.01f;
  Color color;
  bool emitting = true;

  // Points oldest first.
  int pointCount() const { return count_; }
  const Point& point(int i) const;
  // Drops every point (after a teleport, so no ribbon is drawn across the jump).
  void clear() { count_ = 0; }

  void lateUpdate() override;

 private:
  std::array<Point, kCapacity> ring_{};
  int first_ = 0;
  int count_ = 0;
};

// Particles emitted from the object's position along its up axis with some spread, moved by
// their velocity and gravity. The pool is allocated when the system is created and never again.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 0;
    bool alive = false;
  };

  explicit ParticleSystem(int capacity = 64);

  float rate = 10.0f;          // particles a second while emitting
  float startLifetime = 1.0f;  // seconds
  float startSpeed = 1.0f;     // world units a second
  float startSize = 0.05f;
  float spread = 0.3f;  // largest sideways part of the launch direction, relative to up
  Vec3 gravity{0, 0, 0};
  Color color;

  void setEmission(bool on);
  bool emissionEnabled() const { return emission_; }

  int capacity() const { return static_cast<int>(particles_.size()); }
  int aliveCount() const { return alive_; }
  // The whole pool; only entries with `alive` set are drawn.
  const std::vector<Particle>& particles() const { return particles_; }
  void clear();

  void update() override;

 private:
  float nextUnit();  // in [-1, 1]; the system's own sequence, so effects never draw on the
                     // game's shared generator

  std::vector<Particle> particles_;
  float pending_ = 0;  // emission owed but not yet whole
  int alive_ = 0;
  uint32_t seed_ = 0x9e3779b9u;
  bool emission_ = true;
};

// Casts a picture down its forward axis onto what lies below (the ball's shadow); switched on
// and off with the component's own enabled switch. Renderers that receive no shadows get none. Its
// volume is a square box along forward: 2 * orthographicSize across (the object's x and y), from
// nearClip to farClip ahead. Surfaces in the box that face the projector get its colour blended in,
// by the texture's alpha (its top row towards the object's +y) or, without a texture, by a soft
// disc.
class Projector : public Component {
 public:
  float orthographicSize = 0.05f;  // half the height of the projected area, world units
  float nearClip = 0.01f;
  float farClip = 10.0f;
  Color color{0, 0, 0, 0.5f};
  const Texture* texture = nullptr;  // owned elsewhere; null projects a plain disc
  // Bit i set: objects on layer i never receive it.
  uint32_t ignoreLayers = 0;

  // From world space to the box's: x and y in [-1, 1] across, z in [0, 1] from nearClip to
  // farClip. The object's scale plays no part.
  Mat4 worldToBox() const;
  // Whether it may fall on the object's meshes. Never on its own object or that object's
  // ancestors (a projector carried by the ball does not darken the ball), nor on an ignored
  // layer.
  bool fallsOn(const GameObject& object) const;
};

// The effects of an object that a frame shows, or null for each one it does not: the object is
// active and not being destroyed (nor any ancestor), and the component is enabled, not being
// destroyed and has something to show (a trail of two points or more, a particle alive, a
// projector).
struct VisibleEffects {
  const TrailRenderer* trail = nullptr;
  const ParticleSystem* particles = nullptr;
  const Projector* projector = nullptr;
};
// False when the object shows none of them.
bool visibleEffects(const GameObject& object, VisibleEffects& out);

}  // namespace engine
