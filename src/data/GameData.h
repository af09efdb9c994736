// The player's settings and unlock progress, held in memory and kept in the preferences store.
#pragma once

#include <array>
#include <string>

namespace tt {

class GameData {
 public:
  GameData() = delete;

  // The menu, classic match and challenge scenes, Chinese and English.
  static inline const std::string SCENE_MAIN_CN = "SCENE_MAIN_CN";
  static inline const std::string SCENE_MAIN_EN = "SCENE_MAIN_EN";
  static inline const std::string SCENE_CLASSIC_CN = "SCENE_CLASSIC_CN";
  static inline const std::string SCENE_CLASSIC_EN = "SCENE_CLASSIC_EN";
  static inline const std::string SCENE_CHALLENGE_CN = "SCENE_CHALLENGE_CN";
  static inline const std::string SCENE_CHALLENGE_EN = "SCENE_CHALLENGE_EN";

  // The English scene set is used; chosen at start-up from the device language, never stored.
  static inline bool IsEN = false;

  // Stored 0 means on: a fresh installation plays sound.
  static inline std::string key_sound = "DeduViro_sound";
  static inline int Default_soundValue = 0;
  static inline bool soundOn = false;

  static inline std::string key_vibrate = "DeduViro_vibrate";
  static inline int Default_vibrateValue = 0;
  static inline bool vibrateOn = false;

  static inline std::string key_followCamera = "DeduViro_followCamera";
  static inline int Default_followCameraValue = 0;
  static inline bool followCameraOn = false;

  // Countries and opponents are numbered 1 to 10.
  static inline std::string key_ownCountry = "DeduViro_ownCountry";
  static inline int Default_ownCountryValue = 1;
  static inline int ownCountry = 0;

  static inline std::string key_oppCountry = "DeduViro_oppCountry";
  static inline int Default_oppCountryValue = 1;
  static inline int oppCountry = 0;

  // Lock flag i of a level guards opponent i + 2 (true = locked); its key is the prefix
  // followed by the digit i. Stored 1 means unlocked. Opponent 1 is always open.
  static inline std::string key_lockNovice = "DeduViro_lockNovice";
  static inline int Default_lockValueNovice = 0;
  static inline std::array<bool, 9> locksNovice{};

  static inline std::string key_lockIntermediate = "DeduViro_lockIntermediate";
  static inline int Default_lockValueIntermediate = 0;
  static inline std::array<bool, 9> locksIntermediate{};

  static inline std::string key_lockHard = "DeduViro_lockHard";
  static inline int Default_lockValueHard = 0;
  static inline std::array<bool, 9> locksHard{};

  // 0 Novice, 1 Intermediate, 2 Hard.
  static inline std::string key_gameLevel = "DeduViro_gameLevel";
  static inline int Default_gameLevelValue = 0;
  static inline int gameLevel = 0;

  // Loads every setting and lock table from the store.
  static void Init();

  static bool readSound();
  static bool saveSound(bool newValue);
  static bool readVibrate();
  static bool saveVibrate(bool newValue);
  static bool readFollowCamera();
  static bool saveFollowCamera(bool newValue);
  static int readownCountry();
  static int saveownCountry(int newValue);
  static int readoppCountry();
  static int saveoppCountry(int newValue);
  static int readGameLevel();
  static int saveGameLevel(int newValue);

  // Refill the level's shared array from the store and return it.
  static std::array<bool, 9>& readLockNovice();
  static std::array<bool, 9>& readLockIntermediate();
  static std::array<bool, 9>& readLockHard();

  // Called with the number (1 to 9) of the opponent just beaten: opens the next one at the
  // level, in memory and in the store, after refilling the array.
  static std::array<bool, 9>& unlockLockNovice(int index);
  static std::array<bool, 9>& unlockLockIntermediate(int index);
  static std::array<bool, 9>& unlockLockHard(int index);

  // Screen height / width * 100, truncated; INT_MIN for a width of 0.
  static int CurrentScreenRatio();
};

}  // namespace tt
