#pragma once
// An advisory lock on a data directory: a lock file in it ("rampion-run.lock") held with flock()
// for as long as this object lives. The game holds it for its whole run, so that a second game on
// the same directory cannot read and write the same save file; the save tool holds it while it
// writes. The lock goes away with its holder, also when the process dies, so a stale lock file is
// harmless. The file itself stays: deleting it could split waiting holders onto two files.
//
//   std::string whyNot;
//   auto lock = DataDirectoryLock::Acquire(directory, "rampion-run", std::chrono::seconds(0), whyNot);
//   if (!lock) { ... report whyNot and stop ... }
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace rampion {

class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "rampion-run.lock";

    // Takes the lock of `directory`, trying again until `wait` has passed while another holder
    // has it. `holder` names the program in the lock file, so that the one refused can say who
    // has it. Returns null and sets `whyNot` to one clear sentence when the lock is not taken.
    static std::unique_ptr<DataDirectoryLock> Acquire(const std::filesystem::path& directory,
                                                      const std::string& holder,
                                                      std::chrono::milliseconds wait, std::string& whyNot);

    // For a program that cannot run without the lock: takes it at once, or says why not in the
    // log (an error) and on stderr ("<holder>: ...; quitting") and returns null.
    static std::unique_ptr<DataDirectoryLock> AcquireForProgram(const std::filesystem::path& directory,
                                                                const std::string& holder);

    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // True while a lock object of this process holds `directory`'s lock: only then may this
    // process treat what it finds there as its own (for instance clear leftovers away).
    static bool HeldByThisProcess(const std::filesystem::path& directory);

private:
    DataDirectoryLock(int fd, std::filesystem::path path, std::string directoryKey);

    int fd_;
    std::filesystem::path path_;
    std::string directoryKey_;
};

}  // namespace rampion
