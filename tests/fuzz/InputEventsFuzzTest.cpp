// Keeps the input-event fuzz target compiling and passing without libFuzzer: its checked-in
// corpus and a few thousand pseudo-random inputs go through the same entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz/InputEventsDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace tt::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(TT_FUZZ_CORPUS))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(InputEventsFuzz, EveryCorpusInputRunsItsScene) {
  const std::vector<fs::path> files = corpusFiles();
  ASSERT_GE(files.size(), 4u) << TT_FUZZ_CORPUS;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<uint8_t> bytes = readBytes(file);
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    const DriverRun run = driveInputEvents(bytes);
    EXPECT_FALSE(run.lastScene.empty()) << "the scene " << run.firstScene << " did not load";
    EXPECT_GT(run.frames, kTailFrames);
    EXPECT_LE(run.frames, kMaxFrames);
  }
}

// Each input loads a scene: a sanitizer build, ten times slower, plays a quarter of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomInputs = 500;
#else
constexpr int kRandomInputs = 2000;
#endif

TEST(InputEventsFuzz, PseudoRandomInputs) {
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 48);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < kRandomInputs; ++i) {
    bytes.resize(static_cast<size_t>(length(random)));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
    // Few long waits: each input stays a short run.
    for (size_t k = 4; k < bytes.size(); ++k)
      if ((bytes[k] & 15) == 8) bytes[k] &= 0x0f;
    ASSERT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << "input " << i;
  }
}

// Equal bytes, equal runs: a crash the fuzzer finds replays.
TEST(InputEventsFuzz, SameBytesSameRun) {
  for (const fs::path& file : corpusFiles()) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<uint8_t> bytes = readBytes(file);
    const DriverRun a = driveInputEvents(bytes), b = driveInputEvents(bytes);
    EXPECT_GT(a.traceLines, 0);
    EXPECT_EQ(a.traceHash, b.traceHash);
    EXPECT_EQ(a.traceLines, b.traceLines);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.lastScene, b.lastScene);
  }
}

TEST(InputEventsFuzz, EndlessWaitsStopAtTheFrameCap) {
  std::vector<uint8_t> bytes = {4, 0, 9, 0};  // the English menu
  for (int i = 0; i < 8; ++i) bytes.insert(bytes.end(), {8, 255});
  const DriverRun run = driveInputEvents(bytes);
  EXPECT_EQ(run.frames, kMaxFrames);
  EXPECT_EQ(run.lastScene, "SCENE_MAIN_EN");
}

}  // namespace
}  // namespace tt::fuzz
