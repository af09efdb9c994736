// Sampling of the trail, simulation of the particle pool, the projector's volume, and which
// effects a frame shows.
#include "platform/Effects.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

const TrailRenderer::Point& TrailRenderer::point(int i) const {
  return ring_[static_cast<size_t>((first_ + i) % kCapacity)];
}

void TrailRenderer::lateUpdate() {
  const float now = static_cast<float>(engine::time().time());
  // Old points fade out even when emission is off, so the ribbon shrinks away behind the ball.
  while (count_ > 0 && now - point(0).time > time) {
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  if (!emitting) return;
  const Vec3 p = transform().position();
  if (count_ > 0) {
    const Vec3 d = p - point(count_ - 1).position;
    if (glm::dot(d, d) < minVertexDistance * minVertexDistance) return;
  }
  if (count_ == kCapacity) {  // full: the oldest point makes room
    first_ = (first_ + 1) % kCapacity;
    --count_;
  }
  ring_[static_cast<size_t>((first_ + count_) % kCapacity)] = Point{p, now};
  ++count_;
}

ParticleSystem::ParticleSystem(int capacity)
    : particles_(static_cast<size_t>(std::max(capacity, 0))) {}

void ParticleSystem::setEmission(bool on) {
  emission_ = on;
  if (!on) pending_ = 0;  // a restart begins afresh, not with a burst of what was owed
}

void ParticleSystem::clear() {
  for (Particle& p : particles_) p.alive = false;
  alive_ = 0;
  pending_ = 0;
}

float ParticleSystem::nextUnit() {
  // xorshift32: cheap, and the effect's look does not depend on the game's random draws.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void ParticleSystem::update() {
  const float dt = engine::time().deltaTime();
  alive_ = 0;
  for (Particle& p : particles_) {
    if (!p.alive) continue;
    p.age += dt;
    if (p.age >= p.lifetime) {
      p.alive = false;
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++alive_;
  }
  if (!emission_) return;
  pending_ += rate * dt;
  if (pending_ < 1.0f) return;
  const Transform& t = transform();
  const Vec3 origin = t.position();
  const Vec3 up = t.up(), right = t.right(), forward = t.forward();
  for (Particle& p : particles_) {
    if (pending_ < 1.0f) break;
    if (p.alive) continue;
    Vec3 dir = up + right * (spread * nextUnit()) + forward * (spread * nextUnit());
    p = Particle{origin, glm::normalize(dir) * startSpeed, 0.0f, startLifetime, true};
    pending_ -= 1.0f;
    ++alive_;
  }
  // A full pool drops what it cannot hold instead of saving it up.
  pending_ = std::fmod(pending_, 1.0f);
}

Mat4 Projector::worldToBox() const {
  const Transform& t = transform();
  const Mat4 boxToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  const float half = orthographicSize > 0 ? orthographicSize : 1e-6f;
  const float depth = farClip > nearClip ? farClip - nearClip : 1e-6f;
  const Mat4 toBox = glm::scale(glm::translate(Mat4(1.0f), Vec3(0, 0, -nearClip / depth)),
                                Vec3(1.0f / half, 1.0f / half, 1.0f / depth));
  return toBox * glm::inverse(boxToWorld);
}

bool Projector::fallsOn(const GameObject& object) const {
  if (object.layer >= 0 && object.layer < 32 && (ignoreLayers >> object.layer) & 1u) return false;
  return !transform().isChildOf(object.transform());
}

bool visibleEffects(const GameObject& object, VisibleEffects& out) {
  out = {};
  if (!object.activeInHierarchy()) return false;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().isDestroyed()) return false;
  for (const auto& c : object.components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    if (!out.trail)
      if (const auto* trail = componentCast<TrailRenderer>(c.get());
          trail && trail->pointCount() >= 2)
        out.trail = trail;
    if (!out.particles)
      if (const auto* particles = componentCast<ParticleSystem>(c.get());
          particles && particles->aliveCount() > 0)
        out.particles = particles;
    if (!out.projector) out.projector = componentCast<Projector>(c.get());
  }
  return out.trail || out.particles || out.projector;
}

}  // namespace engine
