// Reads a preferences file with SQLite directly, to see what the store really wrote to disk.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

namespace tt::test {

// Every (key, value) row of the file; a value not stored as an integer is a failure.
inline std::map<std::string, int> storedRows(const std::string& path) {
  std::map<std::string, int> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &stmt, nullptr) !=
          SQLITE_OK) {
    ADD_FAILURE() << "cannot read " << path << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      EXPECT_EQ(sqlite3_column_type(stmt, 1), SQLITE_INTEGER) << key;
      rows[key] = sqlite3_column_int(stmt, 1);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

}  // namespace tt::test
