// The player's settings and unlock progress in a real preferences file; device and screen queries.
#include "data/GameData.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "data/DeviceInfo.h"
#include "platform/Device.h"
#include "platform/SqlitePreferences.h"
#include "support/ScopedServices.h"
#include "support/StoredRows.h"
#include "support/TempFolder.h"

namespace {

using tt::DeviceInfo;
using tt::GameData;
using tt::test::storedRows;
using Locks = std::array<bool, 9>;

// A failed open is recorded with the store's own message but does not end the test, so the result
// can be null and SetUp asserts on it.
std::unique_ptr<engine::SqlitePreferences> openStore(const std::string& path) {
  std::string error;
  auto store = engine::SqlitePreferences::open(path, error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

// Back to the values the game starts with, the lock arrays refilled in place.
void resetGameData() {
  GameData::IsEN = false;
  GameData::soundOn = false;
  GameData::vibrateOn = false;
  GameData::followCameraOn = false;
  GameData::ownCountry = 0;
  GameData::oppCountry = 0;
  GameData::gameLevel = 0;
  // False means open, the opposite of a fresh installation, so a test that sees locked flags knows
  // they were loaded.
  GameData::locksNovice.fill(false);
  GameData::locksIntermediate.fill(false);
  GameData::locksHard.fill(false);
}

// GameData keeps its state in static fields and reaches its store and device through the global
// services. The fixture therefore resets the fields around each test and points the services at
// its own file and a device whose answers the tests set.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameData();
    engine::services().device = &device_;
    reopen();
    other_ = openStore(path_);
    ASSERT_NE(store_, nullptr);
    ASSERT_NE(other_, nullptr);
  }
  void TearDown() override { resetGameData(); }

  void reopen() {
    // The old connection closes before the new one opens, so what is read afterwards comes from
    // the file. Until the last line the services still point at the closed store, so no setting
    // may be read or saved in between.
    store_.reset();
    store_ = openStore(path_);
    engine::services().prefs = store_.get();
  }

  // Declared before the path, which is built from it, and before the stores, so the folder is
  // destroyed after both connections have closed.
  tt::test::TempFolder folder_;
  std::string path_ = folder_.file("prefs.sqlite3");
  engine::FixedDevice device_;
  std::unique_ptr<engine::SqlitePreferences> store_;
  // A second connection to the same file: a change made outside the game's own calls.
  std::unique_ptr<engine::SqlitePreferences> other_;
  tt::test::ScopedServices services_;  // declared last: restored before the stores close
};

TEST_F(GameDataTest, InitOnAnEmptyStoreGivesAFreshInstallation) {
  // Start from the opposite of every expected value so that each one must be loaded.
  GameData::vibrateOn = true;
  GameData::followCameraOn = true;
  GameData::gameLevel = 2;

  GameData::Init();

  // Sound, countries and locks needed no preparation above: the reset left them off, 0 and open,
  // which already differ from what is expected here.
  EXPECT_TRUE(GameData::soundOn);
  EXPECT_FALSE(GameData::vibrateOn);
  EXPECT_FALSE(GameData::followCameraOn);
  // A missing country row reads as 1. The other settings behave as if 0 were stored: sound on,
  // vibration and camera off, level 0, flags locked.
  EXPECT_EQ(GameData::ownCountry, 1);
  EXPECT_EQ(GameData::oppCountry, 1);
  EXPECT_EQ(GameData::gameLevel, 0);
  const Locks allLocked{true, true, true, true, true, true, true, true, true};
  EXPECT_EQ(GameData::locksNovice, allLocked);
  EXPECT_EQ(GameData::locksIntermediate, allLocked);
  EXPECT_EQ(GameData::locksHard, allLocked);
  EXPECT_TRUE(storedRows(path_).empty());  // loading writes nothing
}

TEST_F(GameDataTest, SavesStoreTheirKeysAndValuesAndReadBackAfterReopening) {
  struct Round {
    bool on;
    int own;
    int opp;
    int level;
    std::map<std::string, int> stored;
  };
  // Sound is stored inverted, 0 for on and 1 for off, while the other two switches store 1 for on.
  // Changing either direction would flip the meaning of files already saved.
  const Round rounds[] = {
      {true,
       7,
       4,
       2,
       {{"DeduViro_sound", 0},
        {"DeduViro_vibrate", 1},
        {"DeduViro_followCamera", 1},
        {"DeduViro_ownCountry", 7},
        {"DeduViro_oppCountry", 4},
        {"DeduViro_gameLevel", 2}}},
      {false,
       10,
       9,
       1,
       {{"DeduViro_sound", 1},
        {"DeduViro_vibrate", 0},
        {"DeduViro_followCamera", 0},
        {"DeduViro_ownCountry", 10},
        {"DeduViro_oppCountry", 9},
        {"DeduViro_gameLevel", 1}}},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.on ? "switches on" : "switches off");
    // Each save returns the value it was given, and the sound and country fields are checked below
    // to change at once, without another read.
    EXPECT_EQ(GameData::saveSound(round.on), round.on);
    EXPECT_EQ(GameData::saveVibrate(round.on), round.on);
    EXPECT_EQ(GameData::saveFollowCamera(round.on), round.on);
    EXPECT_EQ(GameData::saveownCountry(round.own), round.own);
    EXPECT_EQ(GameData::saveoppCountry(round.opp), round.opp);
    EXPECT_EQ(GameData::saveGameLevel(round.level), round.level);
    EXPECT_EQ(GameData::soundOn, round.on);
    EXPECT_EQ(GameData::ownCountry, round.own);

    // With the store closed, only calls that avoid the services are allowed until it is reopened:
    // the rows are read by path, and the reset touches only fields.
    store_.reset();
    // The whole table is compared, so an extra row fails as well. In the second round the same six
    // keys are overwritten, not added to.
    EXPECT_EQ(storedRows(path_), round.stored);

    // Clears the values left by the saves, so that the numbers seen after Init must have come from
    // the file.
    resetGameData();
    reopen();
    GameData::Init();
    EXPECT_EQ(GameData::soundOn, round.on);
    EXPECT_EQ(GameData::vibrateOn, round.on);
    EXPECT_EQ(GameData::followCameraOn, round.on);
    EXPECT_EQ(GameData::ownCountry, round.own);
    EXPECT_EQ(GameData::oppCountry, round.opp);
    EXPECT_EQ(GameData::gameLevel, round.level);
  }
}

TEST_F(GameDataTest, StoredValuesOutsideTheUsualOnesReadAsTheGameDecides) {
  struct Case {
    const char* key;
    int stored;
    // Switches and flags return bool, which becomes 0 or 1 here, so one expected column serves
    // them and the plain numbers.
    std::function<int()> read;   // the read operation's result
    std::function<int()> field;  // the field it loads
    int expected;
  };
  const Case cases[] = {
      // Sound is off unless exactly 0.
      {"DeduViro_sound", 2, [] { return GameData::readSound(); }, [] { return GameData::soundOn; },
       0},
      {"DeduViro_sound", -1, [] { return GameData::readSound(); }, [] { return GameData::soundOn; },
       0},
      {"DeduViro_sound", 0, [] { return GameData::readSound(); }, [] { return GameData::soundOn; },
       1},
      // Vibration and the follow camera are on only for exactly 1.
      {"DeduViro_vibrate", 2, [] { return GameData::readVibrate(); },
       [] { return GameData::vibrateOn; }, 0},
      {"DeduViro_vibrate", 1, [] { return GameData::readVibrate(); },
       [] { return GameData::vibrateOn; }, 1},
      {"DeduViro_followCamera", -1, [] { return GameData::readFollowCamera(); },
       [] { return GameData::followCameraOn; }, 0},
      {"DeduViro_followCamera", 1, [] { return GameData::readFollowCamera(); },
       [] { return GameData::followCameraOn; }, 1},
      // Numbers are passed on as they are.
      {"DeduViro_ownCountry", 42, [] { return GameData::readownCountry(); },
       [] { return GameData::ownCountry; }, 42},
      {"DeduViro_oppCountry", -3, [] { return GameData::readoppCountry(); },
       [] { return GameData::oppCountry; }, -3},
      {"DeduViro_gameLevel", 7, [] { return GameData::readGameLevel(); },
       [] { return GameData::gameLevel; }, 7},
      // A flag is locked only for exactly 0.
      {"DeduViro_lockNovice4", 2, [] { return GameData::readLockNovice()[4]; },
       [] { return GameData::locksNovice[4]; }, 0},
      {"DeduViro_lockHard8", -1, [] { return GameData::readLockHard()[8]; },
       [] { return GameData::locksHard[8]; }, 0},
      {"DeduViro_lockIntermediate0", 0, [] { return GameData::readLockIntermediate()[0]; },
       [] { return GameData::locksIntermediate[0]; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    // Written through the second connection, so a read that relied on a value remembered by the
    // game's own store would fail.
    other_->setInt(c.key, c.stored);
    // The read has to come first, because it is what loads the field checked on the next line.
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(c.field(), c.expected);
  }
}

// One difficulty level's operations, the array they must return and the start of its keys. A
// flag's key is the prefix followed by its index, 0 to 8. This lets the same test body run for all
// three levels.
struct Level {
  const char* name;
  Locks& (*read)();
  Locks& (*unlock)(int);
  Locks* locks;
  const char* prefix;
};

// Googletest finds this through the parameter's namespace and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Level& param, std::ostream* os) { *os << param.name; }

// The order matters: the unlock cases below pick their level by its index in this table.
const Level kLevels[] = {
    {"Novice", &GameData::readLockNovice, &GameData::unlockLockNovice, &GameData::locksNovice,
     "DeduViro_lockNovice"},
    {"Intermediate", &GameData::readLockIntermediate, &GameData::unlockLockIntermediate,
     &GameData::locksIntermediate, "DeduViro_lockIntermediate"},
    {"Hard", &GameData::readLockHard, &GameData::unlockLockHard, &GameData::locksHard,
     "DeduViro_lockHard"},
};

// Every flag locked except those listed.
Locks lockedExcept(std::initializer_list<int> open) {
  Locks locks;
  // A local std::array of bool starts with indeterminate values, so it is filled before single
  // flags are opened. The index is not checked and must stay within 0 to 8.
  locks.fill(true);
  for (const int i : open) locks[static_cast<std::size_t>(i)] = false;
  return locks;
}

class GameDataLockTest : public GameDataTest, public ::testing::WithParamInterface<Level> {};

TEST_P(GameDataLockTest, ReadsRefillTheOneSharedArray) {
  const Level& level = GetParam();
  // A reference to the shared array, not a copy: the next read changes what it shows, so its
  // contents are compared before that read happens.
  Locks& first = level.read();
  EXPECT_EQ(&first, level.locks);
  EXPECT_EQ(first, lockedExcept({}));

  other_->setInt(std::string(level.prefix) + "4", 1);
  Locks& second = level.read();
  EXPECT_EQ(&second, level.locks);
  EXPECT_EQ(second, lockedExcept({4}));

  // Storing 0 again must lock the flag again. A read that only ever opened flags would pass the
  // first half and fail here.
  other_->setInt(std::string(level.prefix) + "4", 0);
  EXPECT_EQ(level.read(), lockedExcept({}));
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Levels, GameDataLockTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// Opponents count from 1 and flags from 0, so the flag is one less than the opponent beaten:
// beating opponent 3 opens flag 2, which guards opponent 4.
struct Unlock {
  const char* name;
  std::size_t level;  // into kLevels
  int beaten;         // the opponent just beaten
  int flag;           // the flag that opens: it guards opponent beaten + 1
  const char* key;
};

void PrintTo(const Unlock& param, std::ostream* os) { *os << param.name; }

class GameDataUnlockTest : public GameDataTest, public ::testing::WithParamInterface<Unlock> {};

TEST_P(GameDataUnlockTest, OpensTheNextOpponentAfterPickingUpOtherChanges) {
  const Unlock& unlock = GetParam();
  // Must stay a reference into the table, because the loop below recognises the tested level by
  // its address.
  const Level& level = kLevels[unlock.level];
  GameData::Init();
  const std::string elsewhere = std::string(level.prefix) + "5";
  other_->setInt(elsewhere, 1);  // opened outside the game since the last read

  // Init has already loaded flag 5 as locked, so seeing it open afterwards proves that the unlock
  // reads the file again instead of only changing the array in memory.
  Locks& locks = level.unlock(unlock.beaten);

  EXPECT_EQ(&locks, level.locks);
  for (const Level& each : kLevels) {
    SCOPED_TRACE(each.name);
    // The tested level has two open flags, its own and flag 5. The other two levels must stay
    // fully locked.
    EXPECT_EQ(*each.locks, &each == &level ? lockedExcept({unlock.flag, 5}) : lockedExcept({}));
  }
  // Just two rows exist, so the unlock stores its single flag and not the whole array, and leaves
  // the row written elsewhere alone.
  EXPECT_EQ(storedRows(path_), (std::map<std::string, int>{{unlock.key, 1}, {elsewhere, 1}}));
}

// The cases cover the first, a middle and the last flag. None may use opponent 6, whose flag 5 is
// the one opened from outside, as the test could then no longer tell the two changes apart.
INSTANTIATE_TEST_SUITE_P(Opponents, GameDataUnlockTest,
                         ::testing::Values(Unlock{"NoviceFirst", 0, 1, 0, "DeduViro_lockNovice0"},
                                           Unlock{"IntermediateThird", 1, 3, 2,
                                                  "DeduViro_lockIntermediate2"},
                                           Unlock{"HardLast", 2, 9, 8, "DeduViro_lockHard8"},
                                           Unlock{"NoviceLast", 0, 9, 8, "DeduViro_lockNovice8"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDataTest, ScreenRatioIsHeightOverWidthTimesHundredTruncated) {
  struct Case {
    int width;
    int height;
    int expected;
  };
  // Each expected value is height / width x 100 with the fraction cut off: 720 / 1280 gives 56.25
  // and so 56. A width of 0 gives infinity or NaN, whose conversion to int C++ leaves undefined,
  // so the tests fix the result as INT_MIN.
  const Case cases[] = {
      {1080, 2160, 200}, {2160, 1080, 50},  {1280, 720, 56},
      {1024, 768, 75},   {1080, 2340, 216},  // 216.67: truncated, not rounded
      {720, 756, 104},  // in single precision 756 / 720 * 100 falls just below 105
      {0, 720, INT_MIN}, {0, 0, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The services hold a pointer to this device, so a new size takes effect on the next query.
    // Both classes answer the same question and must agree.
    device_.width_ = c.width;
    device_.height_ = c.height;
    EXPECT_EQ(GameData::CurrentScreenRatio(), c.expected);
    EXPECT_EQ(DeviceInfo::CurrentScreenRatio(), c.expected);
  }
}

TEST_F(GameDataTest, ExternScreenIsFlaggedForExactlyThreeModels) {
  struct Case {
    const char* model;
    bool expected;
  };
  // The match is on the whole string. The false cases differ by one digit, by letter case, by a
  // trailing space, by a missing first word or by an added last character.
  const Case cases[] = {
      {"iPhone10,3", true},  {"iPhone10,6", true},       {"vivo vivo Y85A", true},
      {"iPhone10,4", false}, {"iphone10,3", false},      {"iPhone10,3 ", false},
      {"vivo Y85A", false},  {"vivo vivo Y85A2", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    device_.model_ = c.model;
    // The model comes back unchanged, trailing space included, so nothing is trimmed before the
    // comparison.
    EXPECT_EQ(DeviceInfo::CurrentDeviceModel(), c.model);
    EXPECT_EQ(DeviceInfo::Flag_ExternScreen(), c.expected);
  }
}

}  // namespace
