// Checked handles: an index and a generation, so a destroyed object reads as empty, never dangling.
#pragma once

#include <cstdint>

namespace engine {

class Object;

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

// The table of live engine objects. Slot 0 is never used, so a zero id is empty.
namespace registry {
ObjectId add(Object* object);
void remove(ObjectId id);
Object* lookup(ObjectId id);
// Live objects in the table (for leak checks in tests and soak runs).
uint32_t liveCount();
// Slots in the table, live or free: its size never shrinks, so growth shows a rising peak.
uint32_t slotCount();
ObjectId idOf(const Object* object);
}  // namespace registry

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* object);  // NOLINT: implicit from a pointer, as a reference is taken
  Handle(T& object) : Handle(&object) {}

  T* get() const { return static_cast<T*>(registry::lookup(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

template <class T>
Handle<T>::Handle(T* object) : id_(object ? registry::idOf(object) : ObjectId{}) {}

}  // namespace engine
