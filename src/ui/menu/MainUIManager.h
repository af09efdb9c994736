// The menu scene's panel manager: shows each menu panel, keeps the front-panel marker, maps the
// back key to the front panel's back action, and slides panels.
#pragma once

#include "data/MonoSingleton.h"

namespace engine {
class Transform;
}

namespace tt {

class MainUIManager : public MonoSingleton<MainUIManager> {
 public:
  // Assigned by the scene.
  engine::Transform* titleImg = nullptr;
  engine::Transform* mainPanel = nullptr;
  engine::Transform* setPanel = nullptr;
  engine::Transform* helpPanel = nullptr;
  engine::Transform* levelPanel = nullptr;
  engine::Transform* playerCountryPanel = nullptr;
  engine::Transform* enemyCountryPanel = nullptr;
  engine::Transform* loadPanel = nullptr;
  engine::Transform* quitPanel = nullptr;

  void showMainPanel();
  void showSetPanel();
  void showHelpPanel();
  void showLevelPanel();
  void showPlayerCountryPanel();
  void showEnemyCountryPanel();
  // Leaves the front-panel marker as it is: the back key still acts on the panel that loads.
  void showLoadPanel();
  void showQuitPanel();
  void showTitle(bool isShow);
  void doTransformMoveX(engine::Transform* trans, float posX, float time, bool isShow);

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  static void _activate(engine::Transform* panel);
};

}  // namespace tt
