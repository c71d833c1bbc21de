/*
 * Starts a program from the test build directory and waits for it to end, with its stdout and
 * stderr going to two temporary files instead of pipes. Both files are read only after the exit,
 * so much output on one stream can't block the program while the other is being read.
 */
#include "support/RunCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

CommandResult RunBuiltProgram(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string path = std::string(RR_TEST_BINARY_DIR) + "/" + program;
    std::string outName = std::string(RR_TEST_BINARY_DIR) + "/rr-test-out-XXXXXX";
    std::string errName = std::string(RR_TEST_BINARY_DIR) + "/rr-test-err-XXXXXX";
    // mkstemp replaces the XXXXXX in place, so outName and errName hold the real file names from
    // here on.
    const int outFd = mkstemp(outName.data());
    const int errFd = mkstemp(errName.data());
    const char* outTemplate = outName.c_str();
    const char* errTemplate = errName.c_str();
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into args, which must not change until the spawn is done.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    CommandResult result;
    pid_t pid = 0;
    // When the spawn returns an error, exitCode keeps its initial -1.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        // A program ended by a signal reports 128 plus its number, as shells do: SIGSEGV (11)
        // gives 139.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.peakResidentKib = usage.ru_maxrss;  // Linux counts it in KiB
    }
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    result.out = Slurp(outTemplate);
    result.err = Slurp(errTemplate);
    std::remove(outTemplate);
    std::remove(errTemplate);
    return result;
}

}  // namespace testing_support
