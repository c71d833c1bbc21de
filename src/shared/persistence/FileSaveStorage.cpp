#include "shared/persistence/FileSaveStorage.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/core/Log.h"
#include "shared/persistence/SaveDataLimits.h"
#include "shared/persistence/SaveErrors.h"

namespace rampion {
namespace {

namespace fs = std::filesystem;

// Enough for a lifetime of damaged starts; beyond it something else is badly wrong, and the save
// is refused rather than the rejected file lost.
constexpr int kMaxKeptCopies = 1000;

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Closes the descriptor on every path; Close() reports the error of a successful path.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Deletes the temporary file unless it became the save file.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void Release() { path_.clear(); }

private:
    std::string path_;
};

void WriteAll(int fd, const uint8_t* data, size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "Cannot write " + path);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void SyncFile(int fd, const fs::path& file) {
    if (::fsync(fd) != 0) ThrowErrno(errno, "Cannot flush " + file.string());
}

// Makes the rename itself durable. Some file systems cannot flush a directory; there the rename
// is as durable as the file system makes it.
void SyncDirectory(const fs::path& directory) {
    const std::string path = directory.string();
    FileDescriptor dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) ThrowErrno(errno, "Cannot open the save directory " + path);
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        ThrowErrno(errno, "Cannot flush the save directory " + path);
    }
}

fs::path DirectoryOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// "<temporary path>.XXXXXX" with six characters of mkstemp's alphabet.
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name == prefix) return true;  // the fixed name of older versions
    if (name.size() != prefix.size() + 7 || !name.starts_with(prefix) || name[prefix.size()] != '.') return false;
    for (size_t i = prefix.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

FileSaveStorage::FileSaveStorage(fs::path filename, DurabilitySteps steps)
    : filename_(std::move(filename)), steps_(std::move(steps)) {}

fs::path FileSaveStorage::TemporaryPath() const {
    fs::path temporary = filename_;
    temporary.replace_extension(".tmp");
    if (temporary == filename_) temporary += ".tmp";
    return temporary;
}

fs::path FileSaveStorage::KeptPath(int copy) const {
    fs::path kept = filename_;
    kept += ".unreadable";
    if (copy > 1) kept += "." + std::to_string(copy);
    return kept;
}

void FileSaveStorage::RejectStored() { rejected_.store(true); }

// A hard link keeps the rejected file under the new name while the save file still exists, so
// there is no moment without a save file; and link, unlike rename, never replaces an existing
// name. Where links are not supported the file is moved, again without replacing anything.
std::filesystem::path FileSaveStorage::KeepRejectedFile() {
    const std::string file = filename_.string();
    for (int copy = 1; copy <= kMaxKeptCopies; ++copy) {
        const std::string kept = KeptPath(copy).string();
        bool moved = false;
        int result = ::link(file.c_str(), kept.c_str());
        if (result != 0 && errno != EEXIST && errno != ENOENT) {
            result = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE);
            moved = result == 0;
        }
        if (result == 0) {
            engine::log::Warning("The save file that could not be read is kept as " + kept);
            rejected_.store(false);
            return moved ? fs::path(kept) : fs::path();
        }
        if (errno == ENOENT) {  // gone meanwhile: nothing left to keep
            rejected_.store(false);
            return {};
        }
        if (errno != EEXIST) ThrowErrno(errno, "Cannot keep the unreadable save file " + file + " as " + kept);
    }
    throw std::runtime_error("Cannot keep the unreadable save file " + file + ": " +
                             std::to_string(kMaxKeptCopies) + " kept copies exist already");
}

void FileSaveStorage::Write(MemoryStream& data) {
    std::string temporary = TemporaryPath().string() + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0) ThrowErrno(errno, "Cannot create a temporary file beside " + filename_.string());
    TemporaryFile removeOnFailure(temporary);
    // mkostemp makes the file private to its owner; a save file is as readable as before.
    ::fchmod(file.Get(), 0644);

    std::vector<uint8_t> chunk(kCopyBufferSize);
    for (size_t n; (n = data.Read(chunk)) > 0;) WriteAll(file.Get(), chunk.data(), n, temporary);
    // The data must be on the disk before the rename makes it the save file; otherwise a crash
    // could leave a renamed but empty or partial file.
    if (steps_.syncFile) {
        steps_.syncFile(file.Get(), temporary);
    } else {
        SyncFile(file.Get(), temporary);
    }
    if (file.Close() != 0) ThrowErrno(errno, "Cannot close " + temporary);

    const fs::path movedAway = rejected_.load() ? KeepRejectedFile() : fs::path();
    if (::rename(temporary.c_str(), filename_.c_str()) != 0) {
        const int error = errno;
        // The rejected file was moved, not linked: put it back, so the save file stays as it was.
        if (!movedAway.empty() && ::rename(movedAway.c_str(), filename_.c_str()) == 0) rejected_.store(true);
        ThrowErrno(error, "Cannot replace " + filename_.string() + " by " + temporary);
    }
    removeOnFailure.Release();

    const fs::path directory = DirectoryOf(filename_);
    try {
        if (steps_.syncDirectory) {
            steps_.syncDirectory(directory);
        } else {
            SyncDirectory(directory);
        }
    } catch (const std::exception& e) {
        throw SaveNotDurableError("Saved " + filename_.string() +
                                  ", but durability not confirmed (it may be lost if the system stops now): " +
                                  e.what());
    }
}

MemoryStream FileSaveStorage::Read() {
    const std::string path = filename_.string();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) ThrowErrno(errno, "Cannot open " + path);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) ThrowErrno(errno, "Cannot read " + path);
    CheckSaveFileSize(static_cast<uint64_t>(info.st_size), path);

    MemoryStream stream;
    std::vector<uint8_t> chunk(kCopyBufferSize);
    for (;;) {
        const ssize_t n = ::read(file.Get(), chunk.data(), chunk.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "Cannot read " + path);
        }
        if (n == 0) break;
        stream.Write({chunk.data(), static_cast<size_t>(n)});
        // The file may have grown since it was measured.
        CheckSaveFileSize(stream.Length(), path);
    }
    stream.SetPosition(0);
    return stream;
}

bool FileSaveStorage::Exists() {
    std::error_code error;
    return fs::exists(filename_, error);
}

void FileSaveStorage::Remove() {
    std::error_code error;
    fs::remove(filename_, error);
    if (error) throw std::system_error(error, "Cannot delete " + filename_.string());
}

void FileSaveStorage::RemoveLeftoverTemporaries() {
    const std::string prefix = TemporaryPath().filename().string();
    std::error_code error;
    for (fs::directory_iterator it(DirectoryOf(filename_), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsTemporaryName(name, prefix)) continue;
        std::error_code ignored;
        if (fs::remove(it->path(), ignored)) engine::log::Info("Removed " + it->path().string() + ", left by an interrupted save");
    }
}

}  // namespace rampion
