/*
 * Stores the save data in one file and replaces it as a whole. Write fills a temporary file,
 * flushes it, renames it over the save file and flushes the directory, in that order, so a failure
 * before the rename leaves the old save untouched. Read loads the whole file into memory. Failures
 * in writing, reading or removing end as exceptions, while Exists turns them into false.
 */
#include "game/persistence/FileSaveStorage.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace rampion {
namespace {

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
        // Cleared even when close fails, so the destructor does not close the number a second
        // time, when it may already belong to another file.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

void WriteAll(int fd, const uint8_t* data, size_t size, const std::string& path) {
    while (size > 0) {
        // write may take only part of the data: if 4 of 10 bytes are accepted, the next round
        // sends the other 6.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "Cannot write " + path);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Makes the rename itself durable. Some file systems cannot flush a directory; there the rename
// is as durable as the file system makes it.
void SyncDirectory(const std::filesystem::path& directory) {
    // A file name without a directory has an empty parent path, which stands for the current
    // directory.
    const std::string path = directory.empty() ? std::string(".") : directory.string();
    FileDescriptor dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) ThrowErrno(errno, "Cannot open the save directory " + path);
    if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        ThrowErrno(errno, "Cannot flush the save directory " + path);
    }
}

}  // namespace

FileSaveStorage::FileSaveStorage(std::filesystem::path filename) : filename_(std::move(filename)) {}

std::filesystem::path FileSaveStorage::TemporaryPath() const {
    std::filesystem::path temporary = filename_;
    temporary.replace_extension(".tmp");
    // save.dat gives save.tmp. A save file itself called save.tmp gets save.tmp.tmp, as the new
    // data must not be written straight into the save file.
    if (temporary == filename_) temporary += ".tmp";
    return temporary;
}

void FileSaveStorage::Write(MemoryStream& data) {
    const std::filesystem::path temporary = TemporaryPath();
    const std::string temporaryName = temporary.string();
    {
        FileDescriptor file(
            ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (file.Get() < 0) ThrowErrno(errno, "Cannot create " + temporaryName);
        std::vector<uint8_t> chunk(kCopyBufferSize);
        for (size_t n; (n = data.Read(chunk)) > 0;) WriteAll(file.Get(), chunk.data(), n, temporaryName);
        // The data must be on the disk before the rename makes it the save file; otherwise a
        // crash could leave a renamed but empty or partial file.
        if (::fsync(file.Get()) != 0) ThrowErrno(errno, "Cannot flush " + temporaryName);
        if (file.Close() != 0) ThrowErrno(errno, "Cannot close " + temporaryName);
    }
    if (::rename(temporaryName.c_str(), filename_.c_str()) != 0) {
        ThrowErrno(errno, "Cannot replace " + filename_.string() + " by " + temporaryName);
    }
    // If this fails, the exception comes after the rename: the new save is already in place.
    SyncDirectory(filename_.parent_path());
}

MemoryStream FileSaveStorage::Read() {
    std::ifstream file(filename_, std::ios::binary);
    if (!file) ThrowErrno(errno != 0 ? errno : ENOENT, "Cannot open " + filename_.string());
    MemoryStream stream;
    io_utils::CopyStream(file, stream);
    if (file.bad()) throw std::runtime_error("Cannot read " + filename_.string());
    // Back to the start, so the caller reads from the first byte.
    stream.SetPosition(0);
    return stream;
}

bool FileSaveStorage::Exists() {
    std::error_code error;
    return std::filesystem::exists(filename_, error);
}

void FileSaveStorage::Remove() {
    std::error_code error;
    // A file that is not there counts as deleted: remove reports no error for it.
    std::filesystem::remove(filename_, error);
    if (error) throw std::system_error(error, "Cannot delete " + filename_.string());
}

}  // namespace rampion
