// The live-object table behind checked handles.
#include "platform/Object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
std::vector<Slot>& slots() {
  // Slot 0 is a placeholder that add never hands out; lookup and remove reject index 0, so the
  // first object gets index 1, generation 1.
  static std::vector<Slot> s(1);
  return s;
}
std::vector<uint32_t>& freeList() {
  static std::vector<uint32_t> f;
  return f;
}
uint32_t g_live = 0;
}  // namespace

namespace registry {
ObjectId add(Object* object) {
  auto& s = slots();
  uint32_t index;
  if (!freeList().empty()) {
    index = freeList().back();
    freeList().pop_back();
  } else {
    index = static_cast<uint32_t>(s.size());
    s.push_back({});
  }
  s[index].object = object;
  ++g_live;
  // A reused slot keeps the generation that remove raised: {1, 1} is followed by {1, 2}, so
  // looking up the old id fails the comparison.
  return {index, s[index].generation};
}

void remove(ObjectId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
  s[id.index].object = nullptr;
  ++s[id.index].generation;  // every handle to the old object now reads empty
  freeList().push_back(id.index);
  --g_live;
}

Object* lookup(ObjectId id) {
  auto& s = slots();
  if (id.index == 0 || id.index >= s.size()) return nullptr;
  const Slot& slot = s[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

uint32_t liveCount() { return g_live; }
// Leaves out the placeholder but counts freed slots, as the table never shrinks.
uint32_t slotCount() { return static_cast<uint32_t>(slots().size() - 1); }
ObjectId idOf(const Object* object) { return object->objectId(); }
}  // namespace registry

Object::Object() : id_(registry::add(this)) {}
// Runs after the derived destructors, so the id still resolves while they run.
Object::~Object() { registry::remove(id_); }

}  // namespace engine
