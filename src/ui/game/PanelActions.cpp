// The ways out of a match scene, the guarded advert calls and the number texts of the panels.
#include "ui/game/PanelActions.h"

#include <charconv>
#include <string>

#include "data/GameData.h"
#include "match/GameController.h"
#include "match/WhichScene.h"
#include "platform/HostServices.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/UiGraphics.h"

namespace tt::panels {

namespace {

bool load(const std::string& name) { return !engine::scenes().loadSceneAsync(name)->failed; }

}  // namespace

bool loadMenuScene() {
  return load(GameData::IsEN ? GameData::SCENE_MAIN_EN : GameData::SCENE_MAIN_CN);
}

bool loadClassicScene() {
  return load(GameData::IsEN ? GameData::SCENE_CLASSIC_EN : GameData::SCENE_CLASSIC_CN);
}

bool loadChallengeScene() {
  return load(GameData::IsEN ? GameData::SCENE_CHALLENGE_EN : GameData::SCENE_CHALLENGE_CN);
}

bool loadSameMode() {
  return WhichScene::isChallengeScene() ? loadChallengeScene() : loadClassicScene();
}

void showBanner() {
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.showBanner();
}

void hideBanner() {
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.hideBanner();
}

void requestInterstitial() {
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.requestInterstitial();
}

void setNumber(engine::Text* text, int value) {
  if (!text) return;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text->text.assign(digits, static_cast<size_t>(end - digits));
}

void showResult(engine::Text* score, engine::Text* best, bool challenge) {
  const GameController* game = GameController::instance.get();
  if (!game) return;
  if (challenge) {
    setNumber(score, game->playerScore);
    setNumber(best, engine::prefs().getInt("BEST", 0));
  } else if (score) {
    score->text = std::to_string(game->playerScore) + " : " + std::to_string(game->enemyScore);
  }
}

}  // namespace tt::panels
