// Delayed calls in game time and routine resumption, in the order the frame loop asks for them.
#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Time.h"

namespace engine {

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const Time& t = time();
  p.wait = kind;
  p.frame = t.frameCount();
  p.condition = std::move(condition);
  if (kind == Routine::Wait::GameSeconds) p.resumeAt = t.time() + seconds;
  if (kind == Routine::Wait::RealSeconds) p.resumeAt = t.realtimeSinceStartup() + seconds;
}

Scheduler::Scheduler(const Time& time) : time_(time) {
  calls_.reserve(32);
  routines_.reserve(16);
}

void Scheduler::CallName::set(std::string_view n) {
  const size_t len = n.size() < sizeof text - 1 ? n.size() : sizeof text - 1;
  std::copy_n(n.data(), len, text);
  text[len] = '\0';
}

Scheduler::~Scheduler() {
  for (Running& r : routines_) r.h.destroy();
}

void Scheduler::invoke(Component& owner, std::string_view name, float seconds,
                       std::function<void()> call) {
Call c{Handle<Component>(owner), {}, time_.time() + seconds, nextSequence_++, std::move(call)};
  c.name.set(name);
  calls_.push_back(std::move(c));
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
  const ObjectId id = owner.objectId();
  for (Call& c : calls_)
    if (c.owner.id() == id && c.name == name) c.owner.reset();
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
  const ObjectId id = owner.objectId();
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return c.owner.id() == id && c.name == name && c.owner;
  });
}

bool Scheduler::ownerCanRun(const Running& r) const {
  Component* c = r.owner.get();
  return c && !c->isDestroyed() && c->gameObject().activeInHierarchy();
}

bool Scheduler::resume(Running& r) {
  if (!ownerCanRun(r)) return false;
  r.h.promise().wait = Routine::Wait::None;
  r.h.resume();
  return !r.h.done();
}

void Scheduler::start(Component& owner, Routine routine) {
  Running r{Handle<Component>(owner), routine.release()};
  if (!r.h) return;
  if (resume(r)) {
    routines_.push_back(r);
  } else {
    r.h.destroy();
  }
}

void Scheduler::stopAll(const Component& owner) {
  const ObjectId id = owner.objectId();
  for (Running& r : routines_)
    if (r.owner.id() == id) r.owner.reset();
}

void Scheduler::runDue() {
  // Delayed calls due now, in order of due time then of scheduling. Calls added while these run
  // wait for the next frame, even with a zero delay.
  const double now = time_.time();
  const uint64_t limit = nextSequence_;
  for (;;) {
    Call* best = nullptr;
    for (Call& c : calls_)
      if (c.owner && c.sequence < limit && c.due <= now &&
          (!best || c.due < best->due || (c.due == best->due && c.sequence < best->sequence)))
        best = &c;
    if (!best) break;
    // Move the call out before running it: it may schedule more and grow the vector.
    std::function<void()> fn = std::move(best->fn);
    best->owner.reset();
    fn();
  }
  std::erase_if(calls_, [](const Call& c) { return !c.owner; });

  // Routines started during this pass already ran up to their first wait.
  const size_t count = routines_.size();
  const uint64_t frame = time_.frameCount();
  const double real = time_.realtimeSinceStartup();
  for (size_t i = 0; i < count; ++i) {
    Running r = routines_[i];
    if (!r.owner) continue;
    auto& p = r.h.promise();
    bool ready = false;
    switch (p.wait) {
      case Routine::Wait::NextFrame:
        ready = frame > p.frame;
        break;
      case Routine::Wait::GameSeconds:
        ready = now >= p.resumeAt;
        break;
      case Routine::Wait::RealSeconds:
        ready = real >= p.resumeAt;
        break;
      case Routine::Wait::Until:
        ready = frame > p.frame && (!p.condition || p.condition());
        break;
      case Routine::Wait::None:
        ready = true;
        break;
      case Routine::Wait::EndOfFrame:
        break;
    }
    if (!ownerCanRun(r)) {
      routines_[i].owner.reset();
      continue;
    }
    if (ready && !resume(r)) routines_[i].owner.reset();
  }
  prune();
}

void Scheduler::runEndOfFrame() {
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    Running r = routines_[i];
    if (!r.owner || r.h.promise().wait != Routine::Wait::EndOfFrame) continue;
    if (!resume(r)) routines_[i].owner.reset();
  }
  prune();
}

void Scheduler::prune() {
  std::erase_if(calls_, [](const Call& c) { return !c.owner; });
  std::erase_if(routines_, [](Running& r) {
    if (r.owner && !r.h.done() && r.owner->gameObject().activeInHierarchy()) return false;
    r.h.destroy();
    return true;
  });
}

}  // namespace engine
