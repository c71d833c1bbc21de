// rampion-tool save decode / encode, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "shared/persistence/DataDirectoryLock.h"
#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveDataLimits.h"
#include "shared/persistence/SaveFileCodec.h"
#include "shared/persistence/SaveSerialization.h"
#include "shared/persistence/StorageData.h"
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
    // A file that can't be opened gives an empty vector, not an error; tests that need content
    // check for it themselves.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the tool can read
    // the file straight away.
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

// Gives every test an empty directory named after it, so tests running in parallel don't touch
// each other's files. Encode and Decode run the real tool on files there.
class SaveToolTest : public testing::Test {
protected:
    SaveToolTest() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(RR_TEST_BINARY_DIR) / "test-data" / "save-tool" / info->name();
        // The constructor runs anew for each test. Clearing first removes what a run that was
        // killed before its destructor left behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~SaveToolTest() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    CommandResult Decode(const std::string& file) { return RunBuiltProgram("tools/rampion-tool", {"save", "decode", file}); }
    // The JSON source comes first and the save file to write second.
    CommandResult Encode(const std::string& json, const std::string& file) {
        return RunBuiltProgram("tools/rampion-tool", {"save", "encode", json, file});
    }

    fs::path dir_;
};

TEST_F(SaveToolTest, EncodeThenDecodeGivesTheSameRecord) {
    WriteText(Path("progress.json"), kProgressJson);
    const auto encoded = Encode(Path("progress.json"), Path("game.dat"));
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    // No game.tmp may stay beside the finished save file.
    EXPECT_FALSE(fs::exists(Path("game.tmp")));

    // The file is one the game reads: version "1.0", then the cipher envelope of the record.
    const auto file = ReadBytes(Path("game.dat"));
    // An ASSERT, because the next check reads up to begin() + 7 and a shorter file must stop the
    // test here.
    ASSERT_GE(file.size(), 7u);
    // Four bytes hold the length of the version text, 3 in little-endian order, and its three
    // characters follow.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 7),
              (std::vector<uint8_t>{0x03, 0x00, 0x00, 0x00, '1', '.', '0'}));
    // The file is read here through the shared library instead of the tool, so an encode and a
    // decode that agree only with each other would not pass.
    rampion::MemoryStream plain(rampion::DecodeSaveFile(file).plaintext);
    // ordered_json keeps the order in which fields are added, while plain json sorts its keys and
    // could not match the text.
    EXPECT_EQ(nlohmann::ordered_json(*rampion::DeserializeRecord<rampion::StorageData>(plain)).dump(),
              kProgressJson);

    const auto decoded = Decode(Path("game.dat"));
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, kProgressJson + "\n");
}

TEST_F(SaveToolTest, DecodeReadsAFileWrittenByTheGameAndFillsMissingFields) {
    // Just two fields are given; every other value in the expected output is a default of
    // StorageData.
    const auto record = nlohmann::ordered_json::parse(R"({"GameData":{"DiamondCount":40,"NickName":"Kai"}})")
                            .get<rampion::StorageData>();
    // Written with the library's functions, so decode is tested without help from the tool's own
    // encode.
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
    // Each change hits another part of the file. Byte 0 set to 0 turns the version length 3 into
    // 0; byte 3 set to 0x80 makes it 0x80000003, which is negative as a signed 32-bit number. Cut
    // to five bytes, the file still announces three version characters but has one. A flipped body
    // byte can show up as bad padding or as a wrong hash, so either message will do.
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
        // Each case starts from a new copy of the good file, so the damage doesn't add up.
        auto bytes = good;
        c.damage(bytes);
        WriteBytes(Path("bad.dat"), bytes);
        const auto result = Decode(Path("bad.dat"));
        // The message must name the file as well as the reason, which is checked separately below.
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
    // A good save file stands at the target, and its bytes are the measure for whether a failed
    // encode touched it.
    const auto before = ReadBytes(Path("game.dat"));

    struct Case {
        const char* what;
        const char* json;  // null: no JSON file at all
        const char* expected;
    };
    // 4294967296 is 2 to the 32nd, too large even for an unsigned 32-bit field. The wrong type is
    // reported with the path to the field.
    const std::vector<Case> cases = {
        {"broken syntax", R"({"GameData":{"DiamondCount":)", "parse error"},
        {"a wrong type", R"({"GameData":{"DiamondCount":"many"}})", "GameData.DiamondCount: expected an integer"},
        {"a number too large", R"({"GameData":{"PointCount":4294967296}})", "does not fit a 32-bit integer"},
        {"not an object", R"(["Tamarek"])", "StorageData: expected an object"},
        {"a missing JSON file", nullptr, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the case with no JSON file would find the one from the case before.
        // Removing a file that isn't there is not an error.
        fs::remove(Path("edit.json"));
        if (c.json) WriteText(Path("edit.json"), c.json);
        ExpectOneLineError(Encode(Path("edit.json"), Path("game.dat")), c.expected);
        // Compared after every case, so the case that first changed the file is the one that
        // fails.
        EXPECT_EQ(ReadBytes(Path("game.dat")), before);
        EXPECT_FALSE(fs::exists(Path("game.tmp")));
    }
}

// A validly sealed save file whose record field holds `depth` nested arrays, as one could craft
// with the game's own cipher.
std::vector<uint8_t> DeeplyNestedSaveFile(size_t depth) {
    // Plain json sorts its keys and "$class" comes before "GameData", so the empty array's single
    // byte 0x80 is the last one of the CBOR. The edits below rely on that; a key sorting after
    // "GameData" would break them.
    nlohmann::json shell = {{"$class", rampion::SaveClassName<rampion::StorageData>()},
                            {"GameData", nlohmann::json::array()}};
    std::vector<uint8_t> cbor = nlohmann::json::to_cbor(shell);
    cbor.pop_back();                             // the empty array ...
    // 0x81 opens an array of one element and 0x80 is an empty array. For a depth of 3 the end
    // becomes 81 81 80, which is [[[]]]. depth must be at least 1, as depth - 1 would wrap at 0.
    cbor.insert(cbor.end(), depth - 1, uint8_t{0x81});  // ... becomes arrays of one array
    cbor.push_back(0x80);
    return rampion::EncodeSaveFile(cbor, "1.0");
}

TEST_F(SaveToolTest, DeepOrHugeInputIsAClearErrorNotACrash) {
    // The bytes are put together by hand, so the test itself never has to build or free a million
    // nested values.
    WriteBytes(Path("deep.dat"), DeeplyNestedSaveFile(1'000'000));
    ExpectOneLineError(Decode(Path("deep.dat")), "nests deeper than 64 levels");
    // One byte above the limit, the smallest size that must be refused.
    WriteBytes(Path("huge.dat"), std::vector<uint8_t>(rampion::kMaxSaveFileBytes + 1, 0x03));
    ExpectOneLineError(Decode(Path("huge.dat")), "a save file can have");

    WriteText(Path("progress.json"), kProgressJson);
    ASSERT_EQ(Encode(Path("progress.json"), Path("game.dat")).exitCode, 0);
    const auto before = ReadBytes(Path("game.dat"));
    // Deep, yet within the size a save file's JSON may have.
    const std::string deep(400'000, '[');
    // Three ways to the same depth: a closed array as the whole document, one that is never closed
    // inside a known field, and one under a name the record doesn't have. All must report the
    // nesting, not the syntax or the field.
    const std::vector<std::string> inputs = {
        deep + std::string(400'000, ']'),
        R"({"GameData":{"AvailableOutfits":)" + deep,
        R"({"GameData":{"NotAField":)" + deep + std::string(400'000, ']') + "}}",
    };
    for (const std::string& json : inputs) {
        WriteText(Path("deep.json"), json);
        ExpectOneLineError(Encode(Path("deep.json"), Path("game.dat")), "nests deeper than 64 levels");
        EXPECT_EQ(ReadBytes(Path("game.dat")), before);
    }
    // The name alone is as long as the limit, so with the JSON around it the file is over it.
    WriteText(Path("huge.json"), "{\"GameData\":{\"NickName\":\"" + std::string(rampion::kMaxSaveFileBytes, 'x') + "\"}}");
    ExpectOneLineError(Encode(Path("huge.json"), Path("game.dat")), "a save file can have");
}

// The game stores and loads a nickname as it was typed, valid UTF-8 or not; the tool shows it.
TEST_F(SaveToolTest, DecodeShowsInvalidUtf8WithReplacementCharacters) {
    rampion::StorageData record;
    // C3 opens a two-byte sequence, but "(" can't continue it, and FF never occurs in UTF-8. The
    // character after each escape must not be a hex digit, or the compiler would read it as part
    // of the escape.
    record.GameData->NickName = "K\xC3(i\xFF";
    WriteBytes(Path("game.dat"), rampion::EncodeSaveFile(rampion::SerializeRecord(record).Bytes(), "1.0"));
    rampion::MemoryStream plain(rampion::DecodeSaveFile(ReadBytes(Path("game.dat"))).plaintext);
    // Makes sure the stored bytes are unchanged, so any replacement seen below comes from the
    // tool's output.
    ASSERT_EQ(rampion::DeserializeRecord<rampion::StorageData>(plain)->GameData->NickName, "K\xC3(i\xFF");

    const auto decoded = Decode(Path("game.dat"));
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    // EF BF BD is U+FFFD in UTF-8. Each bad byte becomes one such character, while the "(" and "i"
    // between them stay.
    EXPECT_NE(decoded.out.find("\"NickName\":\"K\xEF\xBF\xBD(i\xEF\xBF\xBD\""), std::string::npos) << decoded.out;
}

// A running game holds its data directory's lock: the tool does not write under it.
TEST_F(SaveToolTest, EncodeIntoADirectoryInUseSaysWhoHoldsItAndWritesNothing) {
    WriteText(Path("progress.json"), kProgressJson);
    ASSERT_EQ(Encode(Path("progress.json"), Path("game.dat")).exitCode, 0);
    const auto before = ReadBytes(Path("game.dat"));
    std::string whyNot;
    // The test process takes the lock itself under the game's name, so no game has to run. A wait
    // of 0 makes it fail at once if the lock is taken.
    auto lock = rampion::DataDirectoryLock::Acquire(dir_, "rampion-run", std::chrono::milliseconds(0), whyNot);
    ASSERT_NE(lock, nullptr) << whyNot;

    WriteText(Path("edit.json"), R"({"GameData":{"DiamondCount":5}})");
    // With --wait 0 the tool gives up immediately, which keeps the test quick.
    const auto refused = RunBuiltProgram("tools/rampion-tool", {"save", "encode", "--wait", "0", Path("edit.json"), Path("game.dat")});
    // The holder is this test process, so its own process id must appear in the message.
    ExpectOneLineError(refused, "is in use by rampion-run (process " + std::to_string(::getpid()) + ")");
    EXPECT_EQ(ReadBytes(Path("game.dat")), before);

    // With the lock gone the same input is written, which shows that the lock was the reason for
    // the refusal. DiamondCount is now 5 instead of 1250, so the bytes must differ.
    lock.reset();
    ASSERT_EQ(Encode(Path("edit.json"), Path("game.dat")).exitCode, 0);
    EXPECT_NE(ReadBytes(Path("game.dat")), before);
}

TEST_F(SaveToolTest, SecondGameOnTheSameDataDirectoryQuitsAndSaysWhy) {
    std::string whyNot;
    // Held until the test ends, so the game started below meets a directory in use for its whole
    // run.
    auto lock = rampion::DataDirectoryLock::Acquire(dir_, "rampion-run", std::chrono::milliseconds(0), whyNot);
    ASSERT_NE(lock, nullptr) << whyNot;
    const auto second = RunBuiltProgram("src/rampion-run", {"--headless", "--frames", "1", "--data-dir", dir_.string()});
    EXPECT_NE(second.exitCode, 0);
    const std::string reason = "The data directory " + dir_.string() + " is in use by rampion-run";
    EXPECT_NE(second.err.find("rampion-run: " + reason), std::string::npos) << second.err;
    // The refused game still writes its reason to the log in the shared directory, so it can be
    // found there as well as on stderr.
    std::ifstream logFile(dir_ / "rampion-run.log");
    const std::string log{std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>()};
    EXPECT_NE(log.find(reason), std::string::npos) << log;
    // The directory began empty, so a game.dat here could only come from the game that was
    // refused.
    EXPECT_FALSE(fs::exists(dir_ / "game.dat"));
}

// Covers no command at all, decode without its file, and encode with one of its two paths. Only
// failure is asked for, not the one-line form of the other errors.
TEST_F(SaveToolTest, SaveNeedsOneOfItsCommands) {
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"save"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"save", "decode"}).exitCode, 0);
    EXPECT_NE(RunBuiltProgram("tools/rampion-tool", {"save", "encode", Path("only-one.json")}).exitCode, 0);
}

}  // namespace
