#pragma once
// One runner of a match assignment. The field names are the keys of the lobby's match message.
// The same entry is shared by the assignment, the finishing order and the finished screen; the
// runner spawner may change type and outfit when it falls back to a default template.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "shared/foundation/JsonFieldError.h"

namespace rampion {

struct PlayerProperties {
    // The character: the server's name as received; replaced in place by the client name on join.
    std::string type;
    // Outfit name, such as "Outfit 1".
    std::string outfit;
    // Name shown for the runner.
    std::string nickname;
    // The runner's match index; the local runner's is the assignment's myIndex.
    int32_t index = 0;

    bool operator==(const PlayerProperties&) const = default;
};

// Keys in field order. Reading starts from a new record: missing keys keep their defaults, unknown
// keys are ignored, a value of the wrong type throws JsonFieldError.
void to_json(nlohmann::json& j, const PlayerProperties& player);
void to_json(nlohmann::ordered_json& j, const PlayerProperties& player);
void from_json(const nlohmann::json& j, PlayerProperties& player);
void from_json(const nlohmann::ordered_json& j, PlayerProperties& player);

}  // namespace rampion
