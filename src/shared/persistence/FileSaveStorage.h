#pragma once
// Save storage over one file. A write goes to a temporary file of its own beside the save file
// (same directory, a unique name), which is flushed to the disk and then renamed over the save
// file, and the directory is flushed too. So whenever the process or the machine stops, and
// however many writers overlap, the save file is either an old one or a new one, complete.
//
// A file that the restore rejected is kept before a write replaces it: as "<file>.unreadable",
// or, when an earlier kept copy already has that name, as "<file>.unreadable.2", ".3" and so on.
// Kept copies are never overwritten or deleted by the game; there is at most one per restore that
// failed on an existing file, so they stay few, and the player (or support) can still recover the
// progress from them.
#include <atomic>
#include <filesystem>
#include <functional>

#include "shared/persistence/SaveInterfaces.h"

namespace rampion {

class FileSaveStorage : public ISaveStorage {
public:
    // How a write is made durable: the temporary file's data before the rename, the directory
    // entry after it. An empty step is the real fsync; a step reports failure by throwing. Tests
    // put in failing steps to see what a failing disk does.
    struct DurabilitySteps {
        std::function<void(int fd, const std::filesystem::path& file)> syncFile;
        std::function<void(const std::filesystem::path& directory)> syncDirectory;
    };

    explicit FileSaveStorage(std::filesystem::path filename, DurabilitySteps steps = {});

    // Throws SaveNotDurableError when the file was replaced but the directory could not be
    // flushed; every other failure leaves the save file as it was and removes the temporary file.
    void Write(MemoryStream& data) override;
    // Refuses files larger than any save file can be (kMaxSaveFileBytes).
    MemoryStream Read() override;
    bool Exists() override;
    // Deletes the file if it exists.
    void Remove() override;
    // The next Write keeps the current file (see above) before replacing it.
    void RejectStored() override;

    const std::filesystem::path& Filename() const { return filename_; }
    // The start of every temporary file's name: the save file's path with the extension ".tmp".
    // A write adds "." and six random characters, so that overlapping writers never share one.
    std::filesystem::path TemporaryPath() const;
    // The name of the `copy`-th kept copy of a rejected file (1 for the first).
    std::filesystem::path KeptPath(int copy) const;
    // Deletes the temporary files that interrupted writes left behind. Only for the owner of the
    // directory (the game, which holds the data directory's lock): the temporary file of a write
    // still running elsewhere looks just the same.
    void RemoveLeftoverTemporaries();

private:
    // Keeps the rejected save file under the first free kept name; returns that name when the file
    // had to be moved there (not linked), so a failed replacement can move it back.
    std::filesystem::path KeepRejectedFile();

    std::filesystem::path filename_;
    DurabilitySteps steps_;
    std::atomic<bool> rejected_{false};
};

}  // namespace rampion
