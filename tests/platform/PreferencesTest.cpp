// The preferences stores: reads and writes, the SQLite file on disk, damaged and read-only files.
#include "platform/Preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/SqlitePreferences.h"
#include "support/LogCapture.h"
#include "support/StoredRows.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePreferences;
using tt::test::LogCapture;
using tt::test::storedRows;
using tt::test::TempFolder;

// Uses EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. A
// failed open is recorded and null is still returned, so callers check the pointer before they use
// it.
std::unique_ptr<SqlitePreferences> openStore(const std::string& path) {
  std::string error;
  auto store = SqlitePreferences::open(path, error);
  EXPECT_NE(store, nullptr) << error;
  EXPECT_EQ(error, "");
  return store;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. The
// damaged-file test relies on this for absent -wal and -shm files.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream is a temporary, so it is flushed and closed before the
// function returns and the next open sees all the bytes.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The standard fixes the generator's sequence, so the same count and seed give the same bytes
// again. A test can rebuild the expected content instead of keeping a copy.
std::string randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// Compares file contents without printing kilobytes of binary on a mismatch.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the bytes differ (" << actual.size() << " bytes, " << expected.size() << " expected)";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// ---- Both stores keep the same promises.

struct StoreKind {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  std::function<std::unique_ptr<engine::Preferences>(const TempFolder&)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const StoreKind& param, std::ostream* os) { *os << param.name; }

class PreferencesContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempFolder folder_;
};

TEST_P(PreferencesContractTest, ReadsWithDefaultWritesAndOverwrites) {
  const auto store = GetParam().make(folder_);
  ASSERT_NE(store, nullptr);

  // Asking with a default must not store that default, so the key is still absent afterwards.
  EXPECT_EQ(store->getInt("DeduViro_sound", 17), 17);
  EXPECT_FALSE(store->hasKey("DeduViro_sound"));

  store->setInt("DeduViro_sound", 1);
  EXPECT_TRUE(store->hasKey("DeduViro_sound"));
  EXPECT_EQ(store->getInt("DeduViro_sound", 17), 1);

  // Zero is a stored value like any other; a store that took it for "absent" would answer 17 here.
  store->setInt("DeduViro_sound", 0);
  EXPECT_EQ(store->getInt("DeduViro_sound", 17), 0);

  // Keys are whole strings: a prefix or an extension of a key is another key.
  store->setInt("DeduViro_lockHard1", INT_MIN);
  store->setInt("DeduViro_lockHard10", INT_MAX);
  EXPECT_EQ(store->getInt("DeduViro_lockHard1", 0), INT_MIN);
  EXPECT_EQ(store->getInt("DeduViro_lockHard10", 0), INT_MAX);
  // This key is a prefix of both keys just written, yet it was never written itself, so the
  // default of -5 comes back.
  EXPECT_FALSE(store->hasKey("DeduViro_lockHard"));
  EXPECT_EQ(store->getInt("DeduViro_lockHard", -5), -5);

  // The empty string is a valid key too.
  store->setInt("", 3);
  EXPECT_EQ(store->getInt("", 0), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesContractTest,
    ::testing::Values(
        StoreKind{"Memory",
                  [](const TempFolder&) { return std::make_unique<engine::MemoryPreferences>(); }},
        StoreKind{"Sqlite",
                  [](const TempFolder& folder) -> std::unique_ptr<engine::Preferences> {
                    return openStore(folder.file("prefs.sqlite3"));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The SQLite file.

class SqlitePreferencesTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Built from folder_, so it must stay declared after it: members are initialized in order of
  // declaration.
  std::string path_ = folder_.file("nested/folders/prefs.sqlite3");
};

TEST_F(SqlitePreferencesTest, EveryWriteIsInTheFileAtOnceAndSurvivesReopening) {
  auto store = openStore(path_);
  ASSERT_NE(store, nullptr);
  store->setInt("DeduViro_ownCountry", 7);
  store->setInt("DeduViro_gameLevel", 2);
  store->setInt("DeduViro_gameLevel", 1);

  // Another connection sees the commits while the store is still open.
  EXPECT_EQ(storedRows(path_),
            (std::map<std::string, int>{{"DeduViro_gameLevel", 1}, {"DeduViro_ownCountry", 7}}));
  // The journal mode is read through a separate connection. WAL mode is recorded in the database
  // file, so a fresh connection reports it as well.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The column text belongs to the statement, so it is compared before this call. The statement in
  // turn must be finalized before the connection can close.
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  // Closes the first store before the second opens. With the assignment alone, openStore would run
  // while the old connection was still open, and nothing would have been reopened.
  store.reset();
  store = openStore(path_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getInt("DeduViro_ownCountry", 1), 7);
  EXPECT_EQ(store->getInt("DeduViro_gameLevel", 0), 1);
  EXPECT_FALSE(store->hasKey("DeduViro_oppCountry"));
}

// Two stores share one file. The reads of "BEST" go from absent to 12 to 30, so a store that
// remembered an earlier answer, even "no such key", would fail.
TEST_F(SqlitePreferencesTest, ReadsSeeAnotherWritersChanges) {
  auto game = openStore(path_);
  auto other = openStore(path_);
  ASSERT_NE(game, nullptr);
  ASSERT_NE(other, nullptr);

  EXPECT_FALSE(game->hasKey("BEST"));
  other->setInt("BEST", 12);
  EXPECT_TRUE(game->hasKey("BEST"));
  EXPECT_EQ(game->getInt("BEST", 0), 12);
  other->setInt("BEST", 30);
  EXPECT_EQ(game->getInt("BEST", 0), 30);
}

TEST_F(SqlitePreferencesTest, WriteWaitsForAStoreLockedByAnotherWriter) {
  auto store = openStore(path_);
  ASSERT_NE(store, nullptr);
  LogCapture log;

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, and the open transaction holds it until COMMIT.
  // The INSERT names no columns, so it depends on the table being exactly key, then value.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO preferences VALUES ('BEST', 40);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The 300 ms must stay well below the store's busy timeout, or setInt would give up instead of
  // waiting.
  std::thread releaser([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  store->setInt("DeduViro_sound", 1);  // blocks until the other writer commits
  // The thread still uses the connection, so it must end before the connection is closed.
  releaser.join();
  sqlite3_close(other);

  EXPECT_TRUE(log.errors().empty());
  EXPECT_EQ(storedRows(path_), (std::map<std::string, int>{{"BEST", 40}, {"DeduViro_sound", 1}}));
}

// ---- Damaged files are kept aside, never overwritten.

// "prefs.sqlite3.damaged-YYYYMMDD-HHMMSS", with "-N" after it when that name was taken.
bool isBackupName(const std::string& name) {
  const std::string prefix = "prefs.sqlite3.damaged-";
  if (!name.starts_with(prefix)) return false;
  // What follows the prefix is eight digits, a dash and six digits, 15 characters in all. A suffix
  // such as "-2" makes it 17, with the second dash at index 15.
  const std::string stamp = name.substr(prefix.size());
  // The length is tested first, so index 8 exists when it is read, and index 15 is read only in a
  // longer stamp.
  if (stamp.size() < 15 || stamp[8] != '-' || (stamp.size() > 15 && stamp[15] != '-')) {
    return false;
  }
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    // Also turns away the backup's own side files: in a name ending in "-wal" the dash sits at
    // index 15, but the "w" after it is no digit. The cast is needed because isdigit is undefined
    // for negative char values.
    if (i != 8 && i != 15 && !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  }
  // Sixteen characters would be a trailing dash with no number after it.
  return stamp.size() != 16;
}

// The one backup of prefs.sqlite3 in `folder`, if there is exactly one.
std::optional<std::string> onlyBackupIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Keeps the full path, because the test looks for it in the log line and appends "-wal" and
    // "-shm" to it.
    if (isBackupName(entry.path().filename().string())) found.push_back(entry.path().string());
  }
  if (found.size() != 1) return std::nullopt;
  return found.front();
}

struct DamagedFile {
  const char* name;
  // Writes the damaged file at the path given.
  std::function<void(const std::string&)> make;
  // When true, the test puts random -wal and -shm files beside the database and expects both to be
  // kept under the backup's name.
  bool withJournalFiles;
};

void PrintTo(const DamagedFile& param, std::ostream* os) { *os << param.name; }

class DamagedPreferencesTest : public ::testing::TestWithParam<DamagedFile> {
 protected:
  TempFolder folder_;
  // The file name must match the prefix that isBackupName looks for.
  std::string path_ = folder_.file("prefs.sqlite3");
};

TEST_P(DamagedPreferencesTest, IsBackedUpByteForByteReportedOnceAndReplaced) {
  GetParam().make(path_);
  if (GetParam().withJournalFiles) {
    writeBytes(path_ + "-wal", randomBytes(3000, 7));
    writeBytes(path_ + "-shm", randomBytes(1000, 8));
  }
  // All three files are read before the store opens, because opening moves the damaged ones away.
  const std::string bytes = readBytes(path_);
  const std::string walBytes = readBytes(path_ + "-wal");
  const std::string shmBytes = readBytes(path_ + "-shm");
  ASSERT_FALSE(bytes.empty());

  // Starts after the damaged file is made, since some cases open a store of their own to make it.
  // Only the lines from the open under test are counted.
  LogCapture log;
  auto store = openStore(path_);
  ASSERT_NE(store, nullptr);

  const auto backup = onlyBackupIn(folder_.path());
  ASSERT_TRUE(backup.has_value());
  EXPECT_TRUE(sameBytes(readBytes(*backup), bytes));
  if (GetParam().withJournalFiles) {
    EXPECT_TRUE(sameBytes(readBytes(*backup + "-wal"), walBytes));
    EXPECT_TRUE(sameBytes(readBytes(*backup + "-shm"), shmBytes));
  }
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_TRUE(contains(log.errors()[0], path_)) << log.errors()[0];
  EXPECT_TRUE(contains(log.errors()[0], *backup)) << log.errors()[0];
  EXPECT_FALSE(contains(log.errors()[0], "\n"));

  // A fresh store on the defaults, and a working one.
  EXPECT_FALSE(store->hasKey("DeduViro_ownCountry"));
  EXPECT_EQ(store->getInt("DeduViro_ownCountry", 1), 1);
  store->setInt("DeduViro_ownCountry", 4);
  store.reset();
  EXPECT_EQ(storedRows(path_), (std::map<std::string, int>{{"DeduViro_ownCountry", 4}}));
  // Still one line: neither the write nor the close of the fresh store reported anything more.
  EXPECT_EQ(log.errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPreferencesTest,
    ::testing::Values(
        DamagedFile{"RandomBytes",
                    [](const std::string& path) { writeBytes(path, randomBytes(5000, 42)); }, true},
        DamagedFile{"TruncatedDatabase",
                    [](const std::string& path) {
                      {
                        // The inner block closes the store before the file is touched again.
                        // Closing the last connection moves the WAL's content into the main file
                        // and removes the WAL.
                        auto store = openStore(path);
                        ASSERT_NE(store, nullptr);
                        store->setInt("DeduViro_ownCountry", 7);
                      }
                      // Enough rows to span many pages, so that cutting the file loses some.
                      sqlite3* db = nullptr;
                      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
                      // The recursive query counts i from 0 to 1999 and so adds 2000 rows, "row0"
                      // to "row1999".
                      EXPECT_EQ(sqlite3_exec(db,
                                             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT"
                                             " i + 1 FROM n WHERE i < 1999) INSERT INTO"
                                             " preferences SELECT 'row' || i, i FROM n",
                                             nullptr, nullptr, nullptr),
                                SQLITE_OK);
                      // Must come before the cut: until the last connection closes, the new rows
                      // may still be in the WAL and the main file too small to lose any.
                      sqlite3_close(db);
                      fs::resize_file(path, fs::file_size(path) / 2);
                    },
                    false},
        // Cut inside its table page: still readable, but the integrity check finds it out.
        DamagedFile{"TruncatedInsideAPage",
                    [](const std::string& path) {
                      {
                        auto store = openStore(path);
                        ASSERT_NE(store, nullptr);
                        store->setInt("DeduViro_ownCountry", 7);
                        for (int i = 0; i < 9; ++i) {
                          store->setInt("DeduViro_lockHard" + std::to_string(i), 1);
                        }
                      }
                      // 2000 bytes is less than SQLite's default page of 4096, so the cut falls
                      // within the last page and not on a page boundary.
                      fs::resize_file(path, fs::file_size(path) - 2000);
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedPreferences, ASecondDamagedFileDoesNotReplaceTheFirstBackup) {
  TempFolder folder;
  const std::string path = folder.file("prefs.sqlite3");
  LogCapture log;
  writeBytes(path, randomBytes(2000, 1));
  // The returned store is a temporary that is destroyed at the end of the statement, so the file
  // is closed before the next line overwrites it.
  EXPECT_NE(openStore(path), nullptr);
  writeBytes(path, randomBytes(2000, 2));
  // Both opens can fall within the same second, where the time stamp alone would give the two
  // backups one name.
  EXPECT_NE(openStore(path), nullptr);

  std::vector<std::string> backups;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    // Looser than isBackupName on purpose of the count: a backed-up side file would match as well
    // and make the comparison below fail.
    if (contains(entry.path().filename().string(), ".damaged-")) {
      backups.push_back(readBytes(entry.path()));
    }
  }
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(backups.begin(), backups.end());
  std::vector<std::string> expected{randomBytes(2000, 1), randomBytes(2000, 2)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(backups, expected);
  EXPECT_EQ(log.errors().size(), 2u);
}

// ---- Stores that cannot be written.

// Root writes through any file mode, so the read-only cases run as "nobody" while they last.
class Unprivileged {
 public:
  // Hands the folder and its content to the unprivileged user first, since only root may give
  // files away, then drops the group and the user. If a step fails the process stays root,
  // effective() says so and the test skips.
  explicit Unprivileged(const fs::path& folder) {
    // Already an ordinary user: there is nothing to drop, and nothing for the destructor to
    // restore.
    if (geteuid() != 0) return;
    constexpr uid_t kNobody = 65534;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
      if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return;
    }
    // The group goes before the user, because once the user is dropped the process may no longer
    // change its group freely.
    if (lchown(folder.c_str(), kNobody, kNobody) != 0 || setegid(kNobody) != 0) return;
    if (seteuid(kNobody) != 0) {
      // Puts the group back after a half-finished drop. Going on with the wrong group would affect
      // every later test in the process, hence the abort.
      if (setegid(0) != 0) std::abort();
      return;
    }
    dropped_ = true;
  }
  ~Unprivileged() {
    // The reverse order of the constructor: the user must be root again before the group can be
    // restored. This works because seteuid changed only the effective id.
    if (dropped_ && (seteuid(0) != 0 || setegid(0) != 0)) std::abort();
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

  // Asks the system instead of dropped_, so it also holds when the tests were started by an
  // ordinary user.
  bool effective() const { return geteuid() != 0; }

 private:
  bool dropped_ = false;
};

struct Unwritable {
  const char* name;
  // A read-only folder stops SQLite from creating the journal, -wal or -shm file it needs beside
  // the database, even though the database file itself stays writable.
  bool folderReadOnly;  // else the file is
  // A store left in rollback-journal mode (say, by the sqlite3 tool): it reads without the WAL's
  // shared index, so only the writes themselves fail.
  bool rollbackJournal;
};

void PrintTo(const Unwritable& param, std::ostream* os) { *os << param.name; }

class UnwritablePreferencesTest : public ::testing::TestWithParam<Unwritable> {
 protected:
  TempFolder folder_;
  std::string path_ = folder_.file("prefs.sqlite3");
};

TEST_P(UnwritablePreferencesTest, IsReportedOnceAndKeepsWritesInMemory) {
  {
    auto store = openStore(path_);
    ASSERT_NE(store, nullptr);
    store->setInt("DeduViro_ownCountry", 7);
  }
  if (GetParam().rollbackJournal) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Leaving WAL mode needs the only connection to the file, so the store above must be closed by
    // now. The mode stays in the file for the next open.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Taken after all the preparation, as the state the file must still have at the end.
  const std::string bytes = readBytes(path_);
  const std::string locked = GetParam().folderReadOnly ? folder_.path().string() : path_;
  const auto mode = fs::status(locked).permissions();
  {
    // Lives until the end of this block, so the checks after it run with the original rights
    // again.
    Unprivileged nobody(folder_.path());
    if (!nobody.effective()) GTEST_SKIP() << "cannot drop root privileges here";
    // Write permission is removed for owner, group and others alike, because the user running the
    // test may now own the folder.
    fs::permissions(locked,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    LogCapture log;
    auto store = openStore(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("DeduViro_ownCountry", 1), 7);  // what the file holds is still served

    // The file still holds 7 for this key, so reading 3 back shows that the value in memory wins
    // over the one on disk.
    store->setInt("DeduViro_ownCountry", 3);
    store->setInt("DeduViro_sound", 1);
    EXPECT_EQ(store->getInt("DeduViro_ownCountry", 1), 3);
    EXPECT_EQ(store->getInt("DeduViro_sound", 0), 1);
    EXPECT_TRUE(store->hasKey("DeduViro_sound"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(contains(log.errors()[0], path_)) << log.errors()[0];

    // The store closes while the path is still read-only, so it gets no chance to write its kept
    // values into the file on the way out.
    store.reset();
    fs::permissions(locked, mode);
  }
  EXPECT_TRUE(sameBytes(readBytes(path_), bytes));
  EXPECT_EQ(storedRows(path_), (std::map<std::string, int>{{"DeduViro_ownCountry", 7}}));
}

INSTANTIATE_TEST_SUITE_P(Stores, UnwritablePreferencesTest,
                         ::testing::Values(Unwritable{"ReadOnlyFile", false, false},
                                           Unwritable{"ReadOnlyFolder", true, false},
                                           Unwritable{"ReadOnlyFolderRollbackJournal", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A store that another program holds locked past the busy timeout.

class LockedPreferencesTest : public ::testing::TestWithParam<bool> {
 protected:
  bool rollbackJournal() const { return GetParam(); }
  TempFolder folder_;
  std::string path_ = folder_.file("prefs.sqlite3");
};

TEST_P(LockedPreferencesTest, IsReportedOnceKeepsWritesInMemoryAndUsesTheFileOnceFree) {
  {
    auto store = openStore(path_);
    ASSERT_NE(store, nullptr);
    store->setInt("DeduViro_ownCountry", 7);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // In rollback-journal mode the lock keeps readers out too; under WAL only writers.
  if (rollbackJournal()) {
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Holds the lock until the ROLLBACK further down, so the open and the three writes below all
  // meet a locked file.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  LogCapture log;
  std::string error;
  // Opened directly and not through openStore, which would also fail the test on any text left in
  // the error string. Here only a null store counts as failure.
  auto store = SqlitePreferences::open(path_, error);
  ASSERT_NE(store, nullptr) << error;
  // Under a rollback journal the stored 7 cannot be read while the lock is held, so the default of
  // 1 is returned. Under WAL the reader still gets 7.
  EXPECT_EQ(store->getInt("DeduViro_ownCountry", 1), rollbackJournal() ? 1 : 7);
  store->setInt("DeduViro_sound", 1);
  store->setInt("DeduViro_gameLevel", 2);
  store->setInt("DeduViro_sound", 0);
  EXPECT_EQ(store->getInt("DeduViro_sound", 5), 0);
  EXPECT_EQ(store->getInt("DeduViro_gameLevel", 5), 2);
  // One line covers the whole locked period, not one for each failed write.
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_TRUE(contains(log.errors()[0], path_)) << log.errors()[0];
  EXPECT_TRUE(contains(log.errors()[0], "locked")) << log.errors()[0];

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // Free again: reads reach the file, new writes go to it, the ones kept in memory still win.
  EXPECT_EQ(store->getInt("DeduViro_ownCountry", 1), 7);
  store->setInt("DeduViro_vibrate", 1);
  // This value was written during the lock; a successful write of another key must not make the
  // store forget it.
  EXPECT_EQ(store->getInt("DeduViro_sound", 5), 0);
  store.reset();
  const auto rows = storedRows(path_);
  // at() throws when the key is missing, which fails the test as surely as a wrong value does.
  EXPECT_EQ(rows.at("DeduViro_ownCountry"), 7);
  EXPECT_EQ(rows.at("DeduViro_vibrate"), 1);
  EXPECT_EQ(log.errors().size(), 1u);
}

// Bool() runs the suite with false and then true, named Wal and RollbackJournal.
INSTANTIATE_TEST_SUITE_P(Journals, LockedPreferencesTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "RollbackJournal" : "Wal");
});

// ---- Paths that cannot hold a store.

struct BadPath {
  const char* name;
  // Prepares the folder and returns the path to open in it.
  std::function<std::string(const TempFolder&)> make;
};

void PrintTo(const BadPath& param, std::ostream* os) { *os << param.name; }

class UnusablePreferencesPathTest : public ::testing::TestWithParam<BadPath> {};

TEST_P(UnusablePreferencesPathTest, GivesNoStoreAndOneErrorLine) {
  TempFolder folder;
  const std::string path = GetParam().make(folder);
  std::string error;
  // A path that can never work gives null and a message, unlike the locked and read-only stores
  // above, which still open and keep writes in memory.
  EXPECT_EQ(SqlitePreferences::open(path, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(contains(error, "\n"));
  EXPECT_TRUE(contains(error, folder.path().string())) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnusablePreferencesPathTest,
    ::testing::Values(BadPath{"FolderIsAFile",
                              [](const TempFolder& folder) {
                                // "data" is a regular file, so the folder "data/tabletennis"
                                // cannot be created beneath it.
                                writeBytes(folder.file("data"), "not a folder");
                                return folder.file("data/tabletennis/prefs.sqlite3");
                              }},
                      BadPath{"FileIsAFolder",
                              [](const TempFolder& folder) {
                                // A folder already has the database's own name, so no file can be
                                // opened there.
                                fs::create_directory(folder.file("prefs.sqlite3"));
                                return folder.file("prefs.sqlite3");
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Where the store lives by default.

// Sets or clears an environment variable for a test and puts the old value back.
class ScopedEnv {
 public:
  // A null value removes the variable, while an empty string sets it to empty; the two are
  // separate cases in the test below. Only the name's pointer is kept, so it must outlive the
  // object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may become invalid once the variable
    // is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set before, which differs from being set to an
    // empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultPreferencesPath, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdgDataHome;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME is followed. Unset, empty and relative values all lead to
  // .local/share under HOME.
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/tabletennis/prefs.sqlite3"},
      {nullptr, "/home/player/.local/share/tabletennis/prefs.sqlite3"},
      {"", "/home/player/.local/share/tabletennis/prefs.sqlite3"},
      {"relative/dir", "/home/player/.local/share/tabletennis/prefs.sqlite3"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
    // Restored at the end of each round, so no case sees the value of the one before.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    EXPECT_EQ(engine::defaultPreferencesPath(), c.expected);
  }
}

}  // namespace
