#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "shared/persistence/SeededRandom.h"
#include "support/RunCommand.h"

using testing_support::RunBuiltProgram;

TEST(RampionRun, HeadlessRunQuitsAfterTheGivenFrames) {
    const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/headless-run";
    auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "600", "--data-dir", dataDir});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Quit after 600 frames"), std::string::npos) << result.err;
}

// The frame at which the log says the scene finished loading; -1 when it never did.
long FrameSceneLoaded(const std::string& log, const std::string& scene) {
    std::smatch match;
    const std::regex line("Scene '" + scene + "' loaded at frame ([0-9]+)");
    return std::regex_search(log, match, line) ? std::stol(match[1]) : -1;
}

TEST(RampionRun, HeadlessBootReachesTheMenuAtTheSameFrameInEveryRun) {
    // The boot waits for the first read of the save file, done by a worker thread. Fresh data
    // directories (no save file) and one that has a file by then: each kind repeats exactly.
    const std::string base = std::string(RR_TEST_BINARY_DIR) + "/test-data/headless-boot";
    std::filesystem::remove_all(base);
    std::vector<long> fresh;
    std::vector<long> again;
    for (int run = 0; run < 3; ++run) {
        const std::string dataDir = base + "/" + std::to_string(run);
        for (std::vector<long>* frames : {&fresh, &again}) {
            auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "600", "--data-dir", dataDir});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_NE(result.err.find("Scene 'Boot' loaded at frame 0"), std::string::npos) << result.err;
            frames->push_back(FrameSceneLoaded(result.err, "Menue"));
        }
    }
    for (const std::vector<long>* frames : {&fresh, &again}) {
        EXPECT_GT(frames->front(), 0);
        EXPECT_LT(frames->front(), 600);
        for (long frame : *frames) EXPECT_EQ(frame, frames->front());
    }
}

TEST(RampionRun, RealtimeHeadlessRunFollowsTheWallClock) {
    const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/headless-realtime";
    auto result = RunBuiltProgram("src/rampion-run",
                                  {"--headless", "--realtime", "--fixed-dt", "0.01", "--frames", "3", "--data-dir", dataDir});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("on the wall clock"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Quit after 3 frames"), std::string::npos) << result.err;
}

TEST(RampionRun, HelpListsTheOptionsAndBadOptionsFail) {
    auto help = RunBuiltProgram("src/rampion-run", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--realtime", "--fixed-dt", "--frames", "--data-dir", "--seed", "--version",
                               "--npc-count", "--level", "--autoplay", "--races"})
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
