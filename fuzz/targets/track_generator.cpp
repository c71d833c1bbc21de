// The track generator on levels made from the input: the tile counts, group sizes, heights,
// weights, probabilities and seeds are the input's, laid out as a level file's JSON so that the
// fuzzer need not find the syntax. The level loader has its say as for any file, so every track
// built here is one a level file can ask for; the sizes stay small so that one input runs in well
// under a millisecond.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "TrackRun.h"
#include "shared/track/TrackContent.h"

namespace {

using namespace rampion;

// Heights that level files use, and now and then any height a file may hold.
float Height(rr_fuzz::FuzzInput& in) {
    static constexpr float kHeights[] = {0.0f, 0.0f, 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -2.0f, 0.25f, 3.0f, -3.0f};
    const uint8_t pick = in.Byte();
    if (pick < 240) return kHeights[pick % std::size(kHeights)];
    const float any = in.AnyFloat();
    return std::isfinite(any) && std::fabs(any) <= 1.0e9f ? any : in.Scaled(-60.0f, 60.0f);
}

float Weight(rr_fuzz::FuzzInput& in) {
    const uint8_t pick = in.Byte();
    if (pick < 8) return 0.0f;
    if (pick < 16) return in.Scaled(0.0f, 1.0e9f);
    return in.Scaled(0.0f, 200.0f);
}

// The level as a level file would say it; the loader then decides whether a file may say that.
nlohmann::json MakeLevel(rr_fuzz::FuzzInput& in) {
    static constexpr const char* kTileTypes[] = {"normal", "unique", "include", "start", "finish"};
    nlohmann::json level = {{"level", "Fuzz"}};
    nlohmann::json& obstacles = level["obstacles"] = nlohmann::json::array();
    const int obstacleCount = in.Between(0, 5);
    for (int i = 0; i < obstacleCount; ++i) {
        const uint8_t ways = in.Byte();
        nlohmann::json obstacle = {{"name", "obstacle" + std::to_string(i)},
                                   {"passableLeft", (ways & 1) != 0},
                                   {"passableRight", (ways & 2) != 0},
                                   {"passableTop", (ways & 4) != 0},
                                   {"passableBottom", (ways & 8) != 0},
                                   {"passableMiddle", (ways & 16) != 0},
                                   {"randomPlacement", (ways & 32) == 0},
                                   {"hasObstacleController", (ways & 64) == 0},
                                   {"weight", Weight(in)}};
        nlohmann::json& parts = obstacle["parts"] = nlohmann::json::array();
        const int partCount = in.Between(0, 3);
        for (int p = 0; p < partCount; ++p) parts.push_back({{"name", "part" + std::to_string(p)}});
        obstacles.push_back(obstacle);
    }
    nlohmann::json& tiles = level["tiles"] = nlohmann::json::array();
    const int tileCount = in.Between(1, 14);
    for (int i = 0; i < tileCount; ++i) {
        const uint8_t kind = in.Byte();
        // Mostly ordinary tiles, as in a real level.
        nlohmann::json tile = {{"name", "tile" + std::to_string(i)},
                               {"tileType", kind < 160 ? "normal" : kTileTypes[kind % 5]},
                               {"heightLevel", Height(in)}};
        if (obstacleCount > 0 && (in.Byte() & 7) == 0)
            tile["fixedObstacle"] = "obstacle" + std::to_string(in.Byte() % obstacleCount);
        tiles.push_back(tile);
    }
    const auto tileList = [&](int most) {
        nlohmann::json list = nlohmann::json::array();
        const int count = in.Between(0, most);
        for (int i = 0; i < count; ++i) list.push_back("tile" + std::to_string(in.Byte() % tileCount));
        return list;
    };
    nlohmann::json& groups = level["tileGroups"] = nlohmann::json::array();
    const int groupCount = in.Between(1, 5);
    for (int i = 0; i < groupCount; ++i) {
        nlohmann::json group = {{"name", "group" + std::to_string(i)}, {"tiles", tileList(10)}};
        group["startTilesOfTheGroup"] = tileList(2);
        group["finishTilesOfTheGroup"] = tileList(2);
        const int minCopies = in.Between(0, 4);
        group["minGroupDisplayCount"] = minCopies;
        group["maxGroupDisplayCount"] = minCopies + in.Between(0, 4);
        const int minTiles = in.Between(0, 12);
        group["minTileCountWithinTheGroup"] = minTiles;
        group["maxTileCountWithinTheGroup"] = minTiles + in.Between(0, 12);
        group["defaultGroup"] = (in.Byte() & 3) == 0;
        group["defaultGroupLengthVariation"] = in.Scaled(0.0f, 100.0f);
        groups.push_back(group);
    }
    nlohmann::json& collectibles = level["collectibles"] = nlohmann::json::array();
    const int collectibleCount = in.Between(0, 5);
    for (int i = 0; i < collectibleCount; ++i) {
        const uint8_t places = in.Byte();
        collectibles.push_back({{"name", "collectible" + std::to_string(i)},
                                {"positionLeft", (places & 1) != 0},
                                {"positionRight", (places & 2) != 0},
                                {"positionTop", (places & 4) != 0},
                                {"positionBottom", (places & 8) != 0},
                                {"positionMiddle", (places & 16) != 0},
                                {"unique", (places & 32) != 0},
                                {"heightLevel", Height(in)},
                                {"weight", Weight(in)},
                                {"layout", {{"shape", "single"}, {"lane", "middle"}}}});
    }
    return level;
}

}  // namespace

RR_FUZZ_TARGET(track_generator) {
    rr_fuzz::FuzzInput in(data, size);
    TrackSettings settings;
    settings.tileCount = in.Between(1, 200);
    settings.maxHeightLevel = in.Byte() < 200 ? in.Scaled(0.0f, 60.0f) : in.Scaled(0.0f, 1.0e6f);
    settings.obstacleProbability = in.Scaled(0.0f, 100.0f);
    settings.collectibleProbability = in.Scaled(0.0f, 100.0f);
    const auto seed1 = static_cast<int32_t>(in.Word());
    const auto seed2 = static_cast<int32_t>(in.Word());
    TrackContent content;
    try {
        content = ParseTrackContent(MakeLevel(in), "generated level");
    } catch (const TrackContentError&) {
        return 0;
    }
    rr_fuzz::CheckTrack(content, settings, seed1, seed2);
    return 0;
}
