#pragma once
// A rampion-server of its own, as a child process the test can read along with and kill: what it
// prints goes to a file the test polls.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace server_test {

class ServerProcess {
public:
    // Starts build/server/rampion-server with `arguments`; its output goes to `outputFile`.
    ServerProcess(const std::vector<std::string>& arguments, std::string outputFile)
        : outputFile_(std::move(outputFile)) {
        const std::string path = std::string(RR_TEST_BINARY_DIR) + "/server/rampion-server";
        std::vector<std::string> args{path};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int out = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out);
    }
    ~ServerProcess() { Kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return pid_ > 0; }

    std::string Output() const {
        std::ifstream in(outputFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The first match of `pattern` in the output, waiting for it while the process lives; its
    // first group (or the whole match).
    std::optional<std::string> WaitFor(const std::regex& pattern, std::chrono::seconds giveUp) const {
        const auto end = std::chrono::steady_clock::now() + giveUp;
        while (std::chrono::steady_clock::now() < end) {
            const std::string text = Output();
            std::smatch found;
            if (std::regex_search(text, found, pattern)) return found.size() > 1 ? found[1].str() : found[0].str();
            if (Exited()) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // Gone at once, as a crashed or unplugged machine: no goodbye to anyone.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    // Reaps the process once it has ended, so that Kill never signals a reused id.
    bool Exited() const {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;
        return pid_ <= 0;
    }

    std::string outputFile_;
    mutable pid_t pid_ = 0;
};

}  // namespace server_test
