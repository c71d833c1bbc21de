// rampion-tool: developer tools (tracks, save files, protocol messages).
#include <iostream>
#include <map>

#include "ToolCommand.h"
#include "shared/core/Log.h"

std::vector<ToolCommandEntry>& ToolCommands() {
    static std::vector<ToolCommandEntry> commands;
    return commands;
}

int main(int argc, char** argv) {
    CLI::App app{"Rampion Run developer tools"};
    app.require_subcommand(1);
    app.set_version_flag("--version", RR_VERSION);
    std::map<CLI::App*, ToolRun> runs;
    for (auto& command : ToolCommands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.description);
        runs[sub] = command.setup(*sub);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // Tool output goes to stdout; the game's log goes to stderr so it never mixes with it.
    for (auto& [sub, run] : runs) {
        if (sub->parsed()) {
            try {
                return run();
            } catch (const std::exception& e) {
                std::cerr << "error: " << e.what() << "\n";
                return 1;
            }
        }
    }
    return 1;
}
