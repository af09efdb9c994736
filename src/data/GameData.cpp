// Reading and writing the player's settings and unlock progress through the preferences store.
#include "data/GameData.h"

#include <cstddef>

#include "data/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/Services.h"

namespace tt {
namespace {

using Locks = std::array<bool, 9>;

// A flag is locked only for a stored 0, so any stray value opens the opponent.
Locks& readLocks(Locks& locks, const std::string& prefix, int defaultValue) {
  std::string key = prefix + '0';  // one key string per refill, its digit rewritten per flag
  for (std::size_t i = 0; i < locks.size(); ++i) {
    key.back() = static_cast<char>('0' + i);
    locks[i] = engine::prefs().getInt(key, defaultValue) == 0;
  }
  return locks;
}

// `beaten` is the opponent just beaten; its flag, beaten - 1, guards the next opponent.
Locks& unlock(Locks& locks, const std::string& prefix, int beaten) {
  const int flag = beaten - 1;
  // Callers pass 1 to 9; anything else leaves memory past the array and the store alone.
  if (flag >= 0 && flag < static_cast<int>(locks.size())) {
    locks[static_cast<std::size_t>(flag)] = false;
    engine::prefs().setInt(prefix + std::to_string(flag), 1);
  }
  return locks;
}

}  // namespace

void GameData::Init() {
  readSound();
  readVibrate();
  readFollowCamera();
  readownCountry();
  readoppCountry();
  readGameLevel();
  readLockNovice();
  readLockIntermediate();
  readLockHard();
}

bool GameData::readSound() {
  soundOn = engine::prefs().getInt(key_sound, Default_soundValue) == 0;
  return soundOn;
}

bool GameData::saveSound(bool newValue) {
  soundOn = newValue;
  engine::prefs().setInt(key_sound, soundOn ? 0 : 1);
  return soundOn;
}

bool GameData::readVibrate() {
  vibrateOn = engine::prefs().getInt(key_vibrate, Default_vibrateValue) == 1;
  return vibrateOn;
}

bool GameData::saveVibrate(bool newValue) {
  vibrateOn = newValue;
  engine::prefs().setInt(key_vibrate, vibrateOn ? 1 : 0);
  return vibrateOn;
}

bool GameData::readFollowCamera() {
  followCameraOn = engine::prefs().getInt(key_followCamera, Default_followCameraValue) == 1;
  return followCameraOn;
}

bool GameData::saveFollowCamera(bool newValue) {
  followCameraOn = newValue;
  engine::prefs().setInt(key_followCamera, followCameraOn ? 1 : 0);
  return followCameraOn;
}

int GameData::readownCountry() {
  ownCountry = engine::prefs().getInt(key_ownCountry, Default_ownCountryValue);
  return ownCountry;
}

int GameData::saveownCountry(int newValue) {
  ownCountry = newValue;
  engine::prefs().setInt(key_ownCountry, ownCountry);
  return ownCountry;
}

int GameData::readoppCountry() {
  oppCountry = engine::prefs().getInt(key_oppCountry, Default_oppCountryValue);
  return oppCountry;
}

int GameData::saveoppCountry(int newValue) {
  oppCountry = newValue;
  engine::prefs().setInt(key_oppCountry, oppCountry);
  return oppCountry;
}

int GameData::readGameLevel() {
  gameLevel = engine::prefs().getInt(key_gameLevel, Default_gameLevelValue);
  return gameLevel;
}

int GameData::saveGameLevel(int newValue) {
  gameLevel = newValue;
  engine::prefs().setInt(key_gameLevel, gameLevel);
  return gameLevel;
}

std::array<bool, 9>& GameData::readLockNovice() {
  return readLocks(locksNovice, key_lockNovice, Default_lockValueNovice);
}

std::array<bool, 9>& GameData::readLockIntermediate() {
  return readLocks(locksIntermediate, key_lockIntermediate, Default_lockValueIntermediate);
}

std::array<bool, 9>& GameData::readLockHard() {
  return readLocks(locksHard, key_lockHard, Default_lockValueHard);
}

std::array<bool, 9>& GameData::unlockLockNovice(int index) {
  return unlock(readLockNovice(), key_lockNovice, index);
}

std::array<bool, 9>& GameData::unlockLockIntermediate(int index) {
  return unlock(readLockIntermediate(), key_lockIntermediate, index);
}

std::array<bool, 9>& GameData::unlockLockHard(int index) {
  return unlock(readLockHard(), key_lockHard, index);
}

int GameData::CurrentScreenRatio() { return DeviceInfo::CurrentScreenRatio(); }

}  // namespace tt
