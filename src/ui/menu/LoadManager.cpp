// The start-up screen's controller: language, settings, then the menu after three seconds.
#include "ui/menu/LoadManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/HostServices.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/UiGraphics.h"
#include "platform/World.h"

namespace tt {

bool LoadManager::isChineseLanguage(const std::string& language) {
  // "zh", "zh-CN", "zh_TW", "zh-Hant-HK", "ZH": the language subtag decides, not the region.
  if (language.size() < 2) return false;
  const bool zh = std::tolower(static_cast<unsigned char>(language[0])) == 'z' &&
                  std::tolower(static_cast<unsigned char>(language[1])) == 'h';
  return zh && (language.size() == 2 || language[2] == '-' || language[2] == '_' ||
                language[2] == '.' || language[2] == '@');
}

float LoadManager::shownProgress() const {
  // The wait fills the first 90 %, the menu's own load the rest.
  const float wait = std::clamp(elapsed_ / kWait, 0.0f, 1.0f) * 0.9f;
  if (!load_) return wait;
  return std::max(wait, 0.9f + 0.1f * std::clamp(load_->progress, 0.0f, 1.0f));
}

void LoadManager::awake() {
  engine::HostServices& host = engine::HostServices::get();
  if (host.available()) host.initAds();
  _currentLanguage = engine::device().systemLanguage();
  _loadCN = engine::world().find("LoadCN");
  _loadEN = engine::world().find("LoadEN");
  GameData::IsEN = !isChineseLanguage(_currentLanguage);
}

void LoadManager::onEnable() {
  if (_loadCN) _loadCN->setActive(!GameData::IsEN);
  if (_loadEN) _loadEN->setActive(GameData::IsEN);
}

void LoadManager::start() { startRoutine(_startup()); }

engine::Routine LoadManager::_startup() {
  GameData::Init();
  co_await engine::seconds(kWait);
  load_ = engine::scenes().loadSceneAsync(GameData::IsEN ? GameData::SCENE_MAIN_EN
                                                         : GameData::SCENE_MAIN_CN);
  // A plain loop rather than until(lambda): g++ 12 destroys a capturing lambda temporary of a
  // co_await twice when the routine is dropped while it waits (the scene change does that).
  const std::shared_ptr<engine::AsyncOperation> op = load_;
  while (!op->isDone && !op->failed) co_await engine::nextFrame();
}

void LoadManager::update() {
  elapsed_ += engine::time().deltaTime();
  const float p = shownProgress();
  if (progressFill) progressFill->setFillAmount(p);
  const int percent = static_cast<int>(p * 100.0f);
  if (progressText && percent != shownPercent_) {
    shownPercent_ = percent;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d%%", percent);
    progressText->text = buf;
  }
}

}  // namespace tt
