// The legacy loading screen's component: three seconds after it starts it loads the legacy menu
// ("Scene_UI") with the progressive load, the shown progress drawn as a bar.
#pragma once

#include <memory>

#include "platform/Component.h"

namespace engine {
class Image;
class Text;
struct AsyncOperation;
}  // namespace engine

namespace tt {

class LoadingController : public engine::Component {
 public:
  // The wait before the menu is requested, game seconds.
  static constexpr float kWait = 3.0f;

  std::shared_ptr<engine::AsyncOperation> async;
  int flag_jindu = 0;
  float flag_displayjindu = 0;

  // The progress display, when the scene has one.
  engine::Image* progressFill = nullptr;
  engine::Text* progressText = nullptr;

  void start() override;
  void update() override;

  void ChangeScene();
  engine::Routine loadScene();

 private:
  int shownPercent_ = -1;
};

}  // namespace tt
