#pragma once
// The race track of a level scene: the "Tile Controller" object and the tile, tile group,
// obstacle and collectible templates it builds the track from, all made from the level's content
// file (assets/levels/<Level>.json).
//
// Templates are registered under resource paths of the level:
//   Levels/<Level>/Tiles/<tile name>
//   Levels/<Level>/Groups/<group name>
//   Levels/<Level>/Obstacles/<obstacle name>
//   Levels/<Level>/Collectibles/<collectible name>
#include <memory>
#include <string>
#include <string_view>

#include "shared/track/TrackContent.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kTileControllerObject = "Tile Controller";
inline constexpr const char* kObstacleTag = "Obstacle";
inline constexpr const char* kGroundLayer = "Ground";
// Children of every destructible obstacle piece.
inline constexpr const char* kObstacleModel = "Model";
inline constexpr const char* kObstacleDecals = "Decals";
inline constexpr const char* kObstacleDestruction = "Destruction";
// The ground slab below every tile.
inline constexpr const char* kTileGround = "Ground";

// Creates, in the scene being built (or the active scene), the track object of the level
// `levelName` with its TileController set up for that level, loading the level's content from
// the asset folder and registering the templates it needs. A level file that cannot be read is
// an error in the log; the object is still made and builds no track.
void BuildLevelTrack(const std::string& levelName);

// The same for content already at hand; returns the track object.
engine::GameObject* BuildTrack(std::shared_ptr<const rampion::TrackContent> content);

std::string TileTemplatePath(std::string_view level, std::string_view tile);
std::string GroupTemplatePath(std::string_view level, std::string_view group);
std::string ObstacleTemplatePath(std::string_view level, std::string_view obstacle);
std::string CollectibleTemplatePath(std::string_view level, std::string_view collectible);

}  // namespace content
