// A short soak in the suite: scripts/soak.sh plays 24 runs of this build (the sanitizer build's
// suite soaks the sanitizer build) and every one must end cleanly and legally.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunGame.h"
#include "support/TempFolder.h"

namespace tt::test {
namespace {

namespace fs = std::filesystem;

TEST(SoakTest, TwentyFourRunsEndCleanAndLegal) {
  const fs::path script = fs::path(TT_SOURCE_DIR) / "scripts" / "soak.sh";
  const fs::path build = fs::path(TT_EXECUTABLE).parent_path();
  if (!fs::exists(build / "tt_soak")) GTEST_SKIP() << "no tt_soak in " << build;
  TempFolder out;
  // A lower frame cap than the full soak's keeps the suite quick: the longest challenge runs stop
  // at it and are audited as far as they went.
  const std::string cmd = "SOAK_SEED=1 SOAK_FRAMES=40000 SOAK_OUT=" + shellQuote(out.path()) +
                          " bash " + shellQuote(script) + " 24 " + shellQuote(build);
  const test::GameRun run = test::runShell(cmd);
  const std::string& output = run.out;
  EXPECT_EQ(run.exitCode, 0) << output;
  EXPECT_NE(output.find("soak: 24 of 24 runs done"), std::string::npos) << output;
  EXPECT_NE(output.find("failures: 0"), std::string::npos) << output;
  // The runs cover both kinds of play and the revive.
  EXPECT_EQ(output.find("classic: 0 "), std::string::npos) << output;
  EXPECT_EQ(output.find("challenge: 0,"), std::string::npos) << output;
  EXPECT_EQ(output.find(", 0 revives taken"), std::string::npos) << output;
}

}  // namespace
}  // namespace tt::test
