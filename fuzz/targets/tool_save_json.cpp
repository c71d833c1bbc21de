// The JSON record `rampion-tool save encode` reads, read the way it reads it, then put through the
// save file as the tool writes it and the game reads it back.
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "SaveRoundTrip.h"
#include "shared/persistence/SaveDataLimits.h"
#include "shared/persistence/SaveFileCodec.h"

RR_FUZZ_TARGET(tool_save_json) {
    const std::string text = rr_fuzz::AsText({data, size});
    rampion::StorageData record;
    try {
        rampion::CheckJsonNesting(text);
        record = nlohmann::ordered_json::parse(text.begin(), text.end()).get<rampion::StorageData>();
    } catch (const rampion::InvalidOperationError&) {
        return 0;
    } catch (const rampion::JsonFieldError&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        // Not JSON, or a number beyond a double: the tool prints the library's message.
        return 0;
    }
    rampion::MemoryStream plain = rampion::SerializeRecord(record);
    int32_t seed = 99;
    const auto file = rampion::EncodeSaveFile(plain.Bytes(), rampion::kStorageDataVersion, {},
                                              [&seed] { return seed += 4242; });
    const auto read = rr_fuzz::ReadRecord(rampion::DecodeSaveFile(file).plaintext);
    FUZZ_CHECK(read != nullptr, "a save file written from a record does not read");
    FUZZ_CHECK(*read == record, "the record read from the written file differs");
    rr_fuzz::CheckRecordRoundTrip(record);
    return 0;
}
