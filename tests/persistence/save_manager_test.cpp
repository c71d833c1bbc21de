/*
 * Runs the save manager end to end: handlers fill a record, a background task seals and writes it,
 * and a restore carries the file's content back to the handlers. The fixture joins a manager, one
 * handler and a storage on a temporary directory; its helpers poll the manager until idle, after
 * which callbacks, handler data and the file can be checked. A second fixture swaps in a storage
 * with a gate that holds the writer, making overlapping requests repeatable. The last tests cover
 * handler registration and which of handler and manager may end first.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "game/persistence/SaveStateHandlers.h"
#include "shared/persistence/SaveErrors.h"

using namespace rampion;
using namespace save_test;

namespace save_test {
// Lives in a named namespace because its qualified class name becomes part of the registration
// name, which a test compares exactly. It copies the whole record in both directions, so any field
// that gets lost shows up in data.
struct HolderComponent : SaveStateSingleton<HolderComponent, TestManager, TestRecord> {
    HolderComponent() : SaveStateSingleton("Storage") {}
    void SaveState(TestRecord& state) override { state = data; }
    void RestoreState(TestRecord& state) override { data = state; }
    TestRecord data;
};
}  // namespace save_test

namespace {

class SaveManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // Registered under the key that later tests reuse to replace or unregister this handler.
        manager.Register("Storage.Holder", handler);
        storage = std::make_shared<FileSaveStorage>(dir.Path() / "game.dat");
    }

    // One save of `record` to the file, run to completion.
    void SaveRecord(const TestRecord& record) {
        handler.data = record;
        manager.Save(storage);
        // A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(PollUntilIdle(manager));
    }

    std::shared_ptr<RecordingCallback> Restore() {
        auto callback = std::make_shared<RecordingCallback>();
        manager.Restore(storage, callback);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(PollUntilIdle(manager));
        return callback;
    }

    std::filesystem::path File() const { return storage->Filename(); }

    // Declared first so that it is destroyed last: the manager waits for a running task when it
    // ends, and that task may still be writing into the directory.
    TempDir dir;
    TestManager manager;
    TestHandler handler;
    std::shared_ptr<FileSaveStorage> storage;
};

TEST_F(SaveManagerTest, SaveThenRestoreGivesTheHandlersTheSameRecord) {
    SaveRecord(SampleRecord());
    // Cleared so that a match afterwards can only come from the restore.
    handler.data = TestRecord{};

    const auto callback = Restore();
    EXPECT_EQ(callback->successes, 1);
    EXPECT_EQ(handler.data, SampleRecord());
    EXPECT_EQ(manager.CurrentState(), SampleRecord());
}

TEST_F(SaveManagerTest, SavedFileStartsWithTheVersionAndDecodes) {
    SaveRecord(SampleRecord());
    const auto file = ReadBytes(File());
    // Must stop the test here, because the next line reads up to begin() + 7.
    ASSERT_GE(file.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 7),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, '1', '.', '0'}));
    EXPECT_EQ(DecodeRecord(file), SampleRecord());
}

TEST_F(SaveManagerTest, MissingFileGivesTheDefaultsAndSucceeds) {
    // Starts from non-default data to prove that the defaults are really handed to the handler,
    // and not that it was left alone.
    handler.data = SampleRecord();
    engine::LogCapture capture;
    const auto callback = Restore();
    EXPECT_EQ(callback->successes, 1);
    EXPECT_EQ(callback->errors, 0);
    EXPECT_EQ(handler.data, TestRecord{});
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "No save file"));
}

TEST_F(SaveManagerTest, FileOfAnotherVersionTextIsRead) {
    // The fixture's manager writes "1.0", so it has to read this file through a version it does
    // not write itself.
    TestManager writer("2.7");
    TestHandler source;
    writer.Register("Storage.Holder", source);
    source.data = SampleRecord();
    writer.Save(storage);
    ASSERT_TRUE(PollUntilIdle(writer));

    EXPECT_EQ(Restore()->successes, 1);
    EXPECT_EQ(handler.data, SampleRecord());
}

// A damaged file fails the restore with a clear error, the handlers keep what they hold, and the
// next save replaces the file.
TEST_F(SaveManagerTest, DamagedFileFailsTheRestoreAndTheNextSaveReplacesIt) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
        std::function<bool(const std::string&)> expectedMessage;
    };
    // Where altered bytes are noticed depends on what they decrypt to: the padding may already be
    // wrong, or it may look valid and the hash fails. Either message counts as detection.
    auto paddingOrHash = [](const std::string& m) {
        return m == "Invalid hash!" || m.starts_with("Invalid padding");
    };
    auto versionCount = [](const std::string& m) { return m.starts_with("Invalid version length"); };
    auto anyMessage = [](const std::string& m) { return !m.empty(); };
    auto setCount = [](int32_t count) {
        // Captures the count by value, since the returned function is called long after setCount
        // has ended.
        return [count](std::vector<uint8_t>& f) {
            for (int i = 0; i < 4; ++i) f[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        };
    };
    // The offsets follow the layout for a three-character version: bytes 0 to 3 hold the count, 4
    // to 6 the text, 7 to 10 the first seed word and 11 to 14 the second, then the body. The body
    // has at least 80 bytes, so size - 40 falls inside it.
    const std::vector<Damage> damages = {
        {"a body byte", [](auto& f) { f[f.size() - 40] ^= 0x04; }, paddingOrHash},
        {"the last byte", [](auto& f) { f.back() ^= 0x01; }, paddingOrHash},
        {"the first seed word", [](auto& f) { f[7] ^= 0x01; }, paddingOrHash},
        {"the low byte of the second seed word", [](auto& f) { f[11] ^= 0x02; }, paddingOrHash},
        {"a version count of 0", setCount(0), versionCount},
        {"a version count of -1", setCount(-1), versionCount},
        {"a cut-off file", [](auto& f) { f.resize(f.size() - 5); }, anyMessage},
        {"an empty file", [](auto& f) { f.clear(); }, anyMessage},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Writes a fresh, valid file each round, so that each damage is tested alone and not on
        // top of the previous one.
        SaveRecord(SampleRecord());
        auto file = ReadBytes(File());
        damage.apply(file);
        WriteBytes(File(), file);

        TestRecord held = SampleRecord();
        held.coins = 99;  // changed since the save: the failed restore must not undo it
        handler.data = held;
        // Starts after the save, so it holds messages of the restore and not of the setup.
        engine::LogCapture capture;
        const auto callback = Restore();
        EXPECT_EQ(callback->successes, 0);
        EXPECT_EQ(callback->errors, 1);
        EXPECT_TRUE(damage.expectedMessage(callback->lastMessage)) << callback->lastMessage;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Restore failed: " + callback->lastMessage));
        EXPECT_EQ(handler.data, held);

        manager.Save(storage);
        ASSERT_TRUE(PollUntilIdle(manager));
        // Decoding to the changed record shows that a failed restore does not block later saves,
        // and that they take the handlers' present data.
        EXPECT_EQ(DecodeRecord(ReadBytes(File())), held);
    }
}

// A validly sealed file whose record nests a million arrays deep: the reader would recurse once
// per level. The restore fails like any damaged file, and the next save keeps the file first.
TEST_F(SaveManagerTest, DeeplyNestedSealedRecordIsADamagedFileAndIsKeptBeforeTheNextSave) {
    // The seal is genuine, so the padding and hash checks pass and the nesting check is the one
    // that must refuse it.
    const auto sealed = EncodeSaveFile(DeepRecordCbor("TestRecord", "outfits", 1'000'000), "1.0");
    WriteBytes(File(), sealed);
    handler.data = SampleRecord();
    const auto callback = Restore();
    EXPECT_EQ(callback->errors, 1);
    EXPECT_EQ(callback->lastMessage, "The stored record nests deeper than 64 levels: not a save record");
    EXPECT_EQ(handler.data, SampleRecord());
    EXPECT_EQ(ReadBytes(File()), sealed);  // the restore itself changes nothing on the disk

    manager.Save(storage);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(DecodeRecord(ReadBytes(File())), SampleRecord());
    // The kept copy must equal the rejected file byte for byte, not a re-encoded form of it.
    EXPECT_EQ(ReadBytes(storage->KeptPath(1)), sealed);
}

TEST_F(SaveManagerTest, ChangedHighBitsOfTheSecondSeedStillDecode) {
    SaveRecord(SampleRecord());
    auto file = ReadBytes(File());
    // The second seed word starts at byte 11 and is stored low byte first, so byte 12 holds bits
    // 8-15 and byte 14 bits 24-31. Neither affects decoding, whereas a flip in byte 11 breaks it
    // in the damage test above.
    file[12] ^= 0x5A;  // bits 8-15 of the second seed word
    file[14] ^= 0xFF;  // bits 24-31
    WriteBytes(File(), file);
    handler.data = TestRecord{};

    EXPECT_EQ(Restore()->successes, 1);
    EXPECT_EQ(handler.data, SampleRecord());
}

TEST_F(SaveManagerTest, RecordOfAnotherClassFailsTheRestore) {
    WriteBytes(File(), EncodeSaveFile(SerializeRecord(OtherRecord{5}).Bytes(), "1.0"));
    handler.data = SampleRecord();
    const auto callback = Restore();
    EXPECT_EQ(callback->errors, 1);
    EXPECT_TRUE(callback->lastError != nullptr);
    // The callback keeps the original exception, so its type can tell a sound file of the wrong
    // class from a damaged one.
    EXPECT_THROW(std::rethrow_exception(callback->lastError), ClassCastError);
    EXPECT_EQ(handler.data, SampleRecord());
}

// The in-flight cases hold the worker at a gate in the storage, so that the next request
// certainly arrives while a task is running.
class SaveManagerInFlightTest : public SaveManagerTest {
protected:
    void SetUp() override {
        // The base step must run as well, since it registers the handler. The gated storage uses
        // the same path as the plain one, so File() serves both.
        SaveManagerTest::SetUp();
        gated = std::make_shared<GatedStorage>(dir.Path() / "game.dat");
    }

    // Lists the coins of each write in order, which shows how many writes happened and which
    // snapshot each one carried.
    std::vector<int32_t> WrittenCoins() const {
        std::vector<int32_t> coins;
        for (const auto& bytes : gated->Writes()) coins.push_back(DecodeRecord(bytes).coins);
        return coins;
    }

    std::shared_ptr<GatedStorage> gated;
};

TEST_F(SaveManagerInFlightTest, SavesRequestedDuringASaveAreKeptAndJoined) {
    std::vector<std::shared_ptr<RecordingCallback>> callbacks;
    for (int32_t coins : {1, 2, 3}) {
        handler.data.coins = coins;
        callbacks.push_back(std::make_shared<RecordingCallback>());
        manager.Save(gated, callbacks.back());
        // Waits only after the first save: once the writer stands at the gate, saves 2 and 3 are
        // certain to arrive during a running task.
        if (coins == 1) {
            ASSERT_TRUE(gated->WaitForWriter());
        }
    }
    gated->Open();
    ASSERT_TRUE(PollUntilIdle(manager));

    // The first save wrote its snapshot; the two that came while it ran became one more save
    // with the newest data.
    EXPECT_EQ(WrittenCoins(), (std::vector<int32_t>{1, 3}));
    // Joining saves must not drop callbacks: two writes still answer three requests, each exactly
    // once.
    for (const auto& callback : callbacks) EXPECT_EQ(callback->successes, 1);
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).coins, 3);
}

TEST_F(SaveManagerInFlightTest, TwoSavesInOneFrameBothReachTheFile) {
    // The outfit purchase: one change and a save, a second change and a save at once.
    handler.data.outfits.push_back("Zora - Punk");
    manager.Save(gated);
    // The first snapshot holds the outfit with 0 coins, the second the outfit with -500. The file
    // must end with the second, so the later request may be neither dropped nor written first.
    handler.data.coins -= 500;
    manager.Save(gated);
    gated->Open();
    ASSERT_TRUE(PollUntilIdle(manager));

    const TestRecord onFile = DecodeRecord(ReadBytes(File()));
    EXPECT_EQ(onFile.outfits, std::vector<std::string>{"Zora - Punk"});
    EXPECT_EQ(onFile.coins, -500);
}

TEST_F(SaveManagerInFlightTest, AFieldEditedRightAfterASaveReachesTheFileWithTheNextSave) {
    handler.data.nickName = "Before";
    manager.Save(gated);
    // The worker has not written anything yet; it must not pick up this edit.
    handler.data.nickName = "After";
    ASSERT_TRUE(gated->WaitForWriter());
    gated->Open();
    ASSERT_TRUE(PollUntilIdle(manager));
    // The snapshot is taken inside Save on the calling thread, so the worker sees "Before" even
    // though it writes after the edit.
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).nickName, "Before");

    // The gate stays open once opened, so this save needs no second Open.
    manager.Save(gated);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).nickName, "After");
}

// A restore that arrives during a task is dropped, not queued: its callback gets neither success
// nor error, and the running save goes on untouched.
TEST_F(SaveManagerInFlightTest, RestoreDuringATaskIsIgnored) {
    SaveRecord(SampleRecord());
    handler.data.coins = 7;
    manager.Save(gated);
    ASSERT_TRUE(gated->WaitForWriter());

    engine::LogCapture capture;
    auto callback = std::make_shared<RecordingCallback>();
    manager.Restore(gated, callback);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Restore ignored"));
    gated->Open();
    ASSERT_TRUE(PollUntilIdle(manager));

    // The sum covers both outcomes: a call of either kind would make it non-zero.
    EXPECT_EQ(callback->successes + callback->errors, 0);
    EXPECT_EQ(handler.data.coins, 7);
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).coins, 7);
}

TEST_F(SaveManagerInFlightTest, ManagerDestroyedDuringATaskWaitsAndReportsNothing) {
    auto callback = std::make_shared<RecordingCallback>();
    {
        TestManager shortLived;
        TestHandler owner;
        shortLived.Register("Storage.Holder", owner);
        owner.data = SampleRecord();
        shortLived.Save(gated, callback);
        ASSERT_TRUE(gated->WaitForWriter());
        // Has to happen before the scope ends: the manager's destructor waits for its task, and a
        // writer still held at the gate would block it for good.
        gated->Open();
    }
    // The write is completed, yet its outcome is not reported, so a callback need not expect a
    // call once the manager is gone.
    EXPECT_EQ(callback->successes + callback->errors, 0);
    EXPECT_EQ(DecodeRecord(ReadBytes(File())), SampleRecord());
}

TEST_F(SaveManagerTest, FailedSaveIsReportedAndLeavesTheOldFile) {
    SaveRecord(SampleRecord());
    // A disk that cannot flush the temporary file makes the write fail before the rename.
    auto failing = std::make_shared<FileSaveStorage>(
        File(), FileSaveStorage::DurabilitySteps{
                    [](int, const std::filesystem::path& file) {
                        // The given text leads the exception's message and the system's wording
                        // for EIO follows, so the log check below compares just the beginning.
                        throw std::system_error(EIO, std::generic_category(), "Cannot flush " + file.string());
                    },
                    {}});
    // Stays in the handler after the failed save, which is how the later save can still bring it
    // to the file.
    handler.data.coins = 1;
    auto callback = std::make_shared<RecordingCallback>();
    engine::LogCapture capture;
    manager.Save(failing, callback);
    ASSERT_TRUE(PollUntilIdle(manager));

    EXPECT_EQ(callback->errors, 1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Save failed: Cannot flush "));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "the save file stays as it was"));
    EXPECT_EQ(DecodeRecord(ReadBytes(File())), SampleRecord());
    // The failed write's temporary file is gone with it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // With a working disk the next save goes through.
    manager.Save(storage);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).coins, 1);
}

TEST_F(SaveManagerTest, HandlerThatThrowsWhileSavingFailsOnlyThatSave) {
    // Save itself does not throw when a handler does; the exception reaches the caller through the
    // callback. No file may appear, because a record collected from only some of the handlers must
    // not be written.
    struct Throwing : TestHandler {
        void SaveState(TestRecord&) override { throw std::runtime_error("handler broke"); }
    } broken;
    manager.Register("Broken.Handler", broken);
    auto callback = std::make_shared<RecordingCallback>();
    manager.Save(storage, callback);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(callback->errors, 1);
    EXPECT_EQ(callback->lastMessage, "handler broke");
    EXPECT_FALSE(std::filesystem::exists(File()));
    manager.Unregister("Unknown");  // no such handler: nothing happens
    // The local handler dies before the fixture's manager, so it has to be removed here.
    // Unregister would collect its data through SaveState, which throws.
    manager.Detach("Broken.Handler", &broken);
}

TEST_F(SaveManagerTest, RegisterReplacesAndHandsOverTheCurrentRecordAtOnce) {
    SaveRecord(SampleRecord());
    TestHandler replacement;
    manager.Register("Storage.Holder", replacement);
    // Registration alone triggers the restore: the new handler receives the record the manager
    // holds from the last save, with no file read requested.
    EXPECT_EQ(replacement.restoreCalls, 1);
    EXPECT_EQ(replacement.data, SampleRecord());

    replacement.data.coins = 5;
    handler.data.coins = 6;  // no longer registered: not collected
    manager.Save(storage);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).coins, 5);
}

TEST_F(SaveManagerTest, UnregisterKeepsTheHandlersDataForTheNextSave) {
    handler.data = SampleRecord();
    // Unregister collects the handler's state into the manager's current record before letting it
    // go. Later saves write that copy, so the coins set to 1 afterwards do not reach the file.
    manager.Unregister("Storage.Holder");
    handler.data.coins = 1;  // after unregistering: not seen
    manager.Save(storage);
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(DecodeRecord(ReadBytes(File())), SampleRecord());
}

TEST_F(SaveManagerTest, CipherSettingsOfTheManagerAreUsed) {
    SaveCipherSettings other;
    other.seedOffsetB ^= 0x1234;
    manager.SetCipherSettings(other);
    SaveRecord(SampleRecord());
    // DecodeRecord uses the default settings, so its failure proves that the manager wrote with
    // the changed ones. The restore below succeeds because the same manager reads with them too.
    EXPECT_THROW(DecodeRecord(ReadBytes(File())), CryptoException);
    handler.data = TestRecord{};
    EXPECT_EQ(Restore()->successes, 1);
    EXPECT_EQ(handler.data, SampleRecord());
}

TEST_F(SaveManagerTest, FlushCompletesTheRunningAndThePendingSave) {
    handler.data.coins = 1;
    manager.Save(storage);
    handler.data.coins = 2;
    manager.Save(storage);
    // Replaces the polling loop: it returns once the running save and the one waiting behind it
    // are done. Stopping after the first would leave coins at 1 in the file.
    manager.Flush();
    EXPECT_FALSE(manager.IsBusy());
    EXPECT_EQ(DecodeRecord(ReadBytes(File())).coins, 2);
}

// Handler bases: registration by object and class name, and safe ends in every order.
TEST_F(SaveManagerTest, HandlerBaseRegistersUnderObjectAndClassName) {
    HolderComponent holder;
    EXPECT_EQ(holder.GetName(), "Storage.save_test::HolderComponent");
    // Put straight into the manager's record so that OnCreate has something to hand over: 8
    // arrives in the holder, and OnDestroy carries the changed 9 back.
    manager.CurrentState().coins = 8;
    holder.OnCreate(manager);
    EXPECT_EQ(holder.Manager(), &manager);
    EXPECT_EQ(holder.data.coins, 8);

    holder.data.coins = 9;
    holder.OnDestroy();
    EXPECT_EQ(holder.Manager(), nullptr);
    EXPECT_EQ(manager.CurrentState().coins, 9);
}

TEST(SaveStateHandlers, OutliveTheirManagerOrSkipTheirDestructionStep) {
    auto manager = std::make_unique<TestManager>();
    HolderComponent outliving;
    outliving.OnCreate(*manager);
    // Ends the manager first, so the handler must have lost its link to it before OnDestroy runs.
    manager.reset();
    outliving.OnDestroy();  // the manager is gone: nothing to unregister from
    EXPECT_EQ(outliving.Manager(), nullptr);

    TestManager lasting;
    engine::LogCapture capture;
    {
        // Leaves its scope without OnDestroy, so its destructor has to log the warning and take it
        // off the manager's list itself.
        HolderComponent forgotten;
        forgotten.OnCreate(lasting);
    }
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "destroyed while still registered"));
    lasting.UpdateState(nullptr);  // would call into the dead handler if it were still there
}

}  // namespace
