// The settings panel.
#include "ui/menu/SetPanelCtrl.h"

#include "data/GameData.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "ui/menu/MainUIManager.h"
#include "ui/menu/MenuPanel.h"

namespace tt {

namespace {

// Shows the on-button of a pair while the option is on, the off-button while it is off.
void showPair(engine::Transform* onBtn, engine::Transform* offBtn, bool on) {
  if (onBtn) onBtn->gameObject().setActive(on);
  if (offBtn) offBtn->gameObject().setActive(!on);
}

}  // namespace

void SetPanelCtrl::awake() {
  _backBtn = menu::innerFind(transform(), "BackBtn");
  _soundOnBtn = menu::innerFind(transform(), "SoundOnBtn");
  _soundOffBtn = menu::innerFind(transform(), "SoundOffBtn");
  _vibrateOnBtn = menu::innerFind(transform(), "VirOnBtn");
  _vibrateOffBtn = menu::innerFind(transform(), "VirOffBtn");
  _followOnBtn = menu::innerFind(transform(), "FollowOnBtn");
  _followOffBtn = menu::innerFind(transform(), "FollowOffBtn");
}

void SetPanelCtrl::onEnable() {
  menu::placeBackButton(_backBtn);
  menu::slide(transform(), 0, 0.3f, true);
  _showPanelState();
}

void SetPanelCtrl::_showPanelState() {
  showPair(_soundOnBtn, _soundOffBtn, GameData::soundOn);
  showPair(_vibrateOnBtn, _vibrateOffBtn, GameData::vibrateOn);
  showPair(_followOnBtn, _followOffBtn, GameData::followCameraOn);
}

void SetPanelCtrl::onBackBtnClk() {
  menu::playButton();
  menu::slide(transform(), -1000, 0.3f, false);
  MainUIManager::Instance().showMainPanel();
}

void SetPanelCtrl::onSoundOnBtnClk() {
  // Heard: the click plays before the sound goes off.
  menu::playButton();
  showPair(_soundOnBtn, _soundOffBtn, false);
  GameData::saveSound(false);
}

void SetPanelCtrl::onSoundOffBtnClk() {
  // No click: the sound is still off when it would play.
  showPair(_soundOnBtn, _soundOffBtn, true);
  GameData::saveSound(true);
}

void SetPanelCtrl::onVibrateOnBtnClk() {
  menu::playButton();
  showPair(_vibrateOnBtn, _vibrateOffBtn, false);
  GameData::saveVibrate(false);
}

void SetPanelCtrl::onVibrateOffBtnClk() {
  menu::playButton();
  showPair(_vibrateOnBtn, _vibrateOffBtn, true);
  GameData::saveVibrate(true);
  engine::device().vibrate();
}

void SetPanelCtrl::onFollowCameraOnBtnClk() {
  menu::playButton();
  showPair(_followOnBtn, _followOffBtn, false);
  GameData::saveFollowCamera(false);
}

void SetPanelCtrl::onFollowCameraOffBtnClk() {
  menu::playButton();
  showPair(_followOnBtn, _followOffBtn, true);
  GameData::saveFollowCamera(true);
}

}  // namespace tt
