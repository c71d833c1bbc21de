#pragma once
// What the race benchmarks share: a clean game state to start from, the boot scene brought up to
// the point where the next start is a random four-runner race, and the size of the race run.
#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace bench_support {

// A data directory of the benchmark's own under the system's temporary folder, empty, and the
// game's singletons fresh; at the end both undone, so that a run leaves nothing to the next.
class FreshGameState {
public:
    explicit FreshGameState(const std::string& folderName);
    ~FreshGameState();
    FreshGameState(const FreshGameState&) = delete;
    FreshGameState& operator=(const FreshGameState&) = delete;

private:
    std::filesystem::path dataDir_;
};

// Registers the game's scenes for one race (a fixed wall clock, the finished screen staying, the
// autoplay bot at the local runner), loads the boot scene, waits at most `maxFrames` frames for
// the saved game to be read, and marks the tutorial done: the race that follows is a random level
// against the three shipped opponents.
void BootPastTheTutorial(engine::Engine& engine, long maxFrames);

// How many runners the match the game joined has; 0 before there is one.
int RunnersInMatch();

}  // namespace bench_support
