#pragma once
// The plaintext inside a save file: the state record as CBOR, self-describing by field name and
// type. The top-level map carries the record's class under "$class" next to the fields that the
// record's own nlohmann to_json writes, so a file of one record class is never read as another.
//
// A record plugs in with the usual nlohmann functions (to_json/from_json or the
// NLOHMANN_DEFINE_TYPE_* macros); its to_json must produce a JSON object. Its class name is
// `T::kSaveClassName` when the record declares one, otherwise the qualified C++ class name
// (for example "rampion::StorageData").
#include <algorithm>
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveErrors.h"
#include "shared/persistence/SaveInterfaces.h"

namespace rampion {

inline constexpr std::string_view kSaveClassKey = "$class";

template <typename T>
concept HasSaveClassName = requires {
    { T::kSaveClassName } -> std::convertible_to<std::string_view>;
};

template <typename T>
std::string SaveClassName() {
    if constexpr (HasSaveClassName<T>) {
        return std::string(T::kSaveClassName);
    } else {
        return save_detail::TypeName(typeid(T));
    }
}

// The JSON form before CBOR: the record's fields plus its class.
template <typename T>
nlohmann::json ToSaveJson(const T& record) {
    nlohmann::json j = record;
    if (!j.is_object()) {
        throw std::invalid_argument("Record " + SaveClassName<T>() +
                                    " does not serialize to an object");
    }
    j[std::string(kSaveClassKey)] = SaveClassName<T>();
    return j;
}

template <typename T>
MemoryStream SerializeRecord(const T& record) {
    std::vector<uint8_t> bytes;
    nlohmann::json::to_cbor(ToSaveJson(record), bytes);
    return MemoryStream(std::move(bytes));
}

// Parses the CBOR plaintext without checking the class (what a tool shows). Data nesting deeper
// than kMaxSaveNesting (SaveDataLimits.h) is refused with InvalidOperationError before parsing.
nlohmann::json ParseSaveJson(std::span<const uint8_t> plaintext);

template <typename T>
std::shared_ptr<T> DeserializeRecord(MemoryStream& input) {
    nlohmann::json j = ParseSaveJson(input.Bytes().subspan(
        std::min<size_t>(input.Position(), input.Length())));
    const std::string expected = SaveClassName<T>();
    const auto found = j.is_object() ? j.find(std::string(kSaveClassKey)) : j.end();
    if (found == j.end() || !found->is_string()) {
        throw ClassCastError("Stored data is not a record (no class), expected " + expected);
    }
    if (found->template get<std::string>() != expected) {
        throw ClassCastError("Cannot read a " + found->template get<std::string>() + " as a " +
                             expected);
    }
    j.erase(found);
    auto record = std::make_shared<T>();
    j.get_to(*record);
    return record;
}

// The first stage of the write chain: serializes the record into a new stream and hands it on
// (the stream's position is left at its end).
template <typename T>
class SerializationEncoder : public ISaveWriter<T> {
public:
    explicit SerializationEncoder(std::unique_ptr<ISaveWriter<MemoryStream>> next)
        : next_(std::move(next)) {}

    void Write(T& input) override {
        MemoryStream stream = Serialize(input);
        next_->Write(stream);
    }

    static MemoryStream Serialize(const T& input) {
        MemoryStream stream = SerializeRecord(input);
        stream.SetPosition(stream.Length());
        return stream;
    }

private:
    std::unique_ptr<ISaveWriter<MemoryStream>> next_;
};

// The last stage of the read chain: deserializes one record and checks its class.
template <typename T>
class SerializationDecoder : public ISaveReader<MemoryStream, std::shared_ptr<T>> {
public:
    std::shared_ptr<T> Read(MemoryStream& input) override { return DeserializeRecord<T>(input); }
};

// The save engine's historical spelling of the same stage.
template <typename T>
using SearializationDecoder = SerializationDecoder<T>;

}  // namespace rampion
