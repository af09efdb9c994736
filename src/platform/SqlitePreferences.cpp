// The SQLite preferences store: checks the file, moves a damaged one aside, copes with read-only.
#include "platform/SqlitePreferences.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another process's write, short enough not to look like a hang.
constexpr int kBusyTimeoutMs = 5000;
// Once another process has held the file past that, waiting again at every read and write
// would freeze the game each time: from then on a lock that does not clear at once is a miss.
constexpr int kLockedTimeoutMs = 10;

constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

enum class Health { Sound, Locked, Damaged, Unreadable };

bool isDamage(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }
bool isLock(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED; }

// quick_check reports over several lines; the log gets them as one.
std::string oneLine(std::string report) {
  constexpr std::string_view kHeading = "*** in database main ***\n";
  if (report.starts_with(kHeading)) report.erase(0, kHeading.size());
  std::replace(report.begin(), report.end(), '\n', ' ');
  return report;
}

// quick_check answers a single "ok" row for a sound file; anything else describes the damage.
Health checkHealth(sqlite3* db, std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    reason = text ? text : "";
  } else {
    reason = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_ROW) {
    if (reason == "ok") return Health::Sound;
    reason = oneLine(std::move(reason));
    return Health::Damaged;
  }
  if (isDamage(rc)) return Health::Damaged;
  // Held by another process beyond the timeout: it is in use, so it is no stray file.
  if (isLock(rc)) return Health::Locked;
  return Health::Unreadable;
}

// The file as a URI, so that SQLite can be told it is immutable.
std::string fileUri(const std::string& path) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

std::string localTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// False only for a file that has bytes but not SQLite's header. Checked before SQLite opens it,
// since SQLite would first rebuild the shared-memory index beside a file it then cannot read.
bool mayBeDatabase(const std::string& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  std::ifstream file(path, std::ios::binary);
  char start[sizeof kHeader] = {};
  file.read(start, sizeof start);
  return file.gcount() == 0 || std::memcmp(start, kHeader, sizeof kHeader) == 0;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Binds the key without copying it; the statement is reset before the view can go stale.
void bindKey(sqlite3_stmt* stmt, std::string_view key) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
  sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                    SQLITE_STATIC);
}

void finish(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
}

}  // namespace

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const std::string& path,
                                                           std::string& error) {
  error.clear();
  if (path.empty()) {
    error = "no preferences file given";
    return nullptr;
  }
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = "cannot create the preferences folder " + folder.string() + ": " + ec.message();
      return nullptr;
    }
  }
  std::unique_ptr<SqlitePreferences> store(new SqlitePreferences(path));
  if (!store->connect(error)) return nullptr;
  return store;
}

SqlitePreferences::SqlitePreferences(std::string path) : path_(std::move(path)) {}

SqlitePreferences::~SqlitePreferences() { closeDatabase(true); }

bool SqlitePreferences::connect(std::string& error) {
  if (!mayBeDatabase(path_)) {
    recoverFromDamage("not a SQLite database");
    return true;
  }
  int rc = openDatabase(path_, kReadWrite);
  if (rc != SQLITE_OK) {
    error = "cannot open the preferences file " + path_ + ": " + sqlite3_errstr(rc);
    closeDatabase(false);
    return false;
  }
  std::string reason;
  Health health = checkHealth(db_, reason);
  if (health == Health::Unreadable) {
    // Typically a store in a folder we may not write: SQLite cannot create its shared index
    // beside the file, but an immutable view still reads what the file holds.
    closeDatabase(false);
    rc = openDatabase(fileUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (rc == SQLITE_OK) health = checkHealth(db_, reason);
    if (rc != SQLITE_OK || health == Health::Unreadable) {
      error = "cannot read the preferences file " + path_ + ": " +
              (rc != SQLITE_OK ? std::string(sqlite3_errstr(rc)) : reason);
      closeDatabase(false);
      return false;
    }
  }
  if (health == Health::Damaged) {
    recoverFromDamage(reason);
    return true;
  }
  if (health == Health::Locked) reportLocked(reason);
  prepareStatements();
  return true;
}

int SqlitePreferences::openDatabase(const std::string& name, int flags) {
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(db_, locked_ ? kLockedTimeoutMs : kBusyTimeoutMs);
  return rc;
}

void SqlitePreferences::prepareStatements() {
  // WAL keeps readers and the writer out of each other's way; FULL makes each commit durable.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
  if (!readOnly_) {
    const int rc = sqlite3_exec(db_,
                                "CREATE TABLE IF NOT EXISTS preferences"
                                " (key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID",
                                nullptr, nullptr, nullptr);
    if (isLock(rc)) {
      reportLocked(sqlite3_errmsg(db_));
    } else if (rc != SQLITE_OK) {
      reportUnwritable(sqlite3_errmsg(db_));
    }
  }
  if (readOnly_) {
    reportUnwritable("it is read-only");
  } else if (!prepareStatement(upsert_) && !locked_) {
    reportUnwritable(sqlite3_errmsg(db_));
  }
  // A store with no table yet (read-only) leaves select_ null: every read gets its default.
  prepareStatement(select_);
}

bool SqlitePreferences::prepareStatement(sqlite3_stmt*& stmt) {
  if (stmt != nullptr) return true;
  if (db_ == nullptr) return false;
  const bool reading = &stmt == &select_;
  // Preparing reads the schema, which a file locked by another process may refuse for now;
  // the statement is tried again at the next use.
  if (!reading && readOnly_) return false;
  const int rc = sqlite3_prepare_v3(
      db_,
      reading ? "SELECT value FROM preferences WHERE key = ?1"
              : "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)",
      -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (isLock(rc)) {
    reportLocked(sqlite3_errmsg(db_));
    (reading ? selectPending_ : upsertPending_) = true;
  } else {
    (reading ? selectPending_ : upsertPending_) = false;
  }
  return stmt != nullptr;
}

void SqlitePreferences::closeDatabase(bool checkpoint) {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  select_ = nullptr;
  upsert_ = nullptr;
  if (db_ == nullptr) return;
  // Closing normally folds the WAL into the file; a damaged file must keep its bytes as they are.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferences::recoverFromDamage(const std::string& reason) {
  closeDatabase(false);
  const std::string damaged = "preferences file " + path_ + " is damaged (" + reason + ")";
  std::string backup;
  std::string failure;
  if (!moveAside(backup, failure)) {
    unwritableReported_ = true;
    logError(damaged + " and cannot be moved aside (" + failure +
             "); running on defaults, changes are kept only until the game quits");
    return;
  }
  const int rc = openDatabase(path_, kReadWrite);
  if (rc != SQLITE_OK) {
    closeDatabase(false);
    unwritableReported_ = true;
    logError(damaged + "; moved it to " + backup + " but cannot start a new one (" +
             sqlite3_errstr(rc) + "); changes are kept only until the game quits");
    return;
  }
  logError(damaged + "; moved it to " + backup + " and started afresh");
  prepareStatements();
}

bool SqlitePreferences::moveAside(std::string& backup, std::string& failure) {
  const std::string base = path_ + ".damaged-" + localTimestamp();
  backup = base;
  for (int n = 2; exists(backup) || exists(backup + "-wal") || exists(backup + "-shm"); ++n) {
    backup = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path_, backup, ec);
  // The journal files follow under the backup's name, so SQLite still pairs them with it.
  for (const char* side : {"-wal", "-shm"}) {
    if (!ec && exists(path_ + side)) fs::rename(path_ + side, backup + side, ec);
  }
  if (ec) failure = ec.message();
  return !ec;
}

void SqlitePreferences::reportLocked(const std::string& reason) {
  if (!locked_) {
    locked_ = true;
    if (db_ != nullptr) sqlite3_busy_timeout(db_, kLockedTimeoutMs);
  }
  if (unwritableReported_) return;
  unwritableReported_ = true;
  logError("preferences file " + path_ + " is locked by another program (" + reason +
           "); changes are kept only until the game quits, and settings it cannot read are the"
           " defaults");
}

void SqlitePreferences::reportUnwritable(const std::string& reason) {
  if (unwritableReported_) return;
  unwritableReported_ = true;
  logError("preferences file " + path_ + " cannot be written (" + reason +
           "); changes are kept only until the game quits");
}

bool SqlitePreferences::lookup(std::string_view key, int& value) {
  if (const auto it = overlay_.find(key); it != overlay_.end()) {
    value = it->second;
    return true;
  }
  if (selectPending_) prepareStatement(select_);
  for (int attempt = 0; attempt < 2 && select_ != nullptr; ++attempt) {
    bindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) value = sqlite3_column_int(select_, 0);
    if (isLock(rc)) reportLocked(sqlite3_errmsg(db_));
    if (!isDamage(rc)) {
      // Resetting ends the read transaction, so the next read sees other writers' commits.
      finish(select_);
      return rc == SQLITE_ROW;  // a busy or failing file answers with the default
    }
    const std::string reason = sqlite3_errmsg(db_);
    finish(select_);
    recoverFromDamage(reason);
  }
  return false;
}

int SqlitePreferences::getInt(std::string_view key, int defaultValue) {
  int value = defaultValue;
  lookup(key, value);
  return value;
}

bool SqlitePreferences::hasKey(std::string_view key) {
  int unused = 0;
  return lookup(key, unused);
}

void SqlitePreferences::setInt(std::string_view key, int value) {
  if (upsertPending_) prepareStatement(upsert_);
  for (int attempt = 0; attempt < 2 && upsert_ != nullptr; ++attempt) {
    bindKey(upsert_, key);
    sqlite3_bind_int(upsert_, 2, value);
    // In autocommit mode this one step is a whole committed transaction.
    const int rc = sqlite3_step(upsert_);
    if (rc == SQLITE_DONE) {
      finish(upsert_);
      if (const auto it = overlay_.find(key); it != overlay_.end()) overlay_.erase(it);
      return;
    }
    const std::string reason = sqlite3_errmsg(db_);
    finish(upsert_);
    if (isLock(rc)) {
      reportLocked(reason);
      break;
    }
    if (!isDamage(rc)) {
      reportUnwritable(reason);
      break;
    }
    recoverFromDamage(reason);
  }
  if (const auto it = overlay_.find(key); it != overlay_.end()) {
    it->second = value;
  } else {
    overlay_.emplace(std::string(key), value);
  }
}

std::string defaultPreferencesPath() {
  constexpr const char* kRelative = "/tabletennis/prefs.sqlite3";
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return data + std::string(kRelative);
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir) {
    home = user->pw_dir;
  }
  return home + "/.local/share" + kRelative;
}

}  // namespace engine
