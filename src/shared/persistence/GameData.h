#pragma once
// The player's progress, part of the save file.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shared/foundation/JsonFieldError.h"

namespace rampion {

struct GameData {
    // Client name of the selected character.
    std::string PlayerName = "Tamarek";
    // The selected outfit of that character.
    std::string OutfitName = "Outfit 1";
    // The name the player typed at login.
    std::string NickName = "Player";
    // Races finished; also the tutorial and progression counter.
    int32_t LevelFinishedCount = 0;
    // Diamonds owned.
    int32_t DiamondCount = 0;
    // Points carried over below the next diamond.
    int32_t PointCount = 0;
    // False once the premium product is bought or restored.
    bool ShowAds = true;
    // Owned outfits, each character client name + " - " + outfit name. Entries are only ever
    // appended; their order is kept.
    std::vector<std::string> AvailableOutfits = {"Tamarek - Outfit 1", "Haeberle - Outfit 1", "Pinn - Outfit 1"};
    // Sequence number of the last server notice shown.
    int32_t InfoSequence = 0;

    bool operator==(const GameData&) const = default;
};

// Keys are the field names, in field order. Reading starts from a new record: missing keys keep
// their defaults, unknown keys are ignored, a value of the wrong type throws JsonFieldError.
void to_json(nlohmann::json& j, const GameData& game);
void to_json(nlohmann::ordered_json& j, const GameData& game);
void from_json(const nlohmann::json& j, GameData& game);
void from_json(const nlohmann::ordered_json& j, GameData& game);

}  // namespace rampion
