/*
 * Converts the player's progress between GameData and JSON, for both nlohmann's json and its
 * insertion-ordered ordered_json. The four public functions forward to one template per direction,
 * so both JSON types share the same keys. A key changed in only one template would silently read
 * back as its default.
 */
#include "shared/persistence/GameData.h"

#include "shared/foundation/JsonFields.h"

namespace rampion {
namespace {
constexpr const char* kGameDataRecord = "GameData";

template <class Json>
void Write(Json& j, const GameData& game) {
    // Starting from a new object drops whatever `j` held; in ordered_json the assignments below
    // also fix the key order.
    j = Json::object();
    j["PlayerName"] = game.PlayerName;
    j["OutfitName"] = game.OutfitName;
    j["NickName"] = game.NickName;
    j["LevelFinishedCount"] = game.LevelFinishedCount;
    j["DiamondCount"] = game.DiamondCount;
    j["PointCount"] = game.PointCount;
    j["ShowAds"] = game.ShowAds;
    j["AvailableOutfits"] = game.AvailableOutfits;
    j["InfoSequence"] = game.InfoSequence;
}

template <class Json>
void Read(const Json& j, GameData& game) {
    using json_fields::Read;
    json_fields::RequireObject(j, kGameDataRecord);
    GameData read;
    Read(j, kGameDataRecord, "PlayerName", read.PlayerName);
    Read(j, kGameDataRecord, "OutfitName", read.OutfitName);
    Read(j, kGameDataRecord, "NickName", read.NickName);
    Read(j, kGameDataRecord, "LevelFinishedCount", read.LevelFinishedCount);
    Read(j, kGameDataRecord, "DiamondCount", read.DiamondCount);
    Read(j, kGameDataRecord, "PointCount", read.PointCount);
    Read(j, kGameDataRecord, "ShowAds", read.ShowAds);
    Read(j, kGameDataRecord, "AvailableOutfits", read.AvailableOutfits);
    Read(j, kGameDataRecord, "InfoSequence", read.InfoSequence);
    // Reached only after every field was read, so a JsonFieldError leaves the caller's record
    // unchanged.
    game = std::move(read);
}
}  // namespace

void to_json(nlohmann::json& j, const GameData& game) { Write(j, game); }
void to_json(nlohmann::ordered_json& j, const GameData& game) { Write(j, game); }
void from_json(const nlohmann::json& j, GameData& game) { Read(j, game); }
void from_json(const nlohmann::ordered_json& j, GameData& game) { Read(j, game); }

}  // namespace rampion
