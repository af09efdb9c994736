// The legacy loading screen.
#include "ui/legacy/LoadingController.h"

#include "ui/legacy/ProgressiveLoad.h"

namespace tt {

void LoadingController::start() {
  invoke("ChangeScene", kWait, [this] { ChangeScene(); });
}

void LoadingController::update() {
  legacy::showJindu(flag_displayjindu, progressFill, progressText, shownPercent_);
}

void LoadingController::ChangeScene() { startRoutine(loadScene()); }

engine::Routine LoadingController::loadScene() {
  return legacy::progressiveLoad("Scene_UI", async, flag_jindu, flag_displayjindu);
}

}  // namespace tt
