#pragma once
// Headless autoplay clients as programs of their own, each with a save of three finished races
// so that it asks the lobby instead of playing offline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"
#include "support/TestDataDir.h"

namespace server_test {

struct ClientRun {
    int exitCode = -1;
    std::string err;
    // The race result lines it printed.
    std::vector<nlohmann::json> races;
    // Its log file, whole.
    std::string log;
};

// A data directory whose save has three finished races: the next race is online.
inline std::string PreparedDataDir(const std::string& name) {
    const std::string dir = testing_support::TestDataDir("server") + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string json = dir + "/progress.json";
    std::ofstream(json) << R"({"GameData":{"NickName":")" << name << R"(","LevelFinishedCount":3}})";
    const auto encoded =
        testing_support::RunBuiltProgram("tools/rampion-tool", {"save", "encode", json, dir + "/game.dat"});
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    return dir;
}

// One race at the lobby on `lobbyPort`, then quit. `extra`: further options.
inline ClientRun PlayOnline(const std::string& dataDir, uint16_t lobbyPort, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments{"--headless", "--realtime", "--autoplay", "--races", "1", "--data-dir", dataDir,
                                       "--host",     "127.0.0.1:" + std::to_string(lobbyPort)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto result = testing_support::RunBuiltProgram("src/rampion-run", arguments);
    ClientRun run;
    run.exitCode = result.exitCode;
    run.err = result.err;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.contains("race")) run.races.push_back(parsed);
    }
    std::ifstream log(dataDir + "/rampion-run.log");
    std::stringstream text;
    text << log.rdbuf();
    run.log = text.str();
    return run;
}

}  // namespace server_test
