// The in-game display of scores, best score and spin meters: it keeps the values it shows and fills
// the meters while the ball is in play (the drawn texts, images and flags come with the artwork).
#pragma once

#include "platform/Component.h"

namespace tt {

class GamePanelCtrl : public engine::Component {
 public:
  int playerScoreShown = 0;
  int enemyScoreShown = 0;
  int currentScoreShown = 0;  // the challenge run's score
  int bestShown = 0;
  float playerSpinValue = 0;  // meter fill, 0..1
  float enemySpinValue = 0;
  // The spin markers, lit for half a second when a side plays spin.
  bool playerSpinFlagOn = false;
  bool enemySpinFlagOn = false;

  void changePlayerScore(int value);
  void changeEnemyScore(int value);
  void showCurrentScore(int value);
  // Shows the stored best of the challenge run (preference "BEST", 0 when none).
  void showBest();
  // Lower a meter by amp x the frame's delta time.
  void minusPlayerSpin(float amp);
  void minusEnemySpin(float amp);
  void showPlayerSpin();
  void showEnemySpin();
  void hidePlayerSpin();
  void hideEnemySpin();
  // Empties both meters and stops their filling for the rest of the rally.
  void resetSpin();

  // During play the meters fill and arm spin once a third full.
  void update() override;

 private:
  void _increasePlayerSpin(float amp);
  void _increaseEnemySpin(float amp);
};

}  // namespace tt
