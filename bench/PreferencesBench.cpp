// The cost of one durable preferences write to a real file, as a settings switch makes it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/SqlitePreferences.h"

namespace {

void BM_SqlitePreferencesSetInt(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "tt-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  {
    std::string error;
    auto store = engine::SqlitePreferences::open(folder + "/prefs.sqlite3", error);
    if (!store) {
      state.SkipWithError(error.c_str());
    } else {
      int value = 0;
      for (auto _ : state) store->setInt("DeduViro_sound", value++ & 1);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SqlitePreferencesSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
