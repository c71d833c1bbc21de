/*
 * Derives a tile's placement flags from its type and remaps its attachments.
 */
#include "game/track/Tile.h"

#include "engine/scene/Engine.h"

namespace rampion {

void Tile::SetFlagsFromType() {
    // A finish tile gets isUnique and alreadyUsed, but not toInclude.
    isUnique = tileType != TileType::normal;
    toInclude = tileType == TileType::include;
    alreadyUsed = tileType == TileType::start || tileType == TileType::finish;
}

void Tile::RemapReferences(const engine::InstanceMap& map) {
    obstacle = map.Remap(obstacle.Get());
    collectible = map.Remap(collectible.Get());
}

}  // namespace rampion
