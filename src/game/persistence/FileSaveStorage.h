#pragma once
// Save storage over one file. A write goes to a temporary file beside it (same directory, same
// base name, extension ".tmp"), which is flushed to the disk and then renamed over the save file,
// and the directory is flushed too; so whenever the process or the machine stops, the save file
// is either the old one or the new one, complete. A leftover temporary file is never read and is
// overwritten by the next write.
#include <filesystem>

#include "game/persistence/SaveInterfaces.h"

namespace rampion {

class FileSaveStorage : public ISaveStorage {
public:
    explicit FileSaveStorage(std::filesystem::path filename);

    void Write(MemoryStream& data) override;
    MemoryStream Read() override;
    bool Exists() override;
    // Deletes the file if it exists.
    void Remove() override;

    const std::filesystem::path& Filename() const { return filename_; }
    std::filesystem::path TemporaryPath() const;

private:
    std::filesystem::path filename_;
};

}  // namespace rampion
