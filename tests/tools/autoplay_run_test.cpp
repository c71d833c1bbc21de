// rampion-run playing races on its own: the whole offline flow from the start request to the
// saved result, as a bot or a designer runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"

namespace {

using testing_support::RunBuiltProgram;

constexpr int kDiamondPerPoints = 100000;
constexpr int kTutorialRaces = 3;

// What one run left behind. lines[k] is a line of stdout as printed and races[k] the same line
// parsed, so both have the same length and share an index. saved stays null when the save could
// not be decoded.
struct AutoplayRun {
    int exitCode = -1;
    std::string err;
    std::vector<std::string> lines;
    // The ordered kind keeps the fields as printed; plain json would sort them and hide a wrong
    // order.
    std::vector<nlohmann::ordered_json> races;
    nlohmann::json saved;  // the save file's records
};

AutoplayRun Autoplay(const std::string& name, int races, const std::string& seed,
                     const std::vector<std::string>& more = {}) {
    const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/autoplay/" + name;
    // Starting from an empty directory makes the run begin with no save, so its counts start at
    // zero. The name picks the directory, so calls that may overlap, or that must not disturb each
    // other, need different names.
    std::filesystem::remove_all(dataDir);
    std::vector<std::string> arguments = {"--headless", "--races", std::to_string(races), "--autoplay",
                                          "--data-dir", dataDir,     "--seed",                seed};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const auto result = RunBuiltProgram("src/rampion-run", arguments);
    AutoplayRun run;
    run.exitCode = result.exitCode;
    run.err = result.err;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        run.lines.push_back(line);
        // With exceptions off, a line that is not JSON becomes a discarded value, which the
        // is_object check reports later together with the line itself.
        run.races.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    }
    // The game has ended by now, so the file is complete. A failed decode is not reported here:
    // saved stays null and ExpectLinesAddUpToTheSave fails on it, printing the game's stderr.
    const auto decoded = RunBuiltProgram("tools/rampion-tool", {"save", "decode", dataDir + "/game.dat"});
    if (decoded.exitCode == 0) run.saved = nlohmann::json::parse(decoded.out, nullptr, false);
    return run;
}

// Each line has the fields in this order, and the save holds what the lines add up to: the
// tutorial races count but earn nothing; later ones keep the points below a diamond.
void ExpectLinesAddUpToTheSave(const AutoplayRun& run) {
    const std::vector<std::string> keys = {"race",  "level",     "place",     "runners",  "coins",
                                           "seconds", "oldPoints", "newPoints", "diamonds", "levelFinishedCount"};
    int points = 0;
    int diamonds = 0;
    for (size_t k = 0; k < run.races.size(); ++k) {
        const nlohmann::ordered_json& race = run.races[k];
        SCOPED_TRACE(run.lines[k]);
        // A fatal failure leaves this function but not the calling test. It guards the field
        // lookups below, which need an object.
        ASSERT_TRUE(race.is_object());
        std::vector<std::string> order;
        for (const auto& [key, value] : race.items()) order.push_back(key);
        EXPECT_EQ(order, keys);
        // Both counters match the line number because the run began without a save.
        EXPECT_EQ(race["race"], static_cast<int>(k) + 1);
        EXPECT_EQ(race["levelFinishedCount"], static_cast<int>(k) + 1);
        EXPECT_GE(race["place"].get<int>(), 1);
        EXPECT_LE(race["place"].get<int>(), race["runners"].get<int>());
        EXPECT_GT(race["seconds"].get<int>(), 0);
        EXPECT_EQ(race["oldPoints"], points);
        // A lower bound, with each coin worth at least 100 points: from 250 old points and 3
        // coins, newPoints must be 550 or more.
        EXPECT_GE(race["newPoints"].get<int>(), points + 100 * race["coins"].get<int>());
        // Here points is left untouched, so the next line must again report oldPoints 0, however
        // many newPoints this race showed.
        if (static_cast<int>(k) < kTutorialRaces) {
            EXPECT_EQ(race["diamonds"], 0);
        } else {
            const int place = race["place"].get<int>();
            // First place gives 3 diamonds, second 2, third 1, and later places none.
            const int placeDiamonds = place >= 1 && place <= 3 ? 4 - place : 0;
            // Second place with 230000 newPoints must show 2 + 2 = 4 diamonds; the remaining 30000
            // are what the next race must start from as oldPoints.
            EXPECT_EQ(race["diamonds"], placeDiamonds + race["newPoints"].get<int>() / kDiamondPerPoints);
            points = race["newPoints"].get<int>() % kDiamondPerPoints;
        }
        diamonds += race["diamonds"].get<int>();
    }
    ASSERT_TRUE(run.saved.is_object()) << run.err;
    EXPECT_EQ(run.saved["GameData"]["LevelFinishedCount"], static_cast<int>(run.races.size()));
    EXPECT_EQ(run.saved["GameData"]["PointCount"], points);
    EXPECT_EQ(run.saved["GameData"]["DiamondCount"], diamonds);
}

TEST(AutoplayRun, PlaysTheFirstTutorialRacesAndSavesEachAndTheSameSeedRepeatsThem) {
    const AutoplayRun first = Autoplay("seed-7-a", 2, "7");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.races.size(), 2u) << first.err;
    EXPECT_EQ(first.races[0]["level"], "Wildwest");
    EXPECT_EQ(first.races[1]["level"], "Wallstreet");
    for (const auto& race : first.races) EXPECT_EQ(race["runners"], 2);
    ExpectLinesAddUpToTheSave(first);

    // The repeat has a directory of its own, so it too starts without a save and differs from the
    // first run in nothing but the path. Comparing the raw lines covers every printed field, the
    // seconds included.
    const AutoplayRun again = Autoplay("seed-7-b", 2, "7");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.lines, first.lines);
    // Another seed, other tracks: the seed reaches the offline matches.
    const AutoplayRun other = Autoplay("seed-8", 2, "8");
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(other.lines, first.lines);
}

TEST(AutoplayRun, AfterTheTutorialTheFourthRaceIsRandomWithFourRunnersAndEarns) {
    const AutoplayRun run = Autoplay("four-races", 4, "7");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.races.size(), 4u) << run.err;
    const std::vector<std::string> tutorial = {"Wildwest", "Wallstreet", "Planet"};
    for (size_t k = 0; k < tutorial.size(); ++k) EXPECT_EQ(run.races[k]["level"], tutorial[k]);
    // A random level among the first three, against the simulator's three opponents.
    const std::string fourth = run.races[3]["level"];
    EXPECT_TRUE(fourth == "Wildwest" || fourth == "Wallstreet" || fourth == "Planet") << fourth;
    EXPECT_EQ(run.races[3]["runners"], 4);
    ExpectLinesAddUpToTheSave(run);

    // The number of opponents is the command line's to choose; the tutorial's stay as they are.
    const AutoplayRun fewer = Autoplay("four-races-one-opponent", 4, "7", {"--npc-count", "1"});
    ASSERT_EQ(fewer.exitCode, 0) << fewer.err;
    ASSERT_EQ(fewer.races.size(), 4u) << fewer.err;
    // The third race is still a tutorial one with its fixed two runners. The fourth has the player
    // and the one opponent asked for, where the run above had four runners.
    EXPECT_EQ(fewer.races[2]["runners"], 2);
    EXPECT_EQ(fewer.races[3]["runners"], 2);
}

TEST(AutoplayRun, LevelOptionNamesTheLevelsWhenItDoesNotKnowOne) {
    const auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--level", "Atlantis"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Atlantis"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Wildwest, Wallstreet, Planet, Schloss, Zone"), std::string::npos) << result.err;
    // Races are counted only when someone plays them.
    EXPECT_NE(RunBuiltProgram("src/rampion-run", {"--headless", "--races", "2"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("src/rampion-run", {"--headless", "--npc-count", "-1"}).exitCode, 0);
}

TEST(AutoplayRun, LevelOptionRacesThatLevelAtOnceAgainstTheTestOpponent) {
    const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/autoplay/level";
    std::filesystem::remove_all(dataDir);
    const auto result = RunBuiltProgram("src/rampion-run", {"--headless", "--autoplay", "--races", "1", "--level",
                                                            "Schloss", "--data-dir", dataDir, "--seed", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole of stdout is parsed as one value, so a second line or stray text would fail the
    // check below.
    const auto race = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_TRUE(race.is_object()) << result.out;
    EXPECT_EQ(race["level"], "Schloss");
    EXPECT_EQ(race["runners"], 2);
    // Asked for as soon as the player's records are read, not from the menu.
    const size_t asked = result.err.find("asking for race 1");
    ASSERT_NE(asked, std::string::npos) << result.err;
    // The position in the log stands for the order in time. A log without the menu line gives
    // npos, the largest value, which satisfies this as well.
    EXPECT_LT(asked, result.err.find("Scene 'Menue' loaded")) << result.err;
}

}  // namespace
