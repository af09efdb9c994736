// The in-game display: shown scores, the stored best, the two spin meters and their markers.
#include "ui/game/GamePanelCtrl.h"

#include <algorithm>

#include "match/GameState.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "ui/game/GameUIManager.h"

namespace tt {

namespace {
// A meter is an image's fill amount, which never leaves 0..1.
float fill(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void GamePanelCtrl::changePlayerScore(int value) { playerScoreShown = value; }
void GamePanelCtrl::changeEnemyScore(int value) { enemyScoreShown = value; }
void GamePanelCtrl::showCurrentScore(int value) { currentScoreShown = value; }
void GamePanelCtrl::showBest() { bestShown = engine::prefs().getInt("BEST", 0); }

void GamePanelCtrl::minusPlayerSpin(float amp) {
  playerSpinValue = fill(playerSpinValue - amp * engine::time().deltaTime());
}

void GamePanelCtrl::minusEnemySpin(float amp) {
  enemySpinValue = fill(enemySpinValue - amp * engine::time().deltaTime());
}

void GamePanelCtrl::showPlayerSpin() {
  playerSpinFlagOn = true;
  invoke("hidePlayerSpin", 0.5f, [this] { hidePlayerSpin(); });
}

void GamePanelCtrl::showEnemySpin() {
  enemySpinFlagOn = true;
  invoke("hideEnemySpin", 0.5f, [this] { hideEnemySpin(); });
}

void GamePanelCtrl::hidePlayerSpin() { playerSpinFlagOn = false; }
void GamePanelCtrl::hideEnemySpin() { enemySpinFlagOn = false; }

void GamePanelCtrl::update() {
  if (GameState::state != GameState::State::inGame) return;
  GameUIManager& ui = GameUIManager::Instance();
  if (ui.isIncreaseEnemy) _increaseEnemySpin(0.1f);
  if (ui.isIncreasePlayer) _increasePlayerSpin(0.1f);
  ui.isEnemySpin = enemySpinValue >= 0.33f;
  ui.isPlayerSpin = playerSpinValue >= 0.33f;
}

// A full meter stops filling; otherwise it rises by amp a second of play.
void GamePanelCtrl::_increasePlayerSpin(float amp) {
  if (playerSpinValue >= 1.0f) return;
  playerSpinValue = fill(playerSpinValue + amp * engine::time().deltaTime());
}

void GamePanelCtrl::_increaseEnemySpin(float amp) {
  if (enemySpinValue >= 1.0f) return;
  enemySpinValue = fill(enemySpinValue + amp * engine::time().deltaTime());
}

void GamePanelCtrl::resetSpin() {
  playerSpinValue = 0;
  enemySpinValue = 0;
  GameUIManager& ui = GameUIManager::Instance();
  ui.isIncreasePlayer = false;
  ui.isIncreaseEnemy = false;
}

}  // namespace tt
