// rampion-tool save decode FILE: prints the record a save file holds as one line of JSON,
//   {"SettingsData":{...},"GameData":{...}}, with the records' field names in field order. Text
//   that is not valid UTF-8 (the game stores a nickname as it was typed) is printed with U+FFFD
//   in place of each invalid sequence.
// rampion-tool save encode [--wait SECONDS] JSON-FILE FILE: writes a save file from JSON of that
//   shape; fields the JSON lacks take their defaults. FILE is replaced only once the JSON has been
//   read and the new file is complete. While it writes, the tool holds the lock of FILE's
//   directory, which a running game holds for its whole run; it waits up to --wait seconds
//   (default 5) for the lock and otherwise says who holds it.
// Either prints one line "error: ..." to stderr and exits with 1 when something is wrong (a
// missing file, a damaged save file, JSON that is not a record, nesting deeper than a record's).
// A file that was written but whose durability could not be confirmed gives one line
// "warning: ..." and exit code 0.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolCommand.h"
#include "shared/persistence/DataDirectoryLock.h"
#include "shared/persistence/FileSaveStorage.h"
#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveDataLimits.h"
#include "shared/persistence/SaveErrors.h"
#include "shared/persistence/SaveFileCodec.h"
#include "shared/persistence/SaveSerialization.h"
#include "shared/persistence/StorageData.h"

namespace {

// Neither a save file nor the JSON of its record comes near the save file bound; anything larger
// is refused before it is read.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!sizeError) rampion::CheckSaveFileSize(size, path);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    rampion::CheckSaveFileSize(bytes.size(), path);
    return bytes;
}

int Fail(const std::string& message) {
    std::cerr << "error: " << message << "\n";
    return 1;
}

int Decode(const std::string& path) {
    std::vector<uint8_t> file;
    try {
        file = ReadWholeFile(path);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    try {
        rampion::DecodedSaveFile decoded = rampion::DecodeSaveFile(file);
        rampion::MemoryStream plain(std::move(decoded.plaintext));
        const auto record = rampion::DeserializeRecord<rampion::StorageData>(plain);
        plain.Wipe();
        std::cout << nlohmann::ordered_json(*record).dump(-1, ' ', false,
                                                          nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        return Fail(path + " is not a readable save file: " + e.what());
    }
}

int Encode(const std::string& jsonPath, const std::string& savePath, double waitSeconds) {
    rampion::StorageData record;
    try {
        const std::vector<uint8_t> text = ReadWholeFile(jsonPath);
        rampion::CheckJsonNesting({reinterpret_cast<const char*>(text.data()), text.size()});
        record = nlohmann::ordered_json::parse(text.begin(), text.end()).get<rampion::StorageData>();
    } catch (const std::exception& e) {
        return Fail(jsonPath + ": " + e.what());
    }
    const std::filesystem::path target(savePath);
    std::string whyNot;
    const auto lock = rampion::DataDirectoryLock::Acquire(
        target.has_parent_path() ? target.parent_path() : std::filesystem::path("."), "rampion-tool save encode",
        std::chrono::milliseconds(static_cast<int64_t>(waitSeconds * 1000.0)), whyNot);
    if (!lock) return Fail(whyNot + "; " + savePath + " was not written");
    try {
        rampion::MemoryStream plain = rampion::SerializeRecord(record);
        rampion::MemoryStream file(rampion::EncodeSaveFile(plain.Bytes(), rampion::kStorageDataVersion));
        plain.Wipe();
        rampion::FileSaveStorage(savePath).Write(file);
        return 0;
    } catch (const rampion::SaveNotDurableError& e) {
        std::cerr << "warning: " << e.what() << "\n";
        return 0;
    } catch (const std::exception& e) {
        return Fail("cannot write " + savePath + ": " + e.what());
    }
}

struct SaveOptions {
    std::string decodeFile;
    std::string encodeJson;
    std::string encodeFile;
    double waitSeconds = 5.0;
};

RampionToolCommand saveCommand{"save", "Show or build the game's save file", [](CLI::App& sub) {
    auto options = std::make_shared<SaveOptions>();
    sub.require_subcommand(1);
    CLI::App* decode = sub.add_subcommand("decode", "Print the record a save file holds as JSON");
    decode->add_option("FILE", options->decodeFile, "The save file")->required();
    CLI::App* encode = sub.add_subcommand("encode", "Write a save file from a JSON record");
    encode->add_option("JSON-FILE", options->encodeJson, "The record as JSON")->required();
    encode->add_option("FILE", options->encodeFile, "The save file to write")->required();
    encode->add_option("--wait", options->waitSeconds,
                       "Seconds to wait for the lock of the file's directory (held by a running game)")
        ->check(CLI::Range(0.0, 3600.0));
    return [options, decode, encode]() -> int {
        if (decode->parsed()) return Decode(options->decodeFile);
        if (encode->parsed()) return Encode(options->encodeJson, options->encodeFile, options->waitSeconds);
        return Fail("save needs decode or encode");
    };
}};

}  // namespace
