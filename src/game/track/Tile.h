#pragma once
// The components of the track's building blocks: a tile (one 30-meter piece of track) and a tile
// group (the designers' set of tiles a stretch of track is drawn from).
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "shared/track/TrackContent.h"

namespace rampion {

class Tile : public engine::ComponentOf<Tile> {
public:
    // Height change from the start to the end of the tile; 0 for a flat tile.
    float heightLevel = 0.0f;
    TileType tileType = TileType::normal;
    // When set, an obstacle placed on this tile is always this one (an obstacle template).
    const engine::GameObject* fixedObstacle = nullptr;
    // Placement flags, set from the type when the instance is made.
    bool isUnique = false;
    bool alreadyUsed = false;
    bool toInclude = false;
    // What is attached while the tile is placed; none otherwise. Held weakly: the track's
    // objects may go in any order when the scene unloads.
    engine::WeakRef obstacle;
    engine::WeakRef collectible;

    // The flags an instance of a tile of this type starts with.
    void SetFlagsFromType();

    void RemapReferences(const engine::InstanceMap& map) override;
};

class TileGroup : public engine::ComponentOf<TileGroup> {
public:
    // Tile templates: the middle of a copy is drawn from `tiles`; one of the others opens or
    // closes each copy.
    std::vector<const engine::GameObject*> tiles;
    std::vector<const engine::GameObject*> startTilesOfTheGroup;
    std::vector<const engine::GameObject*> finishTilesOfTheGroup;
    int minGroupDisplayCount = 1;
    int maxGroupDisplayCount = 1;
    int minTileCountWithinTheGroup = 3;
    int maxTileCountWithinTheGroup = 6;
    bool defaultGroup = false;
    float defaultGroupLengthVariation = 20.0f;
    // Length of this copy in tiles, decided when the track is generated.
    int tileCount = 0;
};

}  // namespace rampion
