// The object and component lifecycle: awake/enable/start, the phase loops, lookup and destruction.
#include "platform/World.h"

#include <algorithm>

#include "platform/Time.h"

namespace engine {

World::World(const Time& time) : time_(time), scheduler_(time) {}

World::~World() {
  // Roots first; each takes its subtree with it.
  while (!objects_.empty()) {
    GameObject* root = objects_.back();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    destroyNow(*root);
  }
}

GameObject& World::createObject(std::string name, Transform* parent) {
  auto* o = new GameObject(*this, std::move(name));
  o->sceneGeneration_ = sceneGeneration_;
  objects_.push_back(o);
  ++structureVersion_;
  if (parent) o->transform().setParent(parent, false);
  return *o;
}

GameObject& World::instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                               Transform* parent) {
  ConstructionScope scope(*this);
  GameObject& root = tmpl(*this);
  if (parent) root.transform().setParent(parent, false);
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  return root;
}

World::ConstructionScope::ConstructionScope(World& world) : world_(world) {
  ++world_.constructionDepth_;
}

World::ConstructionScope::~ConstructionScope() {
  if (--world_.constructionDepth_ > 0) return;
  // Awake in creation order. An awake may open and close a scope of its own (instantiating a
  // template): that scope wakes only what it made, so take this scope's list out first. Handles,
  // because an awake may destroy another waiting component at once.
  std::vector<Handle<Component>> batch(world_.pendingAwake_.begin(), world_.pendingAwake_.end());
  world_.pendingAwake_.clear();
  for (const Handle<Component>& h : batch) {
    Component* c = h.get();
    if (c && !c->destroyed_) world_.awakeComponent(*c);
  }
}

void World::registerComponent(Component* c, int order) {
  c->executionOrder_ = order;
  c->sequence_ = nextSequence_++;
  ++structureVersion_;
  added_.push_back(c);
  if (constructionDepth_ > 0) {
    pendingAwake_.push_back(c);
  } else {
    awakeComponent(*c);
  }
}

void World::awakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  c.awoken_ = true;
  c.awake();
  enableComponent(c);
}

void World::enableComponent(Component& c) {
  if (c.enabledCalled_ || !c.isActiveAndEnabled()) return;
  c.enabledCalled_ = true;
  c.onEnable();
  if (!c.started_ && !c.inStartQueue_) {
    c.inStartQueue_ = true;
    startQueue_.push_back(&c);
  }
}

void World::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.onDisable();
}

void World::activationChanged(GameObject& object, bool nowActive) {
  auto& comps = object.components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (c.destroyed_) continue;
    if (nowActive) {
      // Components still waiting for their construction scope wake when it closes.
      if (!c.awoken_) {
        if (constructionDepth_ == 0) awakeComponent(c);
      } else {
        enableComponent(c);
      }
    } else {
      disableComponent(c);
      // Its routines end now, not at the next prune: a quick off-and-on must not keep them.
      scheduler_.stopAll(c);
    }
  }
}

void World::mergeAdded() {
  if (added_.empty()) return;
  auto before = [](const Component* a, const Component* b) {
    return a->executionOrder_ != b->executionOrder_ ? a->executionOrder_ < b->executionOrder_
                                                    : a->sequence_ < b->sequence_;
  };
  const auto insert = [&before](std::vector<Component*>& list, Component* c) {
    list.insert(std::upper_bound(list.begin(), list.end(), c, before), c);
  };
  for (Component* c : added_) {
    if (c->destroyed_) continue;
    insert(components_, c);
    const uint8_t phases = c->type_ ? c->type_->phases() : 0xff;
    if (phases & ComponentType::kFixedUpdate) insert(fixedUpdaters_, c);
    if (phases & ComponentType::kUpdate) insert(updaters_, c);
    if (phases & ComponentType::kLateUpdate) insert(lateUpdaters_, c);
    if (phases & ComponentType::kOnGUI) insert(guiPainters_, c);
  }
  added_.clear();
}

void World::runPendingStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    c->inStartQueue_ = false;
    if (!c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->start();
    }
  }
  startQueue_.clear();
}

template <class F>
void World::runPhase(std::vector<Component*>& list, uint8_t phase, F&& f) {
  mergeAdded();
  // Indexing, not iterators: components created meanwhile go to added_, destruction waits.
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c->type_ && !(c->type_->phases() & phase)) {
      // Its class turned out to inherit the empty phase: it leaves this list for good.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i--));
      continue;
    }
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy()) f(*c);
  }
}

void World::forEachActive(const std::function<void(Component&)>& fn) {
  mergeAdded();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
}
void World::fixedUpdate() {
  runPhase(fixedUpdaters_, ComponentType::kFixedUpdate, [](Component& c) { c.fixedUpdate(); });
}
void World::update() {
  runPhase(updaters_, ComponentType::kUpdate, [](Component& c) { c.update(); });
}
void World::lateUpdate() {
  runPhase(lateUpdaters_, ComponentType::kLateUpdate, [](Component& c) { c.lateUpdate(); });
}
void World::onGUI() {
  runPhase(guiPainters_, ComponentType::kOnGUI, [](Component& c) { c.onGUI(); });
}

// From the call on, lookups treat the whole subtree as gone; its memory goes at the frame's end.
void World::markSubtreeDestroyed(GameObject& o) {
  o.destroyed_ = true;
  for (Transform* t : o.transform().children()) markSubtreeDestroyed(t->gameObject());
}

void World::destroy(GameObject& object) {
  if (object.destroyed_) return;
  markSubtreeDestroyed(object);
  destroyObjects_.push_back(Handle<GameObject>(object));
}

void World::destroy(Component& component) {
  if (component.destroyed_) return;
  destroyComponents_.push_back(Handle<Component>(component));
}

void World::destroyImmediate(GameObject& object) { destroyNow(object); }

void World::endOfFrame() {
  // Destroying may queue more destruction (onDestroy of one object destroys another): loop.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    std::vector<Handle<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& h : comps)
      if (Component* c = h.get()) destroyComponentNow(*c);
    std::vector<Handle<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& h : objs)
      if (GameObject* o = h.get()) destroyNow(*o);
  }
}

void World::collectDisable(GameObject& object) {
  for (auto& c : object.components_) disableComponent(*c);
  for (Transform* t : object.transform().children()) collectDisable(t->gameObject());
}

void World::collectDestroy(GameObject& object) {
  object.destroyed_ = true;
  for (auto& c : object.components_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awoken_) c->onDestroy();
  }
  for (Transform* t : object.transform().children()) collectDestroy(t->gameObject());
}

namespace {
void collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* t : o.transform().children()) collectSubtree(t->gameObject(), out);
}
}  // namespace

void World::destroyNow(GameObject& object) {
  ++structureVersion_;
  collectDisable(object);
  collectDestroy(object);
  // Drop every list entry of the dying components before their memory goes.
  auto dead = [](const Component* c) { return c->destroyed_; };
  std::erase_if(components_, dead);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_, &guiPainters_})
    std::erase_if(*list, dead);
  std::erase_if(added_, dead);
  std::erase_if(startQueue_, dead);
  std::erase_if(pendingAwake_, dead);
  std::vector<GameObject*> subtree;
  collectSubtree(object, subtree);
  object.transform().setParent(nullptr, true);
  for (GameObject* o : subtree) std::erase(objects_, o);
  // Children before parents, so no child's transform outlives its parent's link.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) delete *it;
}

void World::destroyComponentNow(Component& c) {
  disableComponent(c);
  if (!c.destroyed_) {
    c.destroyed_ = true;
    if (c.awoken_) c.onDestroy();
  }
  ++structureVersion_;
  Component* p = &c;
  std::erase(components_, p);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_, &guiPainters_})
    std::erase(*list, p);
  std::erase(added_, p);
  std::erase(startQueue_, p);
  std::erase(pendingAwake_, p);
  auto& owned = c.owner_->components_;
  std::erase_if(owned, [p](const std::unique_ptr<Component>& u) { return u.get() == p; });
}

void World::unloadSceneObjects() {
  std::vector<Handle<GameObject>> roots;
  for (GameObject* o : objects_)
    if (!o->transform().parent() && !o->survives_) roots.push_back(Handle<GameObject>(o));
  for (auto& h : roots)
    if (GameObject* o = h.get()) destroyNow(*o);
  // The destruction queue stays: a survivor destroyed before the load still goes at frame end.
  scheduler_.prune();
}

GameObject* World::find(std::string_view name) const {
  for (GameObject* o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy() && o->name == name) return o;
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (GameObject* o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy() && o->tag == tag) return o;
  return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (GameObject* o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy() && o->tag == tag) out.push_back(o);
}

}  // namespace engine
