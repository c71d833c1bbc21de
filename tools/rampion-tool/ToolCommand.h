#pragma once
// rampion-tool is a set of commands; each command lives in its own file and registers itself
// with one RampionToolCommand object at namespace scope:
//
//   static RampionToolCommand random{"random", "Prints Random1 values", [](CLI::App& sub) {
//       auto seed = std::make_shared<int>(0);
//       sub.add_option("--seed1", *seed)->required();
//       return [seed]() -> int { ...; return 0; };   // run after parsing, returns the exit code
//   }};
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

using ToolRun = std::function<int()>;
using ToolSetup = std::function<ToolRun(CLI::App&)>;

struct ToolCommandEntry {
    std::string name;
    std::string description;
    ToolSetup setup;
};

std::vector<ToolCommandEntry>& ToolCommands();

struct RampionToolCommand {
    RampionToolCommand(std::string name, std::string description, ToolSetup setup) {
        ToolCommands().push_back({std::move(name), std::move(description), std::move(setup)});
    }
};
