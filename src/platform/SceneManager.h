// The scene registry and asynchronous scene loads with progress and held activation.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// Builds a scene's objects; it runs inside a construction scope, so components wake afterwards.
using SceneBuilder = std::function<void(World&)>;

struct AsyncOperation {
  std::string sceneName;
  // Rises to 0.9 while loading, and to 1 when the scene has been activated.
  float progress = 0;
  // While false the load stops at 0.9 and the old scene stays.
  bool allowSceneActivation = true;
  bool isDone = false;
  // Set when the name is not registered; such an operation never activates anything.
  bool failed = false;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  std::vector<std::string> sceneNames() const;

  // Starts loading `name`; the scene replaces the current one at the end of a later frame.
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  // Replaces the current scene at once (start-up and tests). False for an unknown name.
  bool loadSceneNow(std::string_view name);

  const std::string& activeSceneName() const { return activeScene_; }
  // How many scenes have been activated so far.
  uint32_t generation() const { return generation_; }
  // Called when a scene becomes active (the trace listens here).
  std::function<void(const std::string&)> onSceneActivated;

  // The end-of-frame step: advances loads and activates at most one scene.
  void endOfFrame();
  bool loading() const { return !pending_.empty(); }

 private:
  void activate(const std::string& name);

  World& world_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::vector<std::shared_ptr<AsyncOperation>> pending_;
  std::string activeScene_;
  uint32_t generation_ = 0;
};

}  // namespace engine
