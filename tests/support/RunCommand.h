#pragma once
// Runs one of the project's executables with arguments (no shell) and collects what it printed.
#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The most memory the program held at once (its peak resident set), in KiB.
    long peakResidentKib = 0;
};

// `program` is a path below the build directory, e.g. "tools/rampion-tool".
CommandResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace testing_support
