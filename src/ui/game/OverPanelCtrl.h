// The game-over panel, for a lost classic match and an ended challenge run: Home or Retry. It
// boos, asks for an interstitial advert, shows the banner advert and the final score.
#pragma once

#include "platform/Component.h"

namespace engine {
class Text;
}

namespace tt {

class OverPanelCtrl : public engine::Component {
 public:
  void onHomeBtnClk();
  void onRetryBtnClk();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  engine::Text* _scoreText = nullptr;  // "ScoreText": the final score
  engine::Text* _bestText = nullptr;   // "BestText": the challenge best
};

}  // namespace tt
