// The executable with a preferences file it cannot use as it is (damaged, cut short, read-only,
// locked by another process): one clear error line, the file kept, and the run goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/SqlitePreferences.h"
#include "support/StoredRows.h"
#include "support/TempFolder.h"
#include "support/TraceRecorder.h"

namespace tt::test {
namespace {

namespace fs = std::filesystem;
using tt::test::storedRows;

constexpr uid_t kNobody = 65534;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end == std::string::npos ? end : end - from));
    from = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

struct SeparateRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs the executable with its standard output and error apart (the error lines are what is
// checked); as "nobody" when we are root, since root writes through any file mode.
SeparateRun runSeparately(const std::vector<std::string>& args, const fs::path& scratch,
                          bool unprivileged) {
  const std::string outPath = (scratch / "stdout").string(),
                    errPath = (scratch / "stderr").string();
  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  SeparateRun r;
  if (out < 0 || err < 0) return r;
  std::vector<std::string> argv{TT_EXECUTABLE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(126);
    }
    execv(cargs[0], cargs.data());
    _exit(127);
  }
  ::close(out);
  ::close(err);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  }
  r.out = readBytes(outPath);
  r.err = readBytes(errPath);
  return r;
}

// Holds an exclusive transaction on the file from a child process until released.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      sqlite3* db = nullptr;
      const char ok =
          sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
              ? 1
              : 0;
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      char unused;
      while (read(release[0], &unused, 1) > 0) {
      }
      _exit(0);  // the lock goes with the process, as it would for a game that crashed
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char ok = 0;
    locked_ = pid_ > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
  }
  ~ExclusiveHolder() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  ExclusiveHolder(const ExclusiveHolder&) = delete;
  ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// A store the game wrote, with enough rows to span many pages.
void writeStore(const std::string& path, bool rollbackJournal) {
  {
    std::string error;
    auto store = engine::SqlitePreferences::open(path, error);
    ASSERT_NE(store, nullptr) << error;
    store->setInt("DeduViro_ownCountry", 7);
    store->setInt("DeduViro_gameLevel", 2);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE"
                         " i < 1999) INSERT INTO preferences SELECT 'row' || i, i FROM n",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  if (rollbackJournal) {
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_close(db);
}

// How each file is spoiled, and what the one error line must say.
struct Spoiled {
  const char* name;
  std::function<void(const TempFolder&, const std::string& path)> make;
  const char* reason;    // a phrase of the error line; null: no line at all
  bool movedAside;       // the original is kept under a backup name, else in place
  bool unprivileged;     // runs as "nobody" (read-only cases)
  bool lockedByAnother;  // another process holds an exclusive transaction during the run
  bool rollbackJournal;  // the locked file is in rollback-journal mode: readers wait too
};

void PrintTo(const Spoiled& s, std::ostream* os) { *os << s.name; }

void removeWrite(const fs::path& p) {
  fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

class PreferencesFilesTest : public ::testing::TestWithParam<Spoiled> {
 protected:
  TempFolder folder_;
  TempFolder scratch_;
  std::string path_ = folder_.file("prefs.sqlite3");
};

TEST_P(PreferencesFilesTest, OneClearLineTheFileKeptAndTheRunGoesOn) {
  const Spoiled& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(writeStore(path_, c.rollbackJournal));
  // The settings panel's sound switch: one write during the run.
  const std::string script = folder_.file("taps.txt");
  std::ofstream(script) << "40 tap MainPanel/SetBtn\n80 tap SetPanel/SoundOnBtn\n";
  if (c.unprivileged && geteuid() == 0) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder_.path())) {
      ASSERT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
    }
    ASSERT_EQ(lchown(folder_.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_NO_FATAL_FAILURE(c.make(folder_, path_));
  const std::string before = readBytes(path_);
  ASSERT_FALSE(before.empty());

  std::unique_ptr<ExclusiveHolder> holder;
  if (c.lockedByAnother) {
    holder = std::make_unique<ExclusiveHolder>(path_);
    ASSERT_TRUE(holder->locked());
  }
  const SeparateRun r = runSeparately({"--headless", "--scene", "SCENE_MAIN_EN", "--prefs", path_,
                                       "--input", script, "--frames", "150", "--trace", "-"},
                                      scratch_.path(), c.unprivileged);
  holder.reset();

  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> errors = linesOf(r.err);
  if (c.reason == nullptr) {
    EXPECT_TRUE(errors.empty()) << r.err;
  } else {
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_TRUE(errors[0].starts_with("tabletennis: ")) << errors[0];
    EXPECT_NE(errors[0].find(path_), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
    std::cout << "[ line     ] " << errors[0] << "\n";
  }

  // The run went on: into the menu, the switch written, to the last frame.
  std::vector<std::string> scenes, writes;
  std::string end;
  for (const std::string& text : linesOf(r.out)) {
    if (!text.starts_with("{")) continue;
    const TraceLine line{text};
    if (line.ev() == "scene") scenes.push_back(line.str("name"));
    if (line.ev() == "prefs") writes.push_back(line.str("key"));
    if (line.ev() == "end") end = line.raw("frame");
  }
  EXPECT_EQ(scenes, std::vector<std::string>{"SCENE_MAIN_EN"});
  EXPECT_EQ(writes.size(), 1u);
  EXPECT_EQ(end, "150");

  if (c.reason == nullptr) {  // a sound store takes the write
    EXPECT_EQ(storedRows(path_).count(writes.empty() ? "" : writes[0]), 1u);
    return;
  }
  // Byte for byte where it was, or under the one backup name the line gives.
  std::string kept = path_;
  if (c.movedAside) {
    std::vector<std::string> backups;
    for (const auto& e : fs::directory_iterator(folder_.path())) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        backups.push_back(e.path().string());
      }
    }
    ASSERT_EQ(backups.size(), 1u);
    kept = backups[0];
    if (!errors.empty()) {
      EXPECT_NE(errors[0].find(kept), std::string::npos) << errors[0];
    }
  }
  EXPECT_TRUE(readBytes(kept) == before) << kept << " is not the file as it was";
}

// Cut at half the file plus half a page: the last page kept is only partly there.
void cutMidPage(const TempFolder&, const std::string& path) {
  const auto size = fs::file_size(path);
  ASSERT_GT(size, 8u * 4096u);
  fs::resize_file(path, size / 4096 / 2 * 4096 + 2048);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesFilesTest,
    ::testing::Values(
        Spoiled{"Sound", [](const TempFolder&, const std::string&) {}, nullptr, false, false, false,
                false},
        Spoiled{"RandomBytes",
                [](const TempFolder&, const std::string& path) {
                  std::mt19937 generator(11);
                  std::string bytes(6000, '\0');
                  for (char& b : bytes) b = static_cast<char>(generator());
                  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
                },
                "damaged", true, false, false, false},
        Spoiled{"TruncatedMidPage", cutMidPage, "damaged", true, false, false, false},
        Spoiled{"ReadOnlyFile",
                [](const TempFolder&, const std::string& path) { removeWrite(path); }, "read-only",
                false, true, false, false},
        Spoiled{"ReadOnlyFolder",
                [](const TempFolder& folder, const std::string&) { removeWrite(folder.path()); },
                "cannot be written", false, true, false, false},
        Spoiled{"LockedByAnotherProcess", [](const TempFolder&, const std::string&) {}, "locked",
                false, false, true, false},
        Spoiled{"LockedRollbackJournal", [](const TempFolder&, const std::string&) {}, "locked",
                false, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tt::test
