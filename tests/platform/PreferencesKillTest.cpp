// A writer process killed at random moments while it writes settings: afterwards the store always
// opens cleanly, every write that had returned is there, and nothing is half-written.
// TT_PREFS_KILLS sets how many kills (e.g. 500 for the long run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/SqlitePreferences.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePreferences;

// Each write stores its sequence number under one of a few keys, so every key's values only
// rise and a value names the write it came from.
constexpr int kKeys = 12;
std::string keyOf(int64_t sequence) { return "DeduViro_key" + std::to_string(sequence % kKeys); }

// Reports through the pipe besides the sequence numbers: the writer is about to open the store;
// it saw an error line (it should see none).
constexpr int64_t kWriterStarts = -2;
constexpr int64_t kWriterError = -1;

// The child: opens the store and writes until killed, reporting each write once it returned.
[[noreturn]] void writeUntilKilled(const std::string& path, int64_t first, int fd) {
  engine::setLogSink([fd](engine::LogLevel level, std::string_view) {
    if (level != engine::LogLevel::Error) return;
    const int64_t report = kWriterError;
    if (write(fd, &report, sizeof report) < 0) _exit(3);
  });
  if (write(fd, &kWriterStarts, sizeof kWriterStarts) < 0) _exit(3);
  std::string error;
  auto store = SqlitePreferences::open(path, error);
  if (!store) _exit(2);
  for (int64_t sequence = first; sequence < first + 1000000; ++sequence) {
    store->setInt(keyOf(sequence), static_cast<int>(sequence));
    if (write(fd, &sequence, sizeof sequence) != sizeof sequence) _exit(3);
  }
  _exit(0);
}

struct Row {
  int64_t value = 0;
  bool integer = false;
};

// The file read with SQLite itself: its integrity check and every row as stored.
std::string readFile(const std::string& path, std::map<std::string, Row>& rows) {
  if (!fs::exists(path)) return "ok";  // the writer died before it made the file
  sqlite3* db = nullptr;
  std::string check;
  // Read-write, as the game opens it: a writer killed mid-transaction leaves a WAL whose index
  // the next connection rebuilds, which a read-only one may not do.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW)
        check += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &stmt, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row& row = rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))];
        row.integer = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
        row.value = sqlite3_column_int64(stmt, 1);
      }
    }
    sqlite3_finalize(stmt);
  }
  if (check.empty()) check = sqlite3_errmsg(db);
  sqlite3_close(db);
  return check;
}

int killsFromEnv() {
  const char* text = std::getenv("TT_PREFS_KILLS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 40;
}

TEST(PreferencesKillTest, KilledWriterLosesNoReturnedWriteAndLeavesNoHalfWrite) {
  tt::test::TempFolder folder;
  const std::string path = folder.file("prefs.sqlite3");
  const int kills = killsFromEnv();
  std::mt19937 random(2024);
  int64_t next = 0;                      // the writer's next sequence number
  std::map<std::string, int64_t> acked;  // per key, the last write that returned
  long acknowledged = 0, killedBeforeFirst = 0;

  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    // Every tenth writer starts with no file, so some die while they create it.
    if (kill % 10 == 0) {
      for (const char* side : {"", "-wal", "-shm"}) fs::remove(path + side);
      acked.clear();
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writeUntilKilled(path, next, fds[1]);
    }
    close(fds[1]);
    // The delay counts from the writer's start, not from the fork, which is slow on a busy
    // machine. A third of the kills land in the first milliseconds (opening, creating).
    int64_t started = 0;
    ASSERT_EQ(read(fds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    ASSERT_EQ(started, kWriterStarts);
    const int maxMicros = kill % 3 == 0 ? 3000 : 80000;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMicros)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    std::vector<int64_t> reports;
    int64_t report = 0;
    while (read(fds[0], &report, sizeof report) == sizeof report) reports.push_back(report);
    close(fds[0]);
    for (const int64_t r : reports) {
      ASSERT_NE(r, kWriterError) << "the writer logged an error";
      acked[keyOf(r)] = r;
    }
    acknowledged += static_cast<long>(reports.size());
    if (reports.empty()) ++killedBeforeFirst;
    // A write may have committed in the moment before its report: at most one past the last.
    const int64_t highest = reports.empty() ? next : reports.back() + 1;

    std::map<std::string, Row> rows;
    ASSERT_EQ(readFile(path, rows), "ok");
    for (const auto& [key, row] : rows) {
      ASSERT_TRUE(row.integer) << key;
      ASSERT_EQ(keyOf(row.value), key) << "a value under the wrong key";
      ASSERT_LE(row.value, highest) << key << " holds a value never written";
    }
    for (const auto& [key, sequence] : acked) {
      ASSERT_TRUE(rows.contains(key)) << key << " lost";
      ASSERT_GE(rows[key].value, sequence) << key << " lost its write " << sequence;
    }

    // The game's own store opens it without a word and reads the same.
    {
      tt::test::LogCapture log;
      std::string error;
      auto store = SqlitePreferences::open(path, error);
      ASSERT_NE(store, nullptr) << error;
      for (const auto& [key, row] : rows) ASSERT_EQ(store->getInt(key, -1), row.value) << key;
      ASSERT_TRUE(log.errors().empty()) << log.errors()[0];
    }
    for (const auto& e : fs::directory_iterator(folder.path()))
      ASSERT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos);

    for (const auto& [key, row] : rows) next = std::max(next, row.value + 1);
    next = std::max(next, highest + 1);
  }
  std::cout << "[ kills    ] " << kills << " writers killed, " << acknowledged
            << " writes returned and all found, " << killedBeforeFirst
            << " killed before their first write returned\n";
  // The kills must land among the writes too, not only before them.
  EXPECT_GT(acknowledged, kills);
}

}  // namespace
