// Scene loads: a frame to load, activation when allowed, then the old scene's objects go.
#include "platform/SceneManager.h"

#include <string>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const {
  return builders_.find(name) != builders_.end();
}

std::vector<std::string> SceneManager::sceneNames() const {
  std::vector<std::string> names;
  for (const auto& [n, b] : builders_) names.push_back(n);
  return names;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = std::string(name);
  if (!hasScene(name)) {
    logError("cannot load scene \"" + op->sceneName + "\": no scene has that name");
    op->failed = true;
    return op;
  }
  pending_.push_back(op);
  return op;
}

bool SceneManager::loadSceneNow(std::string_view name) {
  if (!hasScene(name)) {
    logError("cannot load scene \"" + std::string(name) + "\": no scene has that name");
    return false;
  }
  activate(std::string(name));
  return true;
}

void SceneManager::endOfFrame() {
  if (pending_.empty()) return;
  // Loads run one after another; the first one in line advances.
  std::shared_ptr<AsyncOperation> op = pending_.front();
  if (op->progress < 0.9f) {
    op->progress = 0.9f;
    return;
  }
  if (!op->allowSceneActivation) return;
  pending_.erase(pending_.begin());
  activate(op->sceneName);
  op->progress = 1.0f;
  op->isDone = true;
}

void SceneManager::activate(const std::string& requested) {
  // Unloading may drop the last holder of the string the name lives in (a load operation kept
  // only by a routine of the old scene): keep a copy.
  const std::string name = requested;
  world_.unloadSceneObjects();
  ++generation_;
  activeScene_ = name;
  world_.setSceneGeneration(generation_);
  if (onSceneActivated) onSceneActivated(activeScene_);
  // Copy the builder: building may register more scenes.
  const SceneBuilder builder = builders_.find(name)->second;
  World::ConstructionScope scope(world_);
  builder(world_);
}

}  // namespace engine
