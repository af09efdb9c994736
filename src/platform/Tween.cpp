// The tween engine: eased moves of transforms and floats, stepped once a frame in game time.
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "platform/UiGraphics.h"

namespace engine {
namespace {

// Frame times are floats, so a duration made of whole frames can fall a hair short of its
// last frame; this much slack lets it end on that frame instead of one later.
constexpr double kReachSlack = 1e-5;

}  // namespace

float easeValue(Ease ease, float f) {
  f = std::clamp(f, 0.0f, 1.0f);
  switch (ease) {
    case Ease::OutQuad:
      return f * (2.0f - f);
    case Ease::InExpo:
      return f == 0.0f ? 0.0f : std::exp2(10.0f * (f - 1.0f));
    case Ease::Linear:
      break;
  }
  return f;
}

struct TweenEngine::Entry {
  enum class Kind : uint8_t { Float, WorldX, LocalX, Local, AnchorX, Alpha };

  uint32_t id = 0;
  ObjectId target;
  Kind kind = Kind::Float;
  Ease ease = Ease::OutQuad;
  bool paused = false;
  bool ended = false;
  Transform* transform = nullptr;  // for the transform kinds; alive while `target` is
  // For the interface kinds: the component written, which may go before its object, so it is
  // checked by its own id at every step.
  Component* component = nullptr;
  ObjectId componentId;
  Vec3 from{0, 0, 0};  // a float tween uses x only
  Vec3 to{0, 0, 0};
  float duration = 0;
  double elapsed = 0;
  std::function<void(float)> set;
  std::function<void()> onComplete;
};

// --- Tween ---------------------------------------------------------------------------------

Tween& Tween::onComplete(std::function<void()> callback) {
  if (TweenEngine::Entry* e = engine_ ? engine_->find(id_) : nullptr)
    e->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::setEase(Ease ease) {
  if (TweenEngine::Entry* e = engine_ ? engine_->find(id_) : nullptr) e->ease = ease;
  return *this;
}

bool Tween::isActive() const { return engine_ && engine_->find(id_) != nullptr; }

void Tween::kill() {
  TweenEngine::Entry* e = engine_ ? engine_->find(id_) : nullptr;
  if (!e) return;
  e->ended = true;
  engine_->compact();
}

// --- TweenEngine ---------------------------------------------------------------------------

TweenEngine::TweenEngine() {
  // Room for a busy scene, so that starting tweens in play does not grow the vectors, even
  // when many callbacks start their next move in the same step.
  constexpr size_t kRoom = 64;
  entries_.reserve(kRoom);
  incoming_.reserve(kRoom);
}

TweenEngine::~TweenEngine() = default;

void TweenEngine::init(const TweenSettings& settings) {
  if (initialised_) return;
  settings_ = settings;
  initialised_ = true;
}

TweenEngine::Entry* TweenEngine::find(uint32_t id) {
  for (std::vector<Entry>* list : {&entries_, &incoming_}) {
    auto it = std::lower_bound(list->begin(), list->end(), id,
                               [](const Entry& e, uint32_t key) { return e.id < key; });
    if (it != list->end() && it->id == id) return it->ended ? nullptr : &*it;
  }
  return nullptr;
}

TweenEngine::Entry& TweenEngine::push(Object& target, float duration) {
  std::vector<Entry>& list = stepping_ ? incoming_ : entries_;
  Entry& e = list.emplace_back();
  e.id = nextId_++;
  e.target = target.objectId();
  e.duration = duration;
  return e;
}

Tween TweenEngine::handleOf(const Entry& entry) { return Tween(this, entry.id); }

Tween TweenEngine::add(Object& target, std::function<float()> get, std::function<void(float)> set,
                       float to, float duration) {
  Entry& e = push(target, duration);
  e.kind = Entry::Kind::Float;
  e.from.x = get ? get() : 0.0f;
  e.to.x = to;
  e.set = std::move(set);
  return handleOf(e);
}

Tween TweenEngine::moveX(Transform& t, float toWorldX, float duration) {
  Entry& e = push(t.gameObject(), duration);
  e.kind = Entry::Kind::WorldX;
  e.transform = &t;
  e.from.x = t.position().x;
  e.to.x = toWorldX;
  return handleOf(e);
}

Tween TweenEngine::localMoveX(Transform& t, float toLocalX, float duration) {
  Entry& e = push(t.gameObject(), duration);
  e.kind = Entry::Kind::LocalX;
  e.transform = &t;
  e.from.x = t.localPosition().x;
  e.to.x = toLocalX;
  return handleOf(e);
}

Tween TweenEngine::localMove(Transform& t, Vec3 toLocal, float duration) {
  Entry& e = push(t.gameObject(), duration);
  e.kind = Entry::Kind::Local;
  e.transform = &t;
  e.from = t.localPosition();
  e.to = toLocal;
  return handleOf(e);
}

Tween TweenEngine::anchorMoveX(RectTransform& rect, float toX, float duration) {
  Entry& e = push(rect.gameObject(), duration);
  e.kind = Entry::Kind::AnchorX;
  e.component = &rect;
  e.componentId = rect.objectId();
  e.from.x = rect.anchoredPosition.x;
  e.to.x = toX;
  return handleOf(e);
}

Tween TweenEngine::fade(Graphic& graphic, float toAlpha, float duration) {
  Entry& e = push(graphic.gameObject(), duration);
  e.kind = Entry::Kind::Alpha;
  e.component = &graphic;
  e.componentId = graphic.objectId();
  e.from.x = graphic.color.a;
  e.to.x = toAlpha;
  return handleOf(e);
}

Tween TweenEngine::tweenFloat(Object& target, std::function<float()> get,
                              std::function<void(float)> set, float to, float duration) {
  return add(target, std::move(get), std::move(set), to, duration);
}

template <class F>
int TweenEngine::forEachLive(F&& f) {
  int count = 0;
  for (std::vector<Entry>* list : {&entries_, &incoming_})
    for (Entry& e : *list)
      if (!e.ended && f(e)) ++count;
  return count;
}

int TweenEngine::kill(const Object& target) {
  const ObjectId id = target.objectId();
  const int n = forEachLive([id](Entry& e) {
    if (e.target != id) return false;
    e.ended = true;
    return true;
  });
  compact();
  return n;
}

int TweenEngine::pause(const Object& target) {
  const ObjectId id = target.objectId();
  return forEachLive([id](Entry& e) {
    if (e.target != id || e.paused) return false;
    e.paused = true;
    return true;
  });
}

int TweenEngine::play(const Object& target) {
  const ObjectId id = target.objectId();
  return forEachLive([id](Entry& e) {
    if (e.target != id || !e.paused) return false;
    e.paused = false;
    return true;
  });
}

int TweenEngine::killAll() {
  const int n = forEachLive([](Entry& e) {
    e.ended = true;
    return true;
  });
  compact();
  return n;
}

int TweenEngine::activeCount() const {
  int n = 0;
  for (const std::vector<Entry>* list : {&entries_, &incoming_})
    for (const Entry& e : *list) n += e.ended ? 0 : 1;
  return n;
}

void TweenEngine::compact() {
  if (stepping_) return;  // the step compacts when it is done
  // Erasing moves the survivors down in place: the capacity, and so the memory, is kept.
  std::erase_if(entries_, [](const Entry& e) { return e.ended; });
}

void TweenEngine::write(Entry& e, Vec3 v) {
  switch (e.kind) {
    case Entry::Kind::Float:
      if (e.set) e.set(v.x);
      break;
    case Entry::Kind::WorldX: {
      Vec3 p = e.transform->position();
      p.x = v.x;
      e.transform->setPosition(p);
      break;
    }
    case Entry::Kind::LocalX: {
      Vec3 p = e.transform->localPosition();
      p.x = v.x;
      e.transform->setLocalPosition(p);
      break;
    }
    case Entry::Kind::Local:
      e.transform->setLocalPosition(v);
      break;
    case Entry::Kind::AnchorX:
      static_cast<RectTransform*>(e.component)->anchoredPosition.x = v.x;
      break;
    case Entry::Kind::Alpha:
      static_cast<Graphic*>(e.component)->color.a = v.x;
      break;
  }
}

void TweenEngine::targetLost() {
  if (!settings_.tolerateDeadTargets)
    logError("tween: its target was destroyed; the tween ended");
  else if (!settings_.logErrorsOnly)
    logDebug("tween: its target was destroyed; the tween ended");
}

void TweenEngine::step(float dt) {
  if (stepping_) return;  // a callback stepping the engine again would step tweens twice
  if (!(dt > 0)) dt = 0;
  stepping_ = true;
  // Entries made by callbacks go to incoming_, so entries_ never moves during the loop and
  // a reference into it stays good across the callbacks; ended ones are only flagged.
  for (Entry& e : entries_) {
    if (e.ended) continue;
    if (!registry::lookup(e.target) || (e.component && !registry::lookup(e.componentId))) {
      e.ended = true;
      targetLost();
      continue;
    }
    if (e.paused) continue;
    e.elapsed += dt;
    if (e.elapsed + kReachSlack < e.duration) {
      const float eased = easeValue(e.ease, static_cast<float>(e.elapsed / e.duration));
      write(e, e.from + (e.to - e.from) * eased);
      continue;
    }
    // The end: exactly the target value, then the callback (which may kill this one first).
    write(e, e.to);
    if (e.ended || !registry::lookup(e.target)) {
      e.ended = true;
      continue;
    }
    e.ended = true;
    std::function<void()> done = std::move(e.onComplete);
    if (done) done();
  }
  stepping_ = false;
  compact();
  if (!incoming_.empty()) {
    // Growing entries_ here allocates only when more tweens run at once than ever before.
    std::move(incoming_.begin(), incoming_.end(), std::back_inserter(entries_));
    incoming_.clear();
    compact();
  }
}

}  // namespace engine
