#include <gtest/gtest.h>

#include <sstream>

#include "game/persistence/SeededRandom.h"
#include "support/RunCommand.h"

using testing_support::RunBuiltProgram;

TEST(RampionRun, HeadlessRunQuitsAfterTheGivenFrames) {
    const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/headless-run";
    auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "600", "--data-dir", dataDir});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Quit after 600 frames"), std::string::npos) << result.err;
}

TEST(RampionRun, HelpListsTheOptionsAndBadOptionsFail) {
    auto help = RunBuiltProgram("src/rampion-run", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--fixed-dt", "--frames", "--data-dir", "--seed", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(RunBuiltProgram("src/rampion-run", {"--frames", "-3"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("src/rampion-run", {"--no-such-option"}).exitCode, 0);
}

TEST(RampionTool, RandomPrintsTheGeneratorsSequence) {
    auto result = RunBuiltProgram("tools/rampion-tool", {"random", "--seed1", "17", "--seed2", "-4", "--count", "5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    rampion::Random1 expected(17, -4);
    std::istringstream lines(result.out);
    int count = 0;
    for (long value; lines >> value; ++count) EXPECT_EQ(value, expected.Next());
    EXPECT_EQ(count, 5);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"random", "--seed1", "x", "--seed2", "1"}).exitCode, 0);
}
