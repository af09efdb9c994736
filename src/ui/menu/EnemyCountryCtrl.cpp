// The opponent panel.
#include "ui/menu/EnemyCountryCtrl.h"

#include <array>

#include "data/GameData.h"
#include "platform/GameObject.h"
#include "platform/UiGraphics.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

void EnemyCountryCtrl::awake() { _backBtn = menu::innerFind(transform(), "BackBtn"); }

void EnemyCountryCtrl::onEnable() {
  menu::placeBackButton(_backBtn);
  menu::slide(transform(), 0, 0.3f, true);
  _resetCountryState();
}

void EnemyCountryCtrl::_resetCountryState() {
  const std::array<bool, 9>* locks = nullptr;
  switch (GameData::gameLevel) {
    case 0:
      locks = &GameData::locksNovice;
      break;
    case 1:
      locks = &GameData::locksIntermediate;
      break;
    case 2:
      locks = &GameData::locksHard;
      break;
    default:
      return;  // an unknown level leaves the display as the scene has it
  }
  for (size_t i = 0; i < locks->size(); ++i) {
    const bool locked = (*locks)[i];
    if (i < _lockList.size() && _lockList[i]) _lockList[i]->setActive(locked);
    if (i < _countryList.size() && _countryList[i])
      _countryList[i]->color =
          locked ? engine::Color{kLockedGrey, kLockedGrey, kLockedGrey, 1} : engine::Color{};
  }
}

bool EnemyCountryCtrl::isLocked(int index) const {
  if (index < 2) return false;
  const size_t i = static_cast<size_t>(index - 2);
  // No such opponent: refused like a locked one.
  if (i >= _lockList.size() || !_lockList[i]) return true;
  return _lockList[i]->activeSelf();
}

void EnemyCountryCtrl::onBackBtnClk() {
  menu::playButton();
  menu::slide(transform(), -1000, 0.3f, false);
  MainUIManager::Instance().showPlayerCountryPanel();
}

void EnemyCountryCtrl::onCountryBtnClk(int index) {
  menu::playButton();
  if (isLocked(index)) return;
  GameData::saveoppCountry(index);
  MainUIManager::Instance().showLoadPanel();
  gameObject().setActive(false);
  menu::loadMatch(false);
}

}  // namespace tt
