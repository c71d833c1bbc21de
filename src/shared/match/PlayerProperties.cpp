/*
 * Maps a runner entry to and from a JSON object through one pair of templates, so that the plain
 * and the key-ordered JSON type share one list of keys; the exported overloads only choose the
 * type.
 */
#include "shared/match/PlayerProperties.h"

#include "shared/foundation/JsonFields.h"

namespace rampion {
namespace {
constexpr const char* kPlayerPropertiesRecord = "PlayerProperties";

template <class Json>
void Write(Json& j, const PlayerProperties& player) {
    j = Json::object();
    j["type"] = player.type;
    j["outfit"] = player.outfit;
    j["nickname"] = player.nickname;
    j["index"] = player.index;
}

template <class Json>
void Read(const Json& j, PlayerProperties& player) {
    using json_fields::Read;
    json_fields::RequireObject(j, kPlayerPropertiesRecord);
    // Filled aside and moved over at the end, so that a field that throws leaves the caller's
    // record as it was.
    PlayerProperties read;
    Read(j, kPlayerPropertiesRecord, "type", read.type);
    Read(j, kPlayerPropertiesRecord, "outfit", read.outfit);
    Read(j, kPlayerPropertiesRecord, "nickname", read.nickname);
    Read(j, kPlayerPropertiesRecord, "index", read.index);
    player = std::move(read);
}
}  // namespace

void to_json(nlohmann::json& j, const PlayerProperties& player) { Write(j, player); }
void to_json(nlohmann::ordered_json& j, const PlayerProperties& player) { Write(j, player); }
void from_json(const nlohmann::json& j, PlayerProperties& player) { Read(j, player); }
void from_json(const nlohmann::ordered_json& j, PlayerProperties& player) { Read(j, player); }

}  // namespace rampion
