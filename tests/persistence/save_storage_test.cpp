#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "shared/persistence/DataDirectoryLock.h"
#include "shared/persistence/SaveDataLimits.h"
#include "shared/persistence/SaveErrors.h"

using namespace rampion;
using namespace save_test;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::set<std::string> FileNames(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A record whose every field follows from `value`, so a torn or mixed file cannot pass for one.
TestRecord CrashRecord(int32_t value) {
    TestRecord r;
    r.coins = value;
    r.nickName = "run-" + std::to_string(value);
    for (int32_t i = 0; i < value % 23; ++i) r.outfits.push_back("outfit-" + std::to_string(value) + "-" + std::to_string(i));
    r.sound = value % 2 == 0;
    r.volume = value / 1000.0;
    return r;
}

TEST(FileSaveStorage, TemporaryFileSitsBesideTheSaveFile) {
    struct Case {
        const char* file;
        const char* temporary;
    };
    for (const Case& c : {Case{"data/game.dat", "data/game.tmp"}, Case{"data/game", "data/game.tmp"},
                          Case{"data/game.tmp", "data/game.tmp.tmp"}}) {
        EXPECT_EQ(FileSaveStorage(c.file).TemporaryPath(), std::filesystem::path(c.temporary));
    }
}

TEST(FileSaveStorage, WriteReplacesTheFileFromTheStreamPositionAndLeavesNothingElse) {
    TempDir dir;
    FileSaveStorage storage(dir.Path() / "game.dat");
    EXPECT_FALSE(storage.Exists());

    MemoryStream first(Bytes("headerFIRST"));
    first.SetPosition(6);
    storage.Write(first);
    EXPECT_TRUE(storage.Exists());
    EXPECT_EQ(storage.Read().ToArray(), Bytes("FIRST"));

    // Temporary files left by interrupted saves (of this version and of older ones, which used
    // the fixed name) are never read, and each write uses a new one of its own.
    const auto leftover = storage.TemporaryPath().string() + ".Ab12Yz";
    WriteBytes(storage.TemporaryPath(), Bytes("leftover from a crash, longer than the new data"));
    WriteBytes(leftover, Bytes("another leftover from a crash"));
    MemoryStream second(Bytes("2nd"));
    storage.Write(second);
    EXPECT_EQ(storage.Read().ToArray(), Bytes("2nd"));
    EXPECT_EQ(FileNames(dir.Path()), (std::set<std::string>{"game.dat", "game.tmp", "game.tmp.Ab12Yz"}));
    // The owner of the directory clears them away; names that only look alike stay.
    WriteBytes(dir.Path() / "game.tmp.notes", Bytes("not a temporary"));
    WriteBytes(dir.Path() / "game.dat.unreadable", Bytes("a kept copy"));
    storage.RemoveLeftoverTemporaries();
    EXPECT_EQ(FileNames(dir.Path()), (std::set<std::string>{"game.dat", "game.tmp.notes", "game.dat.unreadable"}));
    std::filesystem::remove(dir.Path() / "game.tmp.notes");
    std::filesystem::remove(dir.Path() / "game.dat.unreadable");

    // Large enough to need several copy chunks.
    std::vector<uint8_t> big(3 * kCopyBufferSize + 5);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 251);
    MemoryStream large(big);
    storage.Write(large);
    EXPECT_EQ(storage.Read().ToArray(), big);

    storage.Remove();
    EXPECT_FALSE(storage.Exists());
    storage.Remove();  // removing a missing file is fine
    EXPECT_THROW(storage.Read(), std::system_error);
}

TEST(FileSaveStorage, LeftoverTemporaryFileIsIgnoredByTheRestore) {
    TempDir dir;
    auto storage = std::make_shared<FileSaveStorage>(dir.Path() / "game.dat");
    WriteBytes(storage->TemporaryPath(), Bytes("half a save"));
    TestManager manager;
    TestHandler handler;
    manager.Register("Storage.Holder", handler);
    handler.data = SampleRecord();

    auto callback = std::make_shared<RecordingCallback>();
    manager.Restore(storage, callback);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(callback->successes, 1);
    EXPECT_EQ(handler.data, TestRecord{});
}

TEST(FileSaveStorage, RefusesAFileLargerThanASaveFileCanBe) {
    TempDir dir;
    FileSaveStorage storage(dir.Path() / "game.dat");
    WriteBytes(storage.Filename(), std::vector<uint8_t>(kMaxSaveFileBytes, 0x41));
    EXPECT_EQ(storage.Read().Length(), kMaxSaveFileBytes);
    WriteBytes(storage.Filename(), std::vector<uint8_t>(kMaxSaveFileBytes + 1, 0x41));
    EXPECT_THROW(storage.Read(), InvalidOperationError);
}

// Writers that overlap, as two programs saving at once would: each through its own storage
// object, while a reader keeps reading. Every read and the final file decode to one whole record.
TEST(FileSaveStorage, OverlappingWritersNeverLeaveAnUnreadableFile) {
    TempDir dir;
    const auto file = dir.Path() / "game.dat";
    WriteBytes(file, EncodeSaveFile(SerializeRecord(CrashRecord(1)).Bytes(), "1.0"));
    constexpr int kWriters = 4;
    constexpr int kWrites = 150;
    std::atomic<int> writersLeft{kWriters};
    std::atomic<int> unreadable{0};
    std::atomic<int> failedWrites{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            FileSaveStorage storage(file);
            for (int i = 0; i < kWrites; ++i) {
                MemoryStream data(EncodeSaveFile(SerializeRecord(CrashRecord(1000 * (w + 1) + i)).Bytes(), "1.0"));
                try {
                    storage.Write(data);
                } catch (const std::exception&) {
                    ++failedWrites;
                }
            }
            --writersLeft;
        });
    }
    threads.emplace_back([&] {
        FileSaveStorage storage(file);
        while (writersLeft > 0) {
            try {
                MemoryStream bytes = storage.Read();
                const TestRecord read = DecodeRecord(bytes.ToArray());
                if (!(read == CrashRecord(read.coins))) ++unreadable;
            } catch (const std::exception&) {
                ++unreadable;
            }
        }
    });
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(unreadable, 0);
    const TestRecord last = DecodeRecord(ReadBytes(file));
    EXPECT_EQ(last, CrashRecord(last.coins));
    EXPECT_EQ(FileNames(dir.Path()), std::set<std::string>{"game.dat"});
}

// What the restore rejected is kept once, under a name no earlier kept copy has, before the next
// write replaces it; a write that follows no rejection keeps nothing.
TEST(FileSaveStorage, RejectedFileIsKeptBeforeTheNextWriteReplacesIt) {
    TempDir dir;
    FileSaveStorage storage(dir.Path() / "game.dat");
    auto write = [&](const std::string& text) {
        MemoryStream data(Bytes(text));
        storage.Write(data);
    };
    engine::LogCapture log;
    write("first");
    storage.RejectStored();
    write("second");
    EXPECT_EQ(ReadBytes(storage.Filename()), Bytes("second"));
    EXPECT_EQ(ReadBytes(storage.KeptPath(1)), Bytes("first"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "The save file that could not be read is kept as " + storage.KeptPath(1).string()));

    write("third");  // once only
    EXPECT_EQ(FileNames(dir.Path()), (std::set<std::string>{"game.dat", "game.dat.unreadable"}));

    storage.RejectStored();
    write("fourth");  // the earlier kept copy stays as it is
    EXPECT_EQ(ReadBytes(storage.KeptPath(1)), Bytes("first"));
    EXPECT_EQ(ReadBytes(storage.KeptPath(2)), Bytes("third"));
    EXPECT_EQ(storage.KeptPath(2).filename(), "game.dat.unreadable.2");

    // A file that vanished after it was rejected leaves nothing to keep.
    storage.Remove();
    storage.RejectStored();
    write("fifth");
    EXPECT_EQ(FileNames(dir.Path()), (std::set<std::string>{"game.dat", "game.dat.unreadable", "game.dat.unreadable.2"}));
}

// The rename has replaced the file when the directory flush fails: the write says so, as a
// saved state whose durability is not confirmed, and the manager reports a save, not a failure.
TEST(FileSaveStorage, FailedDirectoryFlushAfterTheRenameIsASaveNotConfirmedDurable) {
    TempDir dir;
    auto failing = std::make_shared<FileSaveStorage>(
        dir.Path() / "game.dat",
        FileSaveStorage::DurabilitySteps{{}, [](const std::filesystem::path& directory) {
                                             throw std::system_error(EIO, std::generic_category(),
                                                                     "Cannot flush the save directory " +
                                                                         directory.string());
                                         }});
    MemoryStream data(Bytes("new"));
    EXPECT_THROW(failing->Write(data), SaveNotDurableError);
    EXPECT_EQ(ReadBytes(failing->Filename()), Bytes("new"));

    TestManager manager;
    TestHandler handler;
    manager.Register("Storage.Holder", handler);
    handler.data = SampleRecord();
    auto callback = std::make_shared<RecordingCallback>();
    engine::LogCapture log;
    manager.Save(failing, callback);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(callback->successes, 1);
    EXPECT_EQ(callback->errors, 0);
    EXPECT_FALSE(log.Contains("Save failed"));
    EXPECT_FALSE(log.Contains("stays as it was"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Saved " + failing->Filename().string() +
                                                            ", but durability not confirmed"));
    EXPECT_EQ(DecodeRecord(ReadBytes(failing->Filename())), SampleRecord());
}

TEST(DataDirectoryLock, SecondHolderIsRefusedAndToldWhoHoldsIt) {
    TempDir dir;
    std::string whyNot;
    auto first = DataDirectoryLock::Acquire(dir.Path(), "first-game", std::chrono::milliseconds(0), whyNot);
    ASSERT_NE(first, nullptr) << whyNot;
    EXPECT_EQ(first->Path(), dir.Path() / "rampion-run.lock");

    // A second open of the lock file is a second holder, even in the same process.
    EXPECT_EQ(DataDirectoryLock::Acquire(dir.Path(), "second-game", std::chrono::milliseconds(0), whyNot), nullptr);
    EXPECT_EQ(whyNot, "The data directory " + dir.Path().string() + " is in use by first-game (process " +
                          std::to_string(::getpid()) + ")");

    EXPECT_TRUE(DataDirectoryLock::HeldByThisProcess(dir.Path()));
    EXPECT_TRUE(DataDirectoryLock::HeldByThisProcess(dir.Path() / "." / ""));

    first.reset();
    EXPECT_FALSE(DataDirectoryLock::HeldByThisProcess(dir.Path()));
    whyNot.clear();
    auto second = DataDirectoryLock::Acquire(dir.Path(), "second-game", std::chrono::milliseconds(0), whyNot);
    EXPECT_NE(second, nullptr) << whyNot;
}

// --- A saver killed at random moments -----------------------------------------------------------

// The child: saves ever newer records through the engine, one per completed task, and reports
// each completed save with one byte on `reportFd` (after a first byte when it is ready).
[[noreturn]] void RunSaver(const std::filesystem::path& file, int32_t firstValue, int reportFd) {
    engine::log::SetConsoleEnabled(false);
    TestManager manager;
    TestHandler handler;
    manager.Register("Storage.Holder", handler);
    auto storage = std::make_shared<FileSaveStorage>(file);
    auto report = [reportFd](char byte) {
        if (::write(reportFd, &byte, 1) != 1) ::_exit(2);
    };
    auto callback = std::make_shared<DelegateSaveCallback>(
        [&] { report('s'); }, [](const std::string&, std::exception_ptr) { ::_exit(3); });
    report('r');
    for (int32_t value = firstValue;; ++value) {
        handler.data = CrashRecord(value);
        manager.Save(storage, callback);
        while (manager.IsBusy()) {
            manager.Update();
            std::this_thread::yield();
        }
    }
}

// Kills and reaps the child on every way out of a round.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() { Kill(); }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_;
};

// Reads `count` report bytes; false when the child ends or stays silent far too long.
bool ReadReports(int fd, int count) {
    for (int i = 0; i < count; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) != 1) return false;
        char byte = 0;
        if (::read(fd, &byte, 1) != 1) return false;
    }
    return true;
}

TEST(SaveCrash, SaverKilledAtAnyMomentLeavesTheOldOrTheNewCompleteFile) {
    TempDir dir;
    const auto file = dir.Path() / "game.dat";
    WriteBytes(file, EncodeSaveFile(SerializeRecord(CrashRecord(0)).Bytes(), "1.0"));
    // The save file, and the temporary files of saves that were killed.
    auto allowed = [](const std::string& name) {
        return name == "game.dat" || (name.size() == 15 && name.starts_with("game.tmp."));
    };

    std::mt19937 random(0x5EEDu);
    int32_t lastValue = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunSaver(file, lastValue + 1, fds[1]);
        }
        ::close(fds[1]);
        Child child(pid);

        // Let 0 to 2 saves complete, then kill somewhere within the next ones.
        const int completed = static_cast<int>(random() % 3);
        const auto delay = std::chrono::microseconds(random() % 1500);
        const bool reported = ReadReports(fds[0], 1 + completed);
        if (reported) std::this_thread::sleep_for(delay);
        child.Kill();
        ::close(fds[0]);
        ASSERT_TRUE(reported) << "the saver stopped reporting";

        for (const auto& name : FileNames(dir.Path())) EXPECT_TRUE(allowed(name)) << name;
        TestRecord onFile;
        try {
            onFile = DecodeRecord(ReadBytes(file));
        } catch (const std::exception& e) {
            FAIL() << "the save file does not decode: " << e.what();
        }
        EXPECT_EQ(onFile, CrashRecord(onFile.coins));
        // Saves reported complete are on the file; nothing goes backwards.
        EXPECT_GE(onFile.coins, lastValue + completed);
        lastValue = onFile.coins;
    }
}

}  // namespace
