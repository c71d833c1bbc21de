#include "game/persistence/SaveSerialization.h"

namespace rampion {

nlohmann::json ParseSaveJson(std::span<const uint8_t> plaintext) {
    return nlohmann::json::from_cbor(plaintext.begin(), plaintext.end());
}

}  // namespace rampion
