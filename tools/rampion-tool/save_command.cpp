// rampion-tool save decode FILE: prints the record a save file holds as one line of JSON,
//   {"SettingsData":{...},"GameData":{...}}, with the records' field names in field order.
// rampion-tool save encode JSON-FILE FILE: writes a save file from JSON of that shape; fields the
//   JSON lacks take their defaults. FILE is replaced only once the JSON has been read and the new
//   file is complete.
// Either prints one line "error: ..." to stderr and exits with 1 when something is wrong (a
// missing file, a damaged save file, JSON that is not a record).
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolCommand.h"
#include "game/persistence/FileSaveStorage.h"
#include "game/persistence/MemoryStream.h"
#include "game/persistence/SaveFileCodec.h"
#include "game/persistence/SaveSerialization.h"
#include "game/persistence/StorageData.h"
#include "game/persistence/StorageManager.h"

namespace {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path);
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
        std::cout << nlohmann::ordered_json(*record).dump() << "\n";
        return 0;
    } catch (const std::exception& e) {
        return Fail(path + " is not a readable save file: " + e.what());
    }
}

int Encode(const std::string& jsonPath, const std::string& savePath) {
    rampion::StorageData record;
    try {
        const std::vector<uint8_t> text = ReadWholeFile(jsonPath);
        record = nlohmann::ordered_json::parse(text.begin(), text.end()).get<rampion::StorageData>();
    } catch (const std::exception& e) {
        return Fail(jsonPath + ": " + e.what());
    }
    try {
        rampion::MemoryStream plain = rampion::SerializeRecord(record);
        rampion::MemoryStream file(rampion::EncodeSaveFile(plain.Bytes(), rampion::StorageManager::kVersion));
        plain.Wipe();
        rampion::FileSaveStorage(savePath).Write(file);
        return 0;
    } catch (const std::exception& e) {
        return Fail("cannot write " + savePath + ": " + e.what());
    }
}

struct SaveOptions {
    std::string decodeFile;
    std::string encodeJson;
    std::string encodeFile;
};

RampionToolCommand saveCommand{"save", "Show or build the game's save file", [](CLI::App& sub) {
    auto options = std::make_shared<SaveOptions>();
    sub.require_subcommand(1);
    CLI::App* decode = sub.add_subcommand("decode", "Print the record a save file holds as JSON");
    decode->add_option("FILE", options->decodeFile, "The save file")->required();
    CLI::App* encode = sub.add_subcommand("encode", "Write a save file from a JSON record");
    encode->add_option("JSON-FILE", options->encodeJson, "The record as JSON")->required();
    encode->add_option("FILE", options->encodeFile, "The save file to write")->required();
    return [options, decode, encode]() -> int {
        if (decode->parsed()) return Decode(options->decodeFile);
        if (encode->parsed()) return Encode(options->encodeJson, options->encodeFile);
        return Fail("save needs decode or encode");
    };
}};

}  // namespace
