// Preferences kept in a SQLite file: durable at every write and shared with other processes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferences : public Preferences {
 public:
  // Opens the store at `path`, creating the file and its missing folders. A file that is not a
  // sound database is moved aside to "<path>.damaged-<date>-<time>" and replaced by a fresh
  // store; a store that cannot be written keeps serving what it holds and keeps writes in
  // memory; one that another process holds locked past the busy timeout reads as defaults and
  // keeps writes in memory until the lock is gone, without waiting again. Returns null, with one
  // line in `error`, when the path can neither be created nor opened.
  static std::unique_ptr<SqlitePreferences> open(const std::string& path, std::string& error);

  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int getInt(std::string_view key, int defaultValue) override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) override;

  const std::string& path() const { return path_; }

 private:
  explicit SqlitePreferences(std::string path);

  bool connect(std::string& error);
  int openDatabase(const std::string& name, int flags);
  void prepareStatements();
  bool prepareStatement(sqlite3_stmt*& stmt);
  void closeDatabase(bool checkpoint);
  void recoverFromDamage(const std::string& reason);
  bool moveAside(std::string& backup, std::string& failure);
  void reportLocked(const std::string& reason);
  void reportUnwritable(const std::string& reason);
  bool lookup(std::string_view key, int& value);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // Writes the file refused; they win over the file because they are newer.
  std::map<std::string, int, std::less<>> overlay_;
  bool unwritableReported_ = false;
  bool readOnly_ = false;
  bool locked_ = false;  // another process held the file past the busy timeout
  // A statement whose preparation met a lock, to be tried again at its next use.
  bool selectPending_ = false;
  bool upsertPending_ = false;
};

// $XDG_DATA_HOME/tabletennis/prefs.sqlite3, else ~/.local/share/tabletennis/prefs.sqlite3.
std::string defaultPreferencesPath();

}  // namespace engine
