#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"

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

    // A temporary file left by an interrupted save is overwritten, not read.
    WriteBytes(storage.TemporaryPath(), Bytes("leftover from a crash, longer than the new data"));
    MemoryStream second(Bytes("2nd"));
    storage.Write(second);
    EXPECT_EQ(storage.Read().ToArray(), Bytes("2nd"));
    EXPECT_EQ(FileNames(dir.Path()), std::set<std::string>{"game.dat"});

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

// --- A saver killed at random moments -----------------------------------------------------------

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
    const std::set<std::string> allowed = {"game.dat", "game.tmp"};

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

        for (const auto& name : FileNames(dir.Path())) EXPECT_TRUE(allowed.count(name)) << name;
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
