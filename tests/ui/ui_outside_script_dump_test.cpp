// The built game run from outside, headless: an input script plays the race and the interface
// dump written at the end shows what the script changed on the race canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"

namespace {

// The race canvas's objects of a dump, by path.
std::map<std::string, nlohmann::json> ObjectsOf(const std::string& file) {
    std::ifstream in(file);
    const nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
    std::map<std::string, nlohmann::json> objects;
    if (tree.is_discarded() || !tree.contains("objects")) return objects;
    for (const auto& object : tree["objects"]) objects[object.value("path", "")] = object;
    return objects;
}

// One seeded headless race of 20 s on a fixed step (so it repeats exactly), playing `script`.
std::map<std::string, nlohmann::json> RaceWith(const std::string& dir, const std::string& name,
                                               const std::string& script) {
    const std::string run = dir + "/" + name;
    std::filesystem::create_directories(run);
    std::ofstream(run + "/script.txt") << script;
    const auto result = testing_support::RunBuiltProgram(
        "src/rampion-run", {"--headless", "--seed", "11", "--level", "Wildwest", "--frames", "1200", "--data-dir",
                            run + "/data", "--input-script", run + "/script.txt", "--dump-ui", run + "/ui.json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ObjectsOf(run + "/ui.json");
}

TEST(OutsideScriptDump, TheRunnersKeysFromAScriptShowInTheDumpedDisplay) {
    const std::string dir = std::string(RR_TEST_BINARY_DIR) + "/test-data/ui-outside-script-dump";
    std::filesystem::remove_all(dir);
    // The race starts after its five-second countdown; the runner jumps and slides through it.
    const auto still = RaceWith(dir, "still", "# nobody at the keys\n");
    const auto played = RaceWith(dir, "played",
                                 "6 key Up\n7 key Up\n8 key Down\n9 key Up\n10 key Down\n11 key Up\n12 key Down\n");
    const std::string points = "Race Canvas/Screen - Displays & Controls/Points Text";
    const std::string time = "Race Canvas/Screen - Displays & Controls/Time Text";
    ASSERT_TRUE(still.count(points) && played.count(points));
    ASSERT_TRUE(still.count(time) && played.count(time));
    // The same moment of the same race: the clock agrees, the coins the runner reached do not.
    EXPECT_EQ(played.at(time)["text"], still.at(time)["text"]);
    EXPECT_TRUE(played.at(points)["activeInHierarchy"].get<bool>());
    EXPECT_NE(played.at(points)["text"], still.at(points)["text"]);
}

}  // namespace
