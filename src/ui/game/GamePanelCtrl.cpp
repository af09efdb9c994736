// The in-game display: scores, best score, flags, the two spin meters and their markers, pause.
#include "ui/game/GamePanelCtrl.h"

#include <algorithm>

#include "data/AudioController.h"
#include "data/GameData.h"
#include "match/GameState.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/RectTransform.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/UiGraphics.h"
#include "ui/game/GameUIManager.h"
#include "ui/game/PanelActions.h"

namespace tt {

namespace {

// A meter is an image's fill amount, which never leaves 0..1.
float fill(float v) { return std::clamp(v, 0.0f, 1.0f); }

constexpr float kSpinReady = 0.33f;

}  // namespace

void GamePanelCtrl::awake() { _innerFind(); }

void GamePanelCtrl::_innerFind() {
  if (_found) return;
  _found = true;
  const engine::Transform& me = transform();
  using panels::findUnder;
  _scoreLab = findUnder<engine::Text>(me, "BestBG/ScoreLab");
  _currentScore = findUnder<engine::Text>(me, "BestBG/CurrentScore");
  _bestLab = findUnder<engine::Text>(me, "BestBG/BestLab");
  _bestScore = findUnder<engine::Text>(me, "BestBG/BestScore");
  _playerInfoBG = findUnder<engine::RectTransform>(me, "PlayerInfoBG");
  _enemyInfoBG = findUnder<engine::RectTransform>(me, "EnemyInfoBG");
  _playerScore = findUnder<engine::Text>(me, "PlayerInfoBG/PlayerScore");
  _enemyScore = findUnder<engine::Text>(me, "EnemyInfoBG/EnemyScore");
  _playerSpin = findUnder<engine::Image>(me, "PlayerInfoBG/PlayerSpin");
  _enemySpin = findUnder<engine::Image>(me, "EnemyInfoBG/EnemySpin");
  if (engine::Transform* t = me.find("PlayerInfoBG/PlayerSpin/SpinFlag"))
    _playerSpinFlag = &t->gameObject();
  if (engine::Transform* t = me.find("EnemyInfoBG/EnemySpin/SpinFlag"))
    _enemySpinFlag = &t->gameObject();
  _playerCountry = findUnder<engine::Image>(me, "PlayerInfoBG/PlayerCountry");
  _enemyCountry = findUnder<engine::Image>(me, "EnemyInfoBG/EnemyCountry");
  _playerName = findUnder<engine::Text>(me, "PlayerInfoBG/PlayerName");
  _enemyName = findUnder<engine::Text>(me, "EnemyInfoBG/EnemyName");
}

void GamePanelCtrl::onEnable() {
  // Very wide screens (rounded corners, a notch) keep the groups clear of the edge.
  const int r = GameData::CurrentScreenRatio();
  const float x = r < 50 ? 50.0f : (r < 53 ? 10.0f : 0.0f);
  if (_playerInfoBG) _playerInfoBG->anchoredPosition.x = x;
  if (_enemyInfoBG) _enemyInfoBG->anchoredPosition.x = x;
}

void GamePanelCtrl::changePlayerScore(int value) {
  playerScoreShown = value;
  panels::setNumber(_playerScore, value);
}

void GamePanelCtrl::changeEnemyScore(int value) {
  enemyScoreShown = value;
  panels::setNumber(_enemyScore, value);
}

void GamePanelCtrl::showCurrentScore(int value) {
  currentScoreShown = value;
  panels::setNumber(_currentScore, value);
}

void GamePanelCtrl::showBest() {
  bestShown = engine::prefs().getInt("BEST", 0);
  panels::setNumber(_bestScore, bestShown);
}

void GamePanelCtrl::setCountry() {
  _innerFind();
  auto show = [this](int country, engine::Image* flag, engine::Text* name) {
    // Only the ten countries have a flag; any other number leaves the slot as the scene made it.
    if (country < 1 || country > static_cast<int>(_flagArr.size())) return;
    const size_t i = static_cast<size_t>(country - 1);
    if (flag) flag->sprite = _flagArr[i];
    if (name && !_nameArr[i].empty()) name->text = _nameArr[i];
  };
  show(GameData::ownCountry, _playerCountry, _playerName);
  show(GameData::oppCountry, _enemyCountry, _enemyName);
}

void GamePanelCtrl::minusPlayerSpin(float amp) {
  playerSpinValue = fill(playerSpinValue - amp * engine::time().deltaTime());
  _drawMeters();
}

void GamePanelCtrl::minusEnemySpin(float amp) {
  enemySpinValue = fill(enemySpinValue - amp * engine::time().deltaTime());
  _drawMeters();
}

void GamePanelCtrl::showPlayerSpin() {
  playerSpinFlagOn = true;
  if (_playerSpinFlag) _playerSpinFlag->setActive(true);
  invoke("hidePlayerSpin", 0.5f, [this] { hidePlayerSpin(); });
}

void GamePanelCtrl::showEnemySpin() {
  enemySpinFlagOn = true;
  if (_enemySpinFlag) _enemySpinFlag->setActive(true);
  invoke("hideEnemySpin", 0.5f, [this] { hideEnemySpin(); });
}

void GamePanelCtrl::hidePlayerSpin() {
  playerSpinFlagOn = false;
  if (_playerSpinFlag) _playerSpinFlag->setActive(false);
}

void GamePanelCtrl::hideEnemySpin() {
  enemySpinFlagOn = false;
  if (_enemySpinFlag) _enemySpinFlag->setActive(false);
}

void GamePanelCtrl::onPauseBtnClk() {
  AudioController::Instance().playWhichClip(AudioName::button);
  GameUIManager::Instance().showPausePanel();
  // The match state stays inGame: the stopped clock is the pause.
  engine::time().setTimeScale(0);
}

void GamePanelCtrl::update() {
  if (GameState::state != GameState::State::inGame) return;
  GameUIManager& ui = GameUIManager::Instance();
  if (ui.isIncreaseEnemy) _increaseEnemySpin(0.1f);
  if (ui.isIncreasePlayer) _increasePlayerSpin(0.1f);
  ui.isEnemySpin = enemySpinValue >= kSpinReady;
  ui.isPlayerSpin = playerSpinValue >= kSpinReady;
}

// The meters are drawn once a frame from their values, whoever wrote them.
void GamePanelCtrl::lateUpdate() { _drawMeters(); }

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
  _drawMeters();
  GameUIManager& ui = GameUIManager::Instance();
  ui.isIncreasePlayer = false;
  ui.isIncreaseEnemy = false;
}

void GamePanelCtrl::_drawMeters() {
  if (_playerSpin) {
    _playerSpin->setFillAmount(playerSpinValue);
    _playerSpin->color = playerSpinValue >= kSpinReady ? meterReadyColor : meterColor;
  }
  if (_enemySpin) {
    _enemySpin->setFillAmount(enemySpinValue);
    _enemySpin->color = enemySpinValue >= kSpinReady ? meterReadyColor : meterColor;
  }
}

}  // namespace tt
