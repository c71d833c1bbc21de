/*
 * Runs the built rampion-run and rampion-tool as separate processes and judges them from outside,
 * by exit code, printed text and the files they leave. Runs of the game get a data directory below
 * test-data through --data-dir, and what happened in a run is mostly read from the log lines it
 * prints to stderr. The tests therefore depend on the exact wording of those lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "shared/persistence/SeededRandom.h"
#include "support/RunCommand.h"

using testing_support::RunBuiltProgram;

// The exit code alone would not show how long the run lasted, so the frame count is taken from the
// closing log line.
TEST(RampionRun, HeadlessRunQuitsAfterTheGivenFrames) {
    const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/headless-run";
    auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "600", "--data-dir", dataDir});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Quit after 600 frames"), std::string::npos) << result.err;
}

// The frame at which the log says the scene finished loading; -1 when it never did.
long FrameSceneLoaded(const std::string& log, const std::string& scene) {
    std::smatch match;
    // The scene name goes into the pattern unescaped, so it must hold no regex special characters.
    // The one capture group is the frame number.
    const std::regex line("Scene '" + scene + "' loaded at frame ([0-9]+)");
    return std::regex_search(log, match, line) ? std::stol(match[1]) : -1;
}

TEST(RampionRun, HeadlessBootReachesTheMenuAtTheSameFrameInEveryRun) {
    // The boot waits for the first read of the save file, done by a worker thread. Fresh data
    // directories (no save file) and one that has a file by then: each kind repeats exactly.
    const std::string base = std::string(RR_TEST_BINARY_DIR) + "/test-data/headless-boot";
    // Directories left by an earlier test run would already hold files, and the first start in
    // each would no longer count as fresh.
    std::filesystem::remove_all(base);
    std::vector<long> fresh;
    std::vector<long> again;
    for (int run = 0; run < 3; ++run) {
        const std::string dataDir = base + "/" + std::to_string(run);
        // The same directory is used twice in a row: the first start goes into fresh, the second
        // into again. Three rounds give three frame numbers of each kind.
        for (std::vector<long>* frames : {&fresh, &again}) {
            auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "600", "--data-dir", dataDir});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_NE(result.err.find("Scene 'Boot' loaded at frame 0"), std::string::npos) << result.err;
            frames->push_back(FrameSceneLoaded(result.err, "Menue"));
        }
    }
    for (const std::vector<long>* frames : {&fresh, &again}) {
        // Boot loads at frame 0, so the menu must come later. This bound also catches the -1 of a
        // menu that never loaded, and the upper one is the length of the run.
        EXPECT_GT(frames->front(), 0);
        EXPECT_LT(frames->front(), 600);
        // Frames are compared within one kind only; a start with a save file may reach the menu at
        // another frame than one without.
        for (long frame : *frames) EXPECT_EQ(frame, frames->front());
    }
}

// Only the log text is checked, not the time taken, so a slow machine can't make this fail. Three
// steps of 0.01 keep the run short.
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
                               "--npc-count", "--level", "--autoplay", "--races", "--input-script", "--dump-ui",
                               "--touch-controls"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // A negative count and an unknown option must both be refused; which non-zero code they give
    // is left open.
    EXPECT_NE(RunBuiltProgram("src/rampion-run", {"--frames", "-3"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("src/rampion-run", {"--no-such-option"}).exitCode, 0);
}

// A script file in the test's own data directory.
std::string WriteScript(const std::string& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // program is started with the path.
    std::ofstream(path) << text;
    return path;
}

TEST(RampionRun, ABadInputScriptEndsTheRunAtOnceNamingItsLine) {
    const std::string dir = std::string(RR_TEST_BINARY_DIR) + "/test-data/input-script-bad";
    // The comment and the blank line count as lines too: "1.0 pad nosuch" is the fourth, hence
    // bad.txt:4 below.
    const std::string script = WriteScript(dir, "bad.txt", "# start\n0.5 key Return\n\n1.0 pad nosuch\n");
    auto result = RunBuiltProgram("src/rampion-run",
                                  {"--headless", "--frames", "10", "--data-dir", dir, "--input-script", script});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("bad.txt:4:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nosuch"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Quit after"), std::string::npos) << "the run must not start: " << result.err;
    // A script that can't be opened ends with the same exit code 2 as one that can't be parsed,
    // and the message names the file.
    auto missing = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "10", "--data-dir", dir,
                                                       "--input-script", dir + "/no-such-script.txt"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no-such-script.txt"), std::string::npos) << missing.err;
}

TEST(RampionRun, HeadlessRaceWritesTheInterfaceTreeWhilePlayingAScript) {
    const std::string dir = std::string(RR_TEST_BINARY_DIR) + "/test-data/dump-ui";
    // Removes an old ui.json, which could otherwise pass for the output of this run.
    std::filesystem::remove_all(dir);
    const std::string script =
        WriteScript(dir, "race.txt", "0.5 key Left\n0.8 pad a\n1.0 click 640 360\n1.2 touch down 100 600\n"
                                     "1.3 touch up 100 600\n1.4 text Anna\n");
    const std::string dump = dir + "/ui.json";
    auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--level", "Wildwest", "--frames", "120",
                                                      "--data-dir", dir, "--input-script", script, "--dump-ui", dump});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::ifstream file(dump);
    ASSERT_TRUE(file) << dump;
    // With exceptions turned off, broken JSON comes back as a discarded value, so the test can
    // fail with a message instead of a throw.
    const nlohmann::json tree = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(tree.is_discarded()) << "not JSON";
    ASSERT_TRUE(tree.contains("focus"));
    ASSERT_TRUE(tree.contains("objects") && tree["objects"].is_array());
    // Every object in the tree must carry these keys; an empty list would pass, as no minimum
    // number is asked for.
    for (const auto& object : tree["objects"]) {
        EXPECT_TRUE(object.contains("name") && object.contains("path") && object.contains("activeInHierarchy"))
            << object.dump();
        EXPECT_TRUE(object["rect"].is_array() && object["rect"].size() == 4) << object.dump();
    }
    // The directories in this path don't exist, so the dump can't be written. That gives exit code
    // 1, unlike the 2 of a bad script.
    auto unwritable = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "3", "--data-dir", dir,
                                                          "--dump-ui", dir + "/no/such/dir/ui.json"});
    EXPECT_EQ(unwritable.exitCode, 1) << unwritable.err;
}

TEST(RampionTool, RandomPrintsTheGeneratorsSequence) {
    auto result = RunBuiltProgram("tools/rampion-tool", {"random", "--seed1", "17", "--seed2", "-4", "--count", "5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The library's own generator gets the same two seeds, and one Next() per printed number keeps
    // both sequences in step.
    rampion::Random1 expected(17, -4);
    std::istringstream lines(result.out);
    int count = 0;
    // count goes up only after a number was read, and the loop ends at the first failed read. A
    // count of 5 thus means that neither fewer nor more numbers were printed.
    for (long value; lines >> value; ++count) EXPECT_EQ(value, expected.Next());
    EXPECT_EQ(count, 5);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"random", "--seed1", "x", "--seed2", "1"}).exitCode, 0);
}
