#pragma once
// A small state record, its manager and handler, and helpers shared by the save engine tests.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/SaveGameManager.h"
#include "shared/persistence/FileSaveStorage.h"
#include "shared/persistence/SaveFileCodec.h"
#include "shared/persistence/SaveSerialization.h"

namespace save_test {

struct TestRecord {
    static constexpr std::string_view kSaveClassName = "TestRecord";

    int32_t coins = 0;
    std::string nickName = "Runner";
    std::vector<std::string> outfits;
    bool sound = true;
    double volume = 0.5;

    bool operator==(const TestRecord&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TestRecord, coins, nickName, outfits, sound, volume)

inline void PrintTo(const TestRecord& record, std::ostream* os) { *os << nlohmann::json(record).dump(); }

// Another class with fields of the same names, to show the class is checked.
struct OtherRecord {
    static constexpr std::string_view kSaveClassName = "OtherRecord";
    int32_t coins = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(OtherRecord, coins)

inline TestRecord SampleRecord() {
    TestRecord r;
    r.coins = 1234;
    r.nickName = "Kai";
    r.outfits = {"Tamarek - Default", "Tamarek - Gold", "Zora - Punk"};
    r.sound = false;
    r.volume = 0.25;
    return r;
}

class TestManager : public rampion::SaveGameManager<TestManager, TestRecord> {
public:
    explicit TestManager(std::string version = "1.0") : version_(std::move(version)) {}

protected:
    std::string Version() const override { return version_; }
    StatePtr CreateNewState() override { return std::make_shared<TestRecord>(); }

private:
    std::string version_;
};

// Owns the whole record: copies it in and out, as the game's holder does with its parts.
class TestHandler : public rampion::ISaveStateHandler<TestRecord> {
public:
    void SaveState(TestRecord& state) override {
        ++saveCalls;
        state = data;
    }
    void RestoreState(TestRecord& state) override {
        ++restoreCalls;
        data = state;
    }

    TestRecord data;
    int saveCalls = 0;
    int restoreCalls = 0;
};

class RecordingCallback : public rampion::ISaveCallback {
public:
    void HandleSuccess() override { ++successes; }
    void HandleError(const std::string& message, std::exception_ptr error) override {
        ++errors;
        lastMessage = message;
        lastError = std::move(error);
    }

    int successes = 0;
    int errors = 0;
    std::string lastMessage;
    std::exception_ptr lastError;
};

// A fresh directory below the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rr-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a save file holds, decoded without the engine.
inline TestRecord DecodeRecord(const std::vector<uint8_t>& fileBytes) {
    auto decoded = rampion::DecodeSaveFile(fileBytes);
    rampion::MemoryStream plain(std::move(decoded.plaintext));
    return *rampion::DeserializeRecord<TestRecord>(plain);
}

// CBOR of a record of class `className` whose `field` holds arrays inside arrays, `depth` levels
// deep in all (the record's own map counts as one). The record is built by the JSON library with
// an empty array as its last field, whose byte is then replaced by the nested arrays.
inline std::vector<uint8_t> DeepRecordCbor(const std::string& className, const std::string& field, size_t depth) {
    nlohmann::json shell = {{"$class", className}, {field, nlohmann::json::array()}};
    std::vector<uint8_t> bytes = nlohmann::json::to_cbor(shell);
    if (bytes.back() != 0x80 || depth < 2) throw std::logic_error("unexpected record shape");
    bytes.pop_back();
    bytes.insert(bytes.end(), depth - 2, uint8_t{0x81});  // an array of one item
    bytes.push_back(0x80);                                // the innermost, empty array
    return bytes;
}

// Runs frames (polls) until the manager has nothing left to do. The bound only keeps a broken
// engine from hanging the run; it is far above what a save needs.
template <typename Manager>
bool PollUntilIdle(Manager& manager) {
    for (int frame = 0; frame < 200000; ++frame) {
        manager.Update();
        if (!manager.IsBusy()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

// A storage whose writes wait until the test opens the gate, and that keeps every write.
class GatedStorage : public rampion::ISaveStorage {
public:
    explicit GatedStorage(std::filesystem::path file) : file_(std::move(file)) {}

    void Write(rampion::MemoryStream& data) override {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        --waiting_;
        const auto bytes = data.Bytes().subspan(data.Position());
        writes_.emplace_back(bytes.begin(), bytes.end());
        lock.unlock();
        file_.Write(data);
    }
    rampion::MemoryStream Read() override { return file_.Read(); }
    bool Exists() override { return file_.Exists(); }
    void Remove() override { file_.Remove(); }

    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until a worker is held at the gate (bounded, so a broken engine fails, not hangs).
    bool WaitForWriter() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return waiting_ > 0; });
    }
    std::vector<std::vector<uint8_t>> Writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    rampion::FileSaveStorage file_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
    std::vector<std::vector<uint8_t>> writes_;
};

}  // namespace save_test
