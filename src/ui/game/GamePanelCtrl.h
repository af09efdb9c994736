// The in-game display: the two scores with their flags, the challenge run's score and best, the
// two spin meters with their markers, and the pause button. It keeps the values it shows, fills
// the meters while the ball is in play and draws all of them on the panel's children.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
struct Texture;
}  // namespace engine

namespace tt {

class GamePanelCtrl : public engine::Component {
 public:
  // The shown values. The meters are the fill amounts of their images (kept here too, so the
  // display works without a drawn panel).
  int playerScoreShown = 0;
  int enemyScoreShown = 0;
  int currentScoreShown = 0;  // the challenge run's score
  int bestShown = 0;
  float playerSpinValue = 0;  // meter fill, 0..1
  float enemySpinValue = 0;
  // The spin markers, lit for half a second when a side plays spin.
  bool playerSpinFlagOn = false;
  bool enemySpinFlagOn = false;

  // Assigned in the scene: element c - 1 is the flag of country c (1..10), and its name.
  std::array<std::shared_ptr<const engine::Texture>, 10> _flagArr{};
  std::array<std::string, 10> _nameArr{};
  // A meter below a third is drawn in the first colour, from a third on (spin ready) the second.
  engine::Color meterColor{0.55f, 0.62f, 0.72f, 1};
  engine::Color meterReadyColor{1.0f, 0.78f, 0.15f, 1};

  void changePlayerScore(int value);
  void changeEnemyScore(int value);
  void showCurrentScore(int value);
  // Shows the stored best of the challenge run (preference "BEST", 0 when none).
  void showBest();
  // Both flags (and names) from the chosen countries.
  void setCountry();
  // Lower a meter by amp x the frame's delta time.
  void minusPlayerSpin(float amp);
  void minusEnemySpin(float amp);
  void showPlayerSpin();
  void showEnemySpin();
  void hidePlayerSpin();
  void hideEnemySpin();
  // Empties both meters and stops their filling for the rest of the rally.
  void resetSpin();
  // The pause button and the back key during play: the pause panel, time stopped.
  void onPauseBtnClk();

  void awake() override;
  // Moves the two groups in from the edge on wide screens.
  void onEnable() override;
  // During play the meters fill and arm spin once a third full.
  void update() override;
  void lateUpdate() override;

 private:
  void _innerFind();
  void _increasePlayerSpin(float amp);
  void _increaseEnemySpin(float amp);
  void _drawMeters();

  engine::Text* _scoreLab = nullptr;
  engine::Text* _currentScore = nullptr;
  engine::Text* _bestLab = nullptr;
  engine::Text* _bestScore = nullptr;
  engine::RectTransform* _playerInfoBG = nullptr;
  engine::RectTransform* _enemyInfoBG = nullptr;
  engine::Text* _playerScore = nullptr;
  engine::Text* _enemyScore = nullptr;
  engine::Image* _playerSpin = nullptr;
  engine::Image* _enemySpin = nullptr;
  engine::GameObject* _playerSpinFlag = nullptr;
  engine::GameObject* _enemySpinFlag = nullptr;
  engine::Image* _playerCountry = nullptr;
  engine::Image* _enemyCountry = nullptr;
  engine::Text* _playerName = nullptr;
  engine::Text* _enemyName = nullptr;
  bool _found = false;
};

}  // namespace tt
