// rampion-tool track and track-check, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"

using testing_support::RunBuiltProgram;

// Runs the tool once per seed pair and reads what it prints as JSON. No tile count is passed, and
// the output must then hold 81 tiles, one more than the 80 that track-check reports for a pair.
TEST(TrackTool, TheReportedSeedPairsPrintSoundTracks) {
    struct Case {
        const char* level;
        const char* seed1;
        const char* seed2;
    };
    // Seeds travel as text, and the last pair needs a leading minus to be read as part of the
    // value, not as the start of another option.
    for (const Case& c : {Case{"Schloss", "5", "1599346494"}, Case{"Wildwest", "2", "453195960"},
                          Case{"Wildwest", "987654321", "-463239738"}}) {
        SCOPED_TRACE(c.level);
        const auto result =
            RunBuiltProgram("tools/rampion-tool", {"track", "--level", c.level, "--seed1", c.seed1, "--seed2", c.seed2});
        // Checked before parsing, so a failed run shows the tool's error text instead of a JSON
        // exception.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto track = nlohmann::json::parse(result.out);
        ASSERT_EQ(track["tiles"].size(), 81u);
        for (const auto& tile : track["tiles"]) EXPECT_NE(tile["tile"].get<std::string>(), "");
    }
}

TEST(TrackTool, TrackCheckSummarisesEveryLevelAndTheTime) {
    const auto result =
        RunBuiltProgram("tools/rampion-tool", {"track-check", "--level", "all", "--pairs", "200", "--seed", "7"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const char* level : {"Wildwest:", "Wallstreet:", "Planet:", "Schloss:", "Zone:", "all:"})
        EXPECT_NE(result.out.find(level), std::string::npos) << level;
    // Five levels at 200 pairs each make the 1000 of the total line.
    EXPECT_NE(result.out.find("all: 1000 pairs of 80 tiles, 0 broken"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("aimed pairs"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" s\n"), std::string::npos) << result.out;

    const auto shortTracks =
        RunBuiltProgram("tools/rampion-tool", {"track-check", "--level", "Zone", "--pairs", "200", "--tile-count", "2"});
    EXPECT_EQ(shortTracks.exitCode, 0) << shortTracks.out;
    EXPECT_NE(shortTracks.out.find("Zone: 200 pairs of 2 tiles, 0 broken"), std::string::npos) << shortTracks.out;

    // An unknown level and a count of zero pairs must both give a failing exit code, or a calling
    // script would take a check of nothing for a pass.
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"track-check", "--level", "Atlantis", "--pairs", "5"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"track-check", "--level", "Zone", "--pairs", "0"}).exitCode, 0);
    const auto help = RunBuiltProgram("tools/rampion-tool", {"--help"});
    EXPECT_NE(help.out.find("track-check"), std::string::npos) << help.out;
}
