// The win panel of a classic match: Next plays the next opponent, Retry the same one again,
// Home goes to the menu. After the last opponent there is no Next and the other two close up.
#pragma once

#include "platform/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tt {

class PassPanelCtrl : public engine::Component {
 public:
  void onRetryBtnClk();
  void onHomeBtnClk();
  // Raises the stored opponent by one and plays it.
  void onNextBtnClk();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  engine::GameObject* _homeBtn = nullptr;
  engine::GameObject* _retryBtn = nullptr;
  engine::GameObject* _nextBtn = nullptr;
  engine::Text* _scoreText = nullptr;
};

}  // namespace tt
