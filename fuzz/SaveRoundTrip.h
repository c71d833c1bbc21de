#pragma once
// The errors a damaged save file may end in, and what a record read from one must satisfy.
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveErrors.h"
#include "shared/persistence/SaveSerialization.h"
#include "shared/persistence/StorageData.h"

namespace rr_fuzz {

// Reads a record from plaintext as a restore does; null when the restore would fail with one of
// the errors it reports as a damaged file. Any other exception escapes and is a fault.
inline std::shared_ptr<rampion::StorageData> ReadRecord(std::span<const uint8_t> plaintext) {
    rampion::MemoryStream stream = rampion::MemoryStream::FromBytes(plaintext);
    try {
        return rampion::DeserializeRecord<rampion::StorageData>(stream);
    } catch (const rampion::InvalidOperationError&) {
    } catch (const rampion::ClassCastError&) {
    } catch (const rampion::JsonFieldError&) {
    } catch (const nlohmann::json::exception&) {
        // CBOR that is cut off, malformed or announces more than it holds: the save engine reports
        // every exception of a restore as a damaged file, and the library's own are of that kind.
    }
    return nullptr;
}

// A record read from a file is written and read again to the same record.
inline void CheckRecordRoundTrip(const rampion::StorageData& record) {
    FUZZ_CHECK(record.SettingsData != nullptr && record.GameData != nullptr, "a record read with a part missing");
    rampion::MemoryStream written = rampion::SerializeRecord(record);
    std::shared_ptr<rampion::StorageData> again;
    try {
        again = rampion::DeserializeRecord<rampion::StorageData>(written);
    } catch (const std::exception& error) {
        Fail(__FILE__, __LINE__, std::string("a written record does not read: ") + error.what());
    }
    FUZZ_CHECK(*again == record, "written and read back, the record differs: " +
                                     nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace rr_fuzz
