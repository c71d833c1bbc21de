#pragma once
// A level's track content: the tile, tile group, obstacle and collectible templates the track
// is assembled from, as the level designers describe them in assets/levels/<Level>.json.
//
// The model is plain data. The generator (TrackGenerator.h) reads the flags, heights and weights;
// the scene code reads the shapes (tile ground, obstacle colliders, coin layouts) to build the
// objects. Templates refer to each other by index into the vectors of TrackContent; the JSON
// refers to them by name, and names are unique within each kind.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

namespace rampion {

// ---- Track geometry shared by tiles, obstacles and collectibles -----------------------------
// x runs across the track, y up, z along it. A tile's origin is the middle of its near edge:
// the tile covers z from 0 to kTileSize and x from -kTrackHalfWidth to +kTrackHalfWidth, and
// its ground starts at height 0 (each tile is placed where the previous one ends).

inline constexpr float kTileSize = 30.0f;
inline constexpr float kTrackHalfWidth = 3.0f;

enum class Lane { left = 0, middle = 1, right = 2 };
inline constexpr std::array<Lane, 3> kLanes = {Lane::left, Lane::middle, Lane::right};
// Where a runner in that lane runs.
inline constexpr std::array<float, 3> kLaneCenterX = {-2.4f, 0.0f, 2.4f};
// The strip of the track a lane owns, for colliders described by the lanes they cover: the
// borders lie half way between the lane centres, the outer lanes reach the track's edge.
inline constexpr std::array<float, 3> kLaneMinX = {-kTrackHalfWidth, -1.2f, 1.2f};
inline constexpr std::array<float, 3> kLaneMaxX = {-1.2f, 1.2f, kTrackHalfWidth};

std::string_view ToString(Lane lane);
float LaneCenterX(Lane lane);

// The runner's body as the obstacles have to respect it: an obstacle is passable in a lane when
// nothing of it stands in the runner's upright body there, can be jumped when nothing of it
// reaches above the jump clearance, and slid under when nothing of it comes below the height
// of a sliding runner.
struct RunnerClearance {
    float halfWidth = 0.4f;
    float standingHeight = 1.8f;
    float slidingHeight = 0.9f;
    float jumpClearance = 1.2f;
};

// Two floats are approximately equal when they differ by less than a millionth of the larger
// magnitude (or by a few of the smallest floats, for values at or near zero). Heights, slopes
// and height sums are compared this way.
bool Approximately(float a, float b);

// An axis-aligned box in the local space of the object that carries it.
struct Box {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
};

// ---- Tiles -----------------------------------------------------------------------------------

enum class TileType { normal = 0, unique = 1, include = 2, start = 3, finish = 4 };
std::string_view ToString(TileType type);

// The walkable surface of a tile: a slab on the layer the runners' ground probe hits, rising
// from startHeight at the near edge to endHeight at the far edge.
struct TileGround {
    std::string layer = "Ground";
    float startHeight = 0.0f;
    float endHeight = 0.0f;
    float width = 2.0f * kTrackHalfWidth;
};

// The ground as one box collider tilted about the x axis: its top face runs from startHeight
// to endHeight over the tile's length. `pitch` is the rotation about +x in radians
// (right-handed), negative when the far end is higher.
struct GroundSlab {
    Box box;
    float pitch = 0.0f;
    std::string layer;
};
inline constexpr float kGroundThickness = 0.5f;
GroundSlab GroundSlabOf(const TileGround& ground);

struct TileTemplate {
    std::string name;
    // Height change from the tile's start to its end; 0 for a flat tile.
    float heightLevel = 0.0f;
    TileType tileType = TileType::normal;
    // Index into TrackContent::obstacles: when set, an obstacle placed on this tile is always
    // this one.
    std::optional<size_t> fixedObstacle;
    TileGround ground;
};

struct TileGroupTemplate {
    std::string name;
    // The tiles the middle of a copy is drawn from (indices into TrackContent::tiles); also
    // where the include, start and finish tiles of the level are found.
    std::vector<size_t> tiles;
    // One of these opens a copy of the group, one of these closes it (both optional).
    std::vector<size_t> startTilesOfTheGroup;
    std::vector<size_t> finishTilesOfTheGroup;
    int minGroupDisplayCount = 1;
    int maxGroupDisplayCount = 1;
    int minTileCountWithinTheGroup = 3;
    int maxTileCountWithinTheGroup = 6;
    // The filler group placed between all the others.
    bool defaultGroup = false;
    // Percent by which the length of a filler copy may vary.
    float defaultGroupLengthVariation = 20.0f;
};

// ---- Obstacles -------------------------------------------------------------------------------

// One destructible piece below an obstacle's root, with its own obstacle number. A row of
// barrels is one obstacle with a part per barrel, so an opponent running into one barrel
// destroys that barrel only.
struct ObstaclePart {
    std::string name;
    bool hasObstacleController = true;
    std::vector<Box> colliders;
};

struct ObstacleTemplate {
    std::string name;
    // The ways past it: by the left, right or middle lane, by jumping over (top) and by
    // sliding under (bottom).
    bool passableLeft = false;
    bool passableRight = false;
    bool passableTop = false;
    bool passableBottom = false;
    bool passableMiddle = false;
    // Share in the random placement; never negative.
    float weight = 100.0f;
    // Whether the obstacle has the state machine that lets an opponent destroy it.
    bool hasObstacleController = true;
    // Whether it takes part in the random placement; an obstacle that only some tile uses as its
    // fixed obstacle does not.
    bool randomPlacement = true;
    // Box colliders of the root, in the tile's local space (the obstacle sits at the tile's
    // origin); they block the runner and trip it.
    std::vector<Box> colliders;
    std::vector<ObstaclePart> parts;

    // The obstacle numbers one placement takes: the root and then every part, in order.
    int ObstacleComponentCount() const { return 1 + static_cast<int>(parts.size()); }
};

struct WaysPast {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool middle = false;
    bool operator==(const WaysPast&) const = default;
};
WaysPast DeclaredWaysPast(const ObstacleTemplate& obstacle);
// The ways past an obstacle that its colliders (root and parts) leave open for a runner of the
// given size. Level data is expected to declare exactly these.
WaysPast WaysPastColliders(const ObstacleTemplate& obstacle, const RunnerClearance& runner = {});

// ---- Collectibles ----------------------------------------------------------------------------

enum class CollectibleType { coin = 0 };

// Where the pieces of a collectible sit on its tile. `height` is measured from the ground, which
// the pieces follow on a slope.
struct CollectibleLayout {
    enum class Shape {
        line,    // `count` pieces evenly from fromZ to toZ at `height`
        arc,     // the same, raised by up to `peak` in the middle: coins over a jump
        single,  // one piece at fromZ
    };
    Shape shape = Shape::single;
    Lane lane = Lane::middle;
    int count = 1;
    float fromZ = kTileSize / 2.0f;
    float toZ = kTileSize / 2.0f;
    float height = 1.0f;
    float peak = 0.0f;
};
std::string_view ToString(CollectibleLayout::Shape shape);

struct CollectibleTemplate {
    std::string name;
    // The tag runners test on contact: "Collectible" for coins, "Collectible Speed" for the
    // speed buff, "Collectible Magnet" for the magnet.
    std::string tag = "Collectible";
    CollectibleType collectibleType = CollectibleType::coin;
    // The places it occupies; an obstacle on the same tile must be passable at each of them.
    bool positionLeft = false;
    bool positionRight = false;
    bool positionTop = false;
    bool positionBottom = false;
    bool positionMiddle = false;
    // The slope of the tiles it belongs on.
    float heightLevel = 0.0f;
    // At most one on the whole track.
    bool unique = false;
    // Share in the random placement; never negative.
    float weight = 100.0f;
    CollectibleLayout layout;
};

// The pieces' positions in the tile's local space, for a tile of the collectible's heightLevel.
std::vector<glm::vec3> PiecePositions(const CollectibleTemplate& collectible);

// ---- The level -------------------------------------------------------------------------------

struct TrackContent {
    std::string level;
    std::string description;
    std::vector<TileTemplate> tiles;
    // In the designers' order, which the generator walks (and draws in).
    std::vector<TileGroupTemplate> groups;
    // Random placement uses those with randomPlacement set, in this order, as a weighted table.
    std::vector<ObstacleTemplate> obstacles;
    std::vector<CollectibleTemplate> collectibles;

    std::optional<size_t> FindTile(std::string_view name) const;
    std::optional<size_t> FindGroup(std::string_view name) const;
    std::optional<size_t> FindObstacle(std::string_view name) const;
    std::optional<size_t> FindCollectible(std::string_view name) const;
};

// A level file that cannot be used: unreadable, not JSON, or not a level. The message is one
// line naming the file and the offending field.
class TrackContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `source` names the data in error messages (usually the file name).
TrackContent ParseTrackContent(const nlohmann::json& document, std::string_view source);
TrackContent ParseTrackContentText(std::string_view jsonText, std::string_view source);
TrackContent LoadTrackContentFile(const std::filesystem::path& path);

// The game's asset folder: the RAMPION_ASSETS environment variable when set, otherwise the
// folder the build was configured with.
std::filesystem::path DefaultAssetDirectory();

// <assetDir>/levels/<level>.json
std::filesystem::path LevelContentPath(const std::filesystem::path& assetDir, std::string_view level);

}  // namespace rampion
