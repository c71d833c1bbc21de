// rampion-tool save decode / encode, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/MemoryStream.h"
#include "game/persistence/SaveFileCodec.h"
#include "game/persistence/SaveSerialization.h"
#include "game/persistence/StorageData.h"
#include "support/RunCommand.h"

using testing_support::CommandResult;
using testing_support::RunBuiltProgram;

namespace {

namespace fs = std::filesystem;

// Every field away from its default, in the shape decode prints.
const std::string kProgressJson =
    R"({"SettingsData":{"Sound":false,"Music":true,"Voice":false,"Language":"English"},)"
    R"("GameData":{"PlayerName":"Zwacky","OutfitName":"Outfit 2","NickName":"Zoë \"Blitz\"",)"
    R"("LevelFinishedCount":4,"DiamondCount":1250,"PointCount":37,"ShowAds":false,)"
    R"("AvailableOutfits":["Tamarek - Outfit 1","Zwacky - Outfit 2","Haeberle - Outfit 1","Pinn - Outfit 1"],)"
    R"("InfoSequence":12}})";

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A failure is exactly one line on stderr, nothing on stdout, and a non-zero exit.
void ExpectOneLineError(const CommandResult& result, const std::string& expectedPart) {
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("error: ")) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(expectedPart), std::string::npos) << result.err;
}

class SaveToolTest : public testing::Test {
protected:
    SaveToolTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(RR_TEST_BINARY_DIR) / "test-data" / "save-tool" / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~SaveToolTest() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    CommandResult Decode(const std::string& file) { return RunBuiltProgram("tools/rampion-tool", {"save", "decode", file}); }
    CommandResult Encode(const std::string& json, const std::string& file) {
        return RunBuiltProgram("tools/rampion-tool", {"save", "encode", json, file});
    }

    fs::path dir_;
};

TEST_F(SaveToolTest, EncodeThenDecodeGivesTheSameRecord) {
    WriteText(Path("progress.json"), kProgressJson);
    const auto encoded = Encode(Path("progress.json"), Path("game.dat"));
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    EXPECT_FALSE(fs::exists(Path("game.tmp")));

    // The file is one the game reads: version "1.0", then the cipher envelope of the record.
    const auto file = ReadBytes(Path("game.dat"));
    ASSERT_GE(file.size(), 7u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 7),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, '1', '.', '0'}));
    rampion::MemoryStream plain(rampion::DecodeSaveFile(file).plaintext);
    EXPECT_EQ(nlohmann::ordered_json(*rampion::DeserializeRecord<rampion::StorageData>(plain)).dump(),
              kProgressJson);

    const auto decoded = Decode(Path("game.dat"));
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, kProgressJson + "\n");
}

TEST_F(SaveToolTest, DecodeReadsAFileWrittenByTheGameAndFillsMissingFields) {
    const auto record = nlohmann::ordered_json::parse(R"({"GameData":{"DiamondCount":40,"NickName":"Kai"}})")
                            .get<rampion::StorageData>();
    WriteBytes(Path("game.dat"), rampion::EncodeSaveFile(rampion::SerializeRecord(record).Bytes(), "1.0"));
    const auto decoded = Decode(Path("game.dat"));
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out,
              R"({"SettingsData":{"Sound":true,"Music":true,"Voice":true,"Language":"German"},)"
              R"("GameData":{"PlayerName":"Tamarek","OutfitName":"Outfit 1","NickName":"Kai",)"
              R"("LevelFinishedCount":0,"DiamondCount":40,"PointCount":0,"ShowAds":true,)"
              R"("AvailableOutfits":["Tamarek - Outfit 1","Haeberle - Outfit 1","Pinn - Outfit 1"],)"
              R"("InfoSequence":0}})"
              "\n");
}

TEST_F(SaveToolTest, DecodeOfAnUnreadableFileIsAClearError) {
    WriteText(Path("progress.json"), kProgressJson);
    ASSERT_EQ(Encode(Path("progress.json"), Path("good.dat")).exitCode, 0);
    const auto good = ReadBytes(Path("good.dat"));

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::vector<std::string> expected;  // one of these is in the message
    };
    const std::vector<Case> cases = {
        {"a flipped body byte", [](auto& f) { f[f.size() - 30] ^= 0x10; }, {"Invalid hash!", "Invalid padding"}},
        {"a flipped last byte", [](auto& f) { f.back() ^= 0x01; }, {"Invalid hash!", "Invalid padding"}},
        {"a version count of 0", [](auto& f) { f[0] = 0; }, {"Invalid version length 0"}},
        {"a negative version count", [](auto& f) { f[3] = 0x80; }, {"Invalid version length -"}},
        {"a cut-off body", [](auto& f) { f.resize(f.size() - 5); }, {"Cipher body"}},
        {"a cut-off header", [](auto& f) { f.resize(5); }, {"exceeds"}},
        {"an empty file", [](auto& f) { f.clear(); }, {"end of data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = good;
        c.damage(bytes);
        WriteBytes(Path("bad.dat"), bytes);
        const auto result = Decode(Path("bad.dat"));
        ExpectOneLineError(result, "bad.dat");
        bool named = false;
        for (const auto& part : c.expected) named = named || result.err.find(part) != std::string::npos;
        EXPECT_TRUE(named) << result.err;
    }
    ExpectOneLineError(Decode(Path("missing.dat")), "No such file");
}

TEST_F(SaveToolTest, EncodeOfBadJsonIsAClearErrorAndLeavesTheFileAlone) {
    WriteText(Path("progress.json"), kProgressJson);
    ASSERT_EQ(Encode(Path("progress.json"), Path("game.dat")).exitCode, 0);
    const auto before = ReadBytes(Path("game.dat"));

    struct Case {
        const char* what;
        const char* json;  // null: no JSON file at all
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"broken syntax", R"({"GameData":{"DiamondCount":)", "parse error"},
        {"a wrong type", R"({"GameData":{"DiamondCount":"many"}})", "GameData.DiamondCount: expected an integer"},
        {"a number too large", R"({"GameData":{"PointCount":4294967296}})", "does not fit a 32-bit integer"},
        {"not an object", R"(["Tamarek"])", "StorageData: expected an object"},
        {"a missing JSON file", nullptr, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Path("edit.json"));
        if (c.json) WriteText(Path("edit.json"), c.json);
        ExpectOneLineError(Encode(Path("edit.json"), Path("game.dat")), c.expected);
        EXPECT_EQ(ReadBytes(Path("game.dat")), before);
        EXPECT_FALSE(fs::exists(Path("game.tmp")));
    }
}

TEST_F(SaveToolTest, SaveNeedsOneOfItsCommands) {
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"save"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"save", "decode"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"save", "encode", Path("only-one.json")}).exitCode, 0);
}

}  // namespace
