/*
 * Takes and releases an exclusive flock on a file in the data directory, and keeps a process-wide
 * register of the directories held. Acquire opens the file, polls for the lock and writes the
 * process id and holder name into it; the object it returns owns the descriptor and enters its
 * directory in the register. The destructor undoes this in reverse, with the close that gives up
 * the lock coming last. HeldByThisProcess consults only the register, which a mutex guards.
 */
#include "shared/persistence/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "shared/core/Log.h"

namespace rampion {
namespace {

// What the current holder wrote into the lock file ("<pid> <program>"), for the refusal.
std::string HolderOf(int fd) {
    // Read without having the lock, so the text may be missing or empty; the answer is then
    // "another program". "4711 rampion-run" becomes "rampion-run (process 4711)".
    char buffer[128] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return "another program";
    std::string text(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    const size_t space = text.find(' ');
    if (space == std::string::npos || space == 0) return "another program";
    return text.substr(space + 1) + " (process " + text.substr(0, space) + ")";
}

// The directories whose lock this process holds, by their normalised absolute path.
std::mutex heldMutex;
// A multiset, so each lock object adds and removes one entry of its own, even if another has an
// equal key.
std::multiset<std::string>& Held() {
    static std::multiset<std::string> held;
    return held;
}

// Resolves links and relative parts, so "data" and "./data" give the same key; if resolving fails,
// the plain absolute path serves.
std::string DirectoryKey(const std::filesystem::path& directory) {
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(directory, error);
    return (error ? std::filesystem::absolute(directory, error) : canonical).lexically_normal().string();
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(int fd, std::filesystem::path path, std::string directoryKey)
    : fd_(fd), path_(std::move(path)), directoryKey_(std::move(directoryKey)) {
    std::lock_guard guard(heldMutex);
    Held().insert(directoryKey_);
}

bool DataDirectoryLock::HeldByThisProcess(const std::filesystem::path& directory) {
    const std::string key = DirectoryKey(directory);
    std::lock_guard guard(heldMutex);
    return Held().count(key) > 0;
}

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& directory,
                                                              const std::string& holder,
                                                              std::chrono::milliseconds wait,
                                                              std::string& whyNot) {
    const std::filesystem::path path = directory / kFileName;
    // Creates the file but not the directory, so a missing directory ends in the refusal below.
    // O_CLOEXEC keeps started programs from inheriting the descriptor, which would prolong the
    // lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        whyNot = "Cannot open the lock file " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Polled, not blocking: a blocking flock() could not give up after `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // An interrupted call is repeated at once. Otherwise the deadline is checked after a failed
    // try, so a wait of 0 still tries once, and 50 ms gives tries at about 0, 20, 40 and 60 ms.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            whyNot = errno == EWOULDBLOCK
                         ? "The data directory " + directory.string() + " is in use by " + HolderOf(fd)
                         : "Cannot lock " + path.string() + ": " + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string content = std::to_string(::getpid()) + " " + holder + "\n";
    // Emptied first, so that a shorter text leaves no tail of a longer earlier one.
    if (::ftruncate(fd, 0) == 0) {
        // Only informative: the lock is the flock, not the text.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, content.data(), content.size(), 0);
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd, path, DirectoryKey(directory)));
}

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::AcquireForProgram(const std::filesystem::path& directory,
                                                                        const std::string& holder) {
    std::string whyNot;
    auto lock = Acquire(directory, holder, std::chrono::milliseconds(0), whyNot);
    if (!lock) {
        engine::log::Error(whyNot + "; quitting");
        std::cerr << holder << ": " << whyNot << "; quitting\n";
    }
    return lock;
}

DataDirectoryLock::~DataDirectoryLock() {
    {
        // Unregistered before the close, so HeldByThisProcess does not claim a lock already given
        // up.
        std::lock_guard guard(heldMutex);
        // Erasing by iterator removes a single entry; erasing by key would remove all equal ones.
        const auto found = Held().find(directoryKey_);
        if (found != Held().end()) Held().erase(found);
    }
    // Emptied while still held, so that the name of a holder that has gone is not shown later.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
}

}  // namespace rampion
