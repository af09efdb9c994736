// The start-up screen's controller: starts the advertising service, picks the run's language
// from the system language, loads the settings, and after three seconds opens the menu.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

namespace tt {

class LoadManager : public engine::Component {
 public:
  std::string _currentLanguage;
  engine::GameObject* _loadCN = nullptr;
  engine::GameObject* _loadEN = nullptr;

  // The progress display, when the scene has one: a bar filled with the shown progress and a
  // percentage.
  engine::Image* progressFill = nullptr;
  engine::Text* progressText = nullptr;

  // Chinese in any script or region; everything else, and no language at all, is English.
  static bool isChineseLanguage(const std::string& language);

  // Waiting time before the menu is requested, game seconds.
  static constexpr float kWait = 3.0f;

  // 0 to 1: the wait's share, then the menu load's.
  float shownProgress() const;

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  engine::Routine _startup();

  float elapsed_ = 0;
  std::shared_ptr<engine::AsyncOperation> load_;
  int shownPercent_ = -1;
};

}  // namespace tt
