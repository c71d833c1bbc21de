/*
 * Keeps two programs from using one data directory at the same time, by an exclusive flock on a
 * file inside it. Acquire tries until the wait is over and returns either the lock object or null
 * with the reason in whyNot. The holder writes its process number and name into the file, and
 * HolderOf reads them back when another program is refused.
 */
#include "game/persistence/DataDirectoryLock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rampion {
namespace {

// What the current holder wrote into the lock file ("<pid> <program>"), for the refusal.
std::string HolderOf(int fd) {
    char buffer[128] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return "another program";
    std::string text(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    // "4711 editor" becomes "editor (process 4711)".
    const size_t space = text.find(' ');
    if (space == std::string::npos || space == 0) return "another program";
    return text.substr(space + 1) + " (process " + text.substr(0, space) + ")";
}

}  // namespace

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& directory,
                                                              const std::string& holder,
                                                              std::chrono::milliseconds wait,
                                                              std::string& whyNot) {
    const std::filesystem::path path = directory / kFileName;
    // Opened without O_TRUNC, because the file may still hold the text of the current holder.
    // O_CLOEXEC keeps a program started later from inheriting the descriptor and with it the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        whyNot = "Cannot open the lock file " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Polled, not blocking: a blocking flock() could not give up after `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // A wait of zero still makes one attempt.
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
    if (::ftruncate(fd, 0) == 0) {
        // Only informative: the lock is the flock, not the text.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, content.data(), content.size(), 0);
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd, path));
}

// Closing the descriptor releases the flock; the file itself stays for the next program.
DataDirectoryLock::~DataDirectoryLock() { ::close(fd_); }

}  // namespace rampion
