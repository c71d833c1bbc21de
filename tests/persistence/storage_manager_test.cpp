// The game's save file end to end: the holder and the manager in a running engine, driven by the
// bus as the game drives them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SaveTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/PersistenceEvents.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "shared/persistence/DataDirectoryLock.h"
#include "shared/persistence/SaveFileCodec.h"
#include "shared/persistence/SaveSerialization.h"

using namespace rampion;
using save_test::ReadBytes;
using save_test::RecordingCallback;
using save_test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// Every field away from its default; the outfits out of alphabetical order.
StorageData Progress() {
    StorageData data;
    data.SettingsData->Sound = false;
    data.SettingsData->Music = true;
    data.SettingsData->Voice = false;
    data.SettingsData->Language = "English";
    GameData& game = *data.GameData;
    game.PlayerName = "Zwacky";
    game.OutfitName = "Outfit 2";
    game.NickName = "Kai";
    game.LevelFinishedCount = 4;
    game.DiamondCount = 1250;
    game.PointCount = 37;
    game.ShowAds = false;
    game.AvailableOutfits = {"Tamarek - Outfit 1", "Zwacky - Outfit 2", "Haeberle - Outfit 1", "Pinn - Outfit 1",
                             "Ansgar - Outfit 3"};
    game.InfoSequence = 12;
    return data;
}

void ExpectSameRecords(const StorageData& actual, const StorageData& expected) {
    const SettingsData& s = *actual.SettingsData;
    const SettingsData& es = *expected.SettingsData;
    EXPECT_EQ(s.Sound, es.Sound);
    EXPECT_EQ(s.Music, es.Music);
    EXPECT_EQ(s.Voice, es.Voice);
    EXPECT_EQ(s.Language, es.Language);
    const GameData& g = *actual.GameData;
    const GameData& eg = *expected.GameData;
    EXPECT_EQ(g.PlayerName, eg.PlayerName);
    EXPECT_EQ(g.OutfitName, eg.OutfitName);
    EXPECT_EQ(g.NickName, eg.NickName);
    EXPECT_EQ(g.LevelFinishedCount, eg.LevelFinishedCount);
    EXPECT_EQ(g.DiamondCount, eg.DiamondCount);
    EXPECT_EQ(g.PointCount, eg.PointCount);
    EXPECT_EQ(g.ShowAds, eg.ShowAds);
    EXPECT_EQ(g.AvailableOutfits, eg.AvailableOutfits);
    EXPECT_EQ(g.InfoSequence, eg.InfoSequence);
}

// What the save file holds, read without the game.
StorageData OnFile(const fs::path& file) {
    DecodedSaveFile decoded = DecodeSaveFile(ReadBytes(file));
    MemoryStream plain(std::move(decoded.plaintext));
    return *DeserializeRecord<StorageData>(plain);
}

void WriteSaveFile(const fs::path& file, const StorageData& data) {
    WriteBytes(file, EncodeSaveFile(SerializeRecord(data).Bytes(), "1.0"));
}

// One run of the game per Boot()/Shutdown(): a fresh engine whose menu scene holds the holder, as
// the boot scene would. Each test has its own data directory below the build directory.
class StorageTest : public testing::Test {
protected:
    StorageTest() {
        engine::log::SetConsoleEnabled(false);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dataDir_ = fs::path(RR_TEST_BINARY_DIR) / "test-data" / "storage" /
                   (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        engine::Platform::SetDataDirectory(dataDir_.string());
    }
    ~StorageTest() override {
        Shutdown();
        fs::remove_all(dataDir_);
    }

    fs::path SaveFile() const { return dataDir_ / "game.dat"; }

    // Starts the engine with the holder in a scene; no frame has run yet.
    void Boot() {
        Shutdown();
        StorageManager::ResetForTests();
        StorageController::ResetForTests();
        engine::EngineConfig config;
        config.fixedDeltaTime = 1.0f / 60.0f;
        config.seed = 7u;
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->CreateScene("Boot");
        engine::GameObject::Create("Storage")->AddComponent<StorageController>();
    }

    // Boots and runs frames until the first restore has been reported.
    void BootAndRestore() {
        Boot();
        ASSERT_TRUE(RunUntil([this] { return Manager().FirstRestoreDone(); }));
    }

    void Shutdown() {
        engine_.reset();
        StorageManager::ResetForTests();
        StorageController::ResetForTests();
    }

    // Runs frames until `done` holds. The worker runs on real time while frames have a fixed step,
    // so each frame yields a moment; the bound only keeps a broken save from hanging the run.
    bool RunUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 20000; ++frame) {
            if (done()) return true;
            engine_->Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    bool RunUntilIdle() {
        return RunUntil([this] { return !Manager().IsBusy(); });
    }

    void SaveAndWait() {
        NotificationCenter::Publish(SaveDataEvent{});
        ASSERT_TRUE(RunUntilIdle());
    }

    StorageManager& Manager() { return *StorageManager::Instance(); }
    StorageController& Holder() { return *StorageController::Instance(); }
    // The holder's live records (shared, not copied).
    StorageData Live() {
        StorageData live;
        Holder().SaveState(live);
        return live;
    }

    std::unique_ptr<engine::Engine> engine_;
    fs::path dataDir_;
};


TEST_F(StorageTest, FirstStartWithoutAFileKeepsTheDefaultsAndReportsSuccess) {
    Boot();
    EXPECT_FALSE(Manager().FirstRestoreDone());
    engine::LogCapture log;
    ASSERT_TRUE(RunUntil([this] { return Manager().FirstRestoreDone(); }));
    ExpectSameRecords(Live(), StorageData{});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_FALSE(fs::exists(SaveFile()));

    auto callback = std::make_shared<RecordingCallback>();
    Manager().Restore(callback);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(callback->successes, 1);
    EXPECT_EQ(callback->errors, 0);
    ExpectSameRecords(Live(), StorageData{});
}

TEST_F(StorageTest, HolderAndManagerShareTheLiveRecords) {
    Boot();
    // Registered on waking: the manager's record and the holder's are the same objects at once.
    EXPECT_EQ(&Holder().GameData(), Manager().CurrentState().GameData.get());
    EXPECT_EQ(&Holder().SettingsData(), Manager().CurrentState().SettingsData.get());
    ASSERT_TRUE(RunUntil([this] { return Manager().FirstRestoreDone(); }));
    EXPECT_EQ(&Holder().GameData(), Manager().CurrentState().GameData.get());
    EXPECT_EQ(Manager().SaveStorage()->Filename(), SaveFile());
}

TEST_F(StorageTest, SaveThenRestoreInTheNextRunGivesEqualRecords) {
    BootAndRestore();
    const StorageData progress = Progress();
    Holder().SettingsData() = *progress.SettingsData;
    Holder().GameData() = *progress.GameData;
    SaveAndWait();

    const auto file = ReadBytes(SaveFile());
    ASSERT_GE(file.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 7),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, '1', '.', '0'}));

    BootAndRestore();
    ExpectSameRecords(Live(), progress);
    ExpectSameRecords(Manager().CurrentState(), progress);
}

// What the boot scene does: wait for the first restore, then build what reads the settings once.
class MenuStub : public engine::ComponentOf<MenuStub> {
public:
    void Start() override { language = StorageController::Instance()->SettingsData().Language; }
    std::string language;
};

class BootStub : public engine::ComponentOf<BootStub> {
public:
    void Start() override { StartRoutine(WaitThenLoadMenu()); }
    engine::Routine WaitThenLoadMenu() {
        co_await engine::WaitUntil([] { return StorageManager::Instance()->FirstRestoreDone(); });
        menu = engine::GameObject::Create("Menue")->AddComponent<MenuStub>();
    }
    MenuStub* menu = nullptr;
};

TEST_F(StorageTest, WaitingForTheFirstRestoreShowsTheLoadedSettings) {
    WriteSaveFile(SaveFile(), Progress());
    Boot();
    auto* boot = engine::GameObject::Create("Boot")->AddComponent<BootStub>();
    ASSERT_TRUE(RunUntil([&] { return boot->menu != nullptr && boot->menu->started(); }));
    EXPECT_EQ(boot->menu->language, "English");
}

// A save asked for before the file has been read would write the defaults over the player's
// progress; it waits for the restore and then writes what was loaded.
TEST_F(StorageTest, SaveBeforeTheFirstRestoreDoesNotOverwriteTheFile) {
    WriteSaveFile(SaveFile(), Progress());
    Boot();
    NotificationCenter::Publish(SaveDataEvent{});
    ASSERT_TRUE(RunUntil([this] { return Manager().FirstRestoreDone(); }));
    ASSERT_TRUE(RunUntilIdle());
    ExpectSameRecords(Live(), Progress());
    ExpectSameRecords(OnFile(SaveFile()), Progress());
}

TEST_F(StorageTest, DamagedFileGivesTheDefaultsAndTheNextSaveReplacesIt) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const std::vector<Damage> damages = {
        {"a flipped body byte", [](auto& f) { f[f.size() - 30] ^= 0x10; }},
        {"a flipped seed byte", [](auto& f) { f[8] ^= 0x01; }},
        {"a version count of 0", [](auto& f) { f[0] = 0; }},
        {"a negative version count", [](auto& f) { f[3] = 0x80; }},
        {"a cut-off body", [](auto& f) { f.resize(f.size() - 7); }},
        {"only a header", [](auto& f) { f.resize(9); }},
        {"an empty file", [](auto& f) { f.clear(); }},
        {"text", [](auto& f) { f.assign({'{', '}', '\n'}); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        WriteSaveFile(SaveFile(), Progress());
        auto bytes = ReadBytes(SaveFile());
        damage.apply(bytes);
        WriteBytes(SaveFile(), bytes);

        engine::LogCapture log;
        BootAndRestore();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Restore failed: "));
        ExpectSameRecords(Live(), StorageData{});

        Holder().GameData().NickName = "Fresh";
        SaveAndWait();
        StorageData expected;
        expected.GameData->NickName = "Fresh";
        ExpectSameRecords(OnFile(SaveFile()), expected);
    }
}

// A file the restore could not read holds the player's progress: the game goes on with the
// defaults, but the save that follows keeps that file aside before replacing it. A missing file
// is a first start, not a rejected file.
TEST_F(StorageTest, UnreadableFileIsKeptAsideBeforeTheNextSaveReplacesIt) {
    const fs::path kept = dataDir_ / "game.dat.unreadable";
    struct Case {
        const char* what;
        std::vector<uint8_t> file;  // empty: no file
    };
    auto good = EncodeSaveFile(SerializeRecord(Progress()).Bytes(), "1.0");
    auto tampered = good;
    tampered[tampered.size() - 20] ^= 0x08;
    const std::vector<Case> cases = {
        {"a record nested a million levels deep (sealed validly)",
         EncodeSaveFile(save_test::DeepRecordCbor(SaveClassName<StorageData>(), "GameData", 1'000'000), "1.0")},
        {"a tampered file", tampered},
        {"no file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kept);
        fs::remove(SaveFile());
        if (!c.file.empty()) WriteBytes(SaveFile(), c.file);

        engine::LogCapture log;
        BootAndRestore();
        ExpectSameRecords(Live(), StorageData{});
        Holder().GameData().NickName = "Fresh";
        SaveAndWait();
        StorageData expected;
        expected.GameData->NickName = "Fresh";
        ExpectSameRecords(OnFile(SaveFile()), expected);
        if (c.file.empty()) {
            EXPECT_FALSE(fs::exists(kept));
        } else {
            EXPECT_EQ(ReadBytes(kept), c.file);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                     "The save file that could not be read is kept as " + kept.string()));
        }
    }
}

// Only a game that holds its data directory's lock clears away what interrupted saves left: in
// a directory shared without the lock, such a file may be another writer's save in progress.
TEST_F(StorageTest, LeftoversOfInterruptedSavesAreRemovedAtStartUnderTheLock) {
    WriteSaveFile(SaveFile(), Progress());
    const std::vector<fs::path> leftovers = {dataDir_ / "game.tmp.x7Kq2P", dataDir_ / "game.tmp"};
    for (const auto& leftover : leftovers) WriteBytes(leftover, {1, 2, 3});
    BootAndRestore();
    for (const auto& leftover : leftovers) EXPECT_TRUE(fs::exists(leftover)) << leftover;

    std::string whyNot;
    const auto lock = DataDirectoryLock::Acquire(dataDir_, "rampion-run", std::chrono::milliseconds(0), whyNot);
    ASSERT_NE(lock, nullptr) << whyNot;
    BootAndRestore();
    for (const auto& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    ExpectSameRecords(Live(), Progress());
}

// The outfit purchase: the outfit and a save, then at once the lowered balance and a second save,
// all in one frame while the first save is still running.
TEST_F(StorageTest, TwoSavesInOneFrameBothReachTheFile) {
    WriteSaveFile(SaveFile(), Progress());
    BootAndRestore();
    GameData& game = Holder().GameData();
    game.AvailableOutfits.push_back("Pinn - Outfit 4");
    game.PlayerName = "Pinn";
    game.OutfitName = "Outfit 4";
    NotificationCenter::Publish(SaveDataEvent{});
    ASSERT_TRUE(Manager().IsBusy());
    game.DiamondCount -= 800;
    NotificationCenter::Publish(SaveDataEvent{});
    ASSERT_TRUE(RunUntilIdle());

    const StorageData onFile = OnFile(SaveFile());
    EXPECT_EQ(onFile.GameData->DiamondCount, Progress().GameData->DiamondCount - 800);
    EXPECT_EQ(onFile.GameData->AvailableOutfits.back(), "Pinn - Outfit 4");
    EXPECT_EQ(onFile.GameData->AvailableOutfits.size(), Progress().GameData->AvailableOutfits.size() + 1);
    EXPECT_EQ(onFile.GameData->OutfitName, "Outfit 4");
}

TEST_F(StorageTest, AFieldEditedRightAfterASaveReachesTheFileWithTheNextSave) {
    BootAndRestore();
    Holder().GameData().NickName = "Before";
    NotificationCenter::Publish(SaveDataEvent{});
    Holder().GameData().NickName = "After";
    ASSERT_TRUE(RunUntilIdle());
    // The running save wrote the state of its request, not a half-changed one.
    EXPECT_EQ(OnFile(SaveFile()).GameData->NickName, "Before");

    SaveAndWait();
    EXPECT_EQ(OnFile(SaveFile()).GameData->NickName, "After");
}

TEST_F(StorageTest, HolderAndManagerOutliveSceneLoads) {
    BootAndRestore();
    StorageController* holder = &Holder();
    StorageManager* manager = &Manager();
    GameData* records = &holder->GameData();
    records->LevelFinishedCount = 1;  // not saved yet
    engine_->RegisterScene("Wildwest", [](engine::Scene&) { engine::GameObject::Create("Track"); });
    ASSERT_TRUE(engine_->LoadScene("Wildwest"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(StorageController::Instance(), holder);
    EXPECT_EQ(StorageManager::Instance(), manager);
    EXPECT_EQ(&Holder().GameData(), records);
    EXPECT_EQ(Holder().GameData().LevelFinishedCount, 1);
    SaveAndWait();
    EXPECT_EQ(OnFile(SaveFile()).GameData->LevelFinishedCount, 1);
}

// A scene loaded later that brings its own holder and manager does not replace the ones in use,
// and the file is not read again over changes not yet saved.
TEST_F(StorageTest, HolderAndManagerOfALaterSceneStayUnused) {
    BootAndRestore();
    // Looked up by name: asking for the instance would register it, which must happen without.
    auto* holder = engine_->Find("Storage")->GetComponent<StorageController>();
    StorageManager* manager = &Manager();
    holder->GameData().DiamondCount = 77;  // not saved yet
    engine_->RegisterScene("Menue", [](engine::Scene&) {
        engine::GameObject::Create("Storage")->AddComponent<StorageController>();
        engine::GameObject::Create("Save")->AddComponent<StorageManager>();
    });
    ASSERT_TRUE(engine_->LoadScene("Menue"));
    ASSERT_TRUE(RunUntilIdle());
    for (int frame = 0; frame < 5; ++frame) engine_->Frame();
    EXPECT_EQ(StorageController::Instance(), holder);
    EXPECT_EQ(StorageManager::Instance(), manager);
    EXPECT_EQ(Holder().GameData().DiamondCount, 77);
    EXPECT_EQ(NotificationCenter::ListenerCount<SaveDataEvent>(), 1u);
}

// Quitting right after a save request still writes it, the waiting second save included.
TEST_F(StorageTest, ShutdownCompletesTheSavesAskedFor) {
    BootAndRestore();
    Holder().GameData().DiamondCount = 10;
    NotificationCenter::Publish(SaveDataEvent{});
    Holder().GameData().DiamondCount = 20;
    NotificationCenter::Publish(SaveDataEvent{});
    Shutdown();
    EXPECT_EQ(OnFile(SaveFile()).GameData->DiamondCount, 20);
    EXPECT_EQ(NotificationCenter::ListenerCount<SaveDataEvent>(), 0u);
    EXPECT_EQ(NotificationCenter::ListenerCount<RestoreDataEvent>(), 0u);
}

}  // namespace
