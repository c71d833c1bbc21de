#include "shared/persistence/SaveSerialization.h"

#include "shared/persistence/SaveDataLimits.h"

namespace rampion {

nlohmann::json ParseSaveJson(std::span<const uint8_t> plaintext) {
    // The CBOR reader recurses once per level: a deep record would overflow the stack.
    CheckCborNesting(plaintext);
    return nlohmann::json::from_cbor(plaintext.begin(), plaintext.end());
}

}  // namespace rampion
