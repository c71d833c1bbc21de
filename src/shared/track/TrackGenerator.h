#pragma once
// Builds a level's race track from its content and the two seeds of the match.
//
// Every client of a match builds the track on its own, so the generator must make the same
// decisions from the same seeds everywhere: every random decision is drawn from one Random1 in a
// fixed order, and the order and number of draws below are part of the contract between clients.
// Change any of it and clients disagree about which obstacle stands where.
//
// The result is a TrackPlan: the ordered tile templates of the track with the obstacle and the
// collectible of every position. The scene's tile controller instantiates templates from it;
// computer opponents get their command lists from the same generator afterwards, continuing its
// random sequence (GenerateNpcCommandList).
//
// Design errors in the content (no default group, uneven heights, too few tiles...) are logged,
// recorded in the plan, and generation carries on where it can.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/core/Log.h"
#include "shared/opponents/NpcCommand.h"
#include "shared/persistence/SeededRandom.h"
#include "shared/track/TrackContent.h"

namespace rampion {

struct TrackSettings {
    // Track length in tiles; the track gets tileCount + 1 positions, finish tile included.
    int tileCount = 80;
    // Highest ground height the track may climb to (it never goes below 0).
    float maxHeightLevel = 50.0f;
    // Percent chances of an obstacle on a flat tile and of a collectible on any tile.
    float obstacleProbability = 70.0f;
    float collectibleProbability = 70.0f;
};

// How an entry got onto the track.
enum class TilePlacement {
    start,     // the start tile: first, unless an included tile was put in front of it
    opening,   // the tile that opens a group copy
    middle,    // drawn for a group copy's middle
    fallback,  // the middle draw found nothing suitable and took its last candidate anyway
    included,  // an include tile placed into its group copy
    closing,   // the tile that closes a group copy
    finish,    // the finish tile, always last
};
std::string_view ToString(TilePlacement placement);

// One copy of a tile group on the track, in track order.
struct TrackGroupCopy {
    size_t group = 0;  // index into TrackContent::groups
    int tileCount = 0;
    bool filler = false;  // a copy of the default group
    // The end of a track shorter than its groups cut this copy short (tileCount is what is left
    // of it, possibly nothing).
    bool shortened = false;
};

struct TrackObstacle {
    size_t obstacle = 0;  // index into TrackContent::obstacles
    // The obstacle numbers of the root and its parts, in that order; they name the obstacle in
    // the race messages (an opponent crashing into it destroys it on every client).
    std::vector<int> ids;
};

struct TrackPosition {
    size_t tile = 0;  // index into TrackContent::tiles
    // The tile's height change; its ground starts at `height` and ends at height + heightLevel.
    float heightLevel = 0.0f;
    float height = 0.0f;
    TilePlacement placement = TilePlacement::middle;
    // Index into TrackPlan::groupCopies; -1 for the start and finish tiles.
    int groupCopy = -1;
    std::optional<TrackObstacle> obstacle;
    std::optional<size_t> collectible;  // index into TrackContent::collectibles
};

// Every obstacle number handed out. Numbers of obstacles drawn for the start and finish tiles
// stay used although those obstacles never go onto the track.
struct ObstacleNumber {
    size_t position = 0;
    int component = 0;  // 0 the obstacle's root, k its part k - 1
    bool onTrack = true;
};

struct TrackPlan {
    std::string level;
    TrackSettings settings;
    int32_t seed1 = 0;
    int32_t seed2 = 0;
    // False when the content left nothing to build a track from (no default group, no start or
    // no finish tile); `log` says why.
    bool built = false;
    std::vector<TrackGroupCopy> groupCopies;
    std::vector<TrackPosition> positions;
    std::vector<ObstacleNumber> obstacleNumbers;
    int totalMeters = 0;
    // The time a runner at the default speed needs for the track, rounded up.
    int seconds = 0;
    // Every line the generation logged, in order (they also went to the game's log).
    std::vector<engine::LogEntry> log;
};

// The draws that pick an entry of a list.
enum class IndexDraw { shuffle, opening, middle, include, closing };
inline constexpr size_t kIndexDrawKinds = 5;
std::string_view ToString(IndexDraw kind);

// What the generator drew, for tools that check the generator itself.
struct TrackDrawStats {
    // Every advance of the generator so far, in order; the n-th advance is draw n.
    uint64_t draws = 0;
    // Index draws that came out below their list (see IndexFromDraw) and were moved into it,
    // by kind.
    std::array<uint64_t, kIndexDrawKinds> lowIndexDraws{};
    // When set, the number and kind of every index draw is appended here.
    std::vector<std::pair<uint64_t, IndexDraw>>* indexDrawLog = nullptr;
};

// The integer Range gives a value below `from` when its combined value is -2^31, whose absolute
// value is itself. Used as an index that would leave the list; such a value is moved up by the
// width once, which lands it in [from, to). Every other draw is returned as it is, so that tracks
// stay what they always were.
int32_t IndexFromDraw(int32_t draw, int32_t from, int32_t to);

class TrackGenerator {
public:
    static constexpr float kDefaultSpeed = 25.0f;
    static constexpr int kMaxTileAttempts = 1000;
    static constexpr int kMaxCollectibleDraws = 1000;
    // An entry must not recur within this many consecutive positions: that many tiles are in the
    // scene at once, and a tile object can only stand in one place.
    static constexpr size_t kActiveTileCount = 4;

    // `content` must outlive the generator; the plan refers to its templates by index.
    TrackGenerator(const TrackContent& content, const TrackSettings& settings, int32_t seed1, int32_t seed2);

    // Runs every stage below in order, once; later calls return the same plan.
    const TrackPlan& Generate();

    // One command per track position for a computer opponent: None where there is no obstacle,
    // otherwise one of the obstacle's ways past, chosen with the track's generator. Each call
    // continues the sequence, so opponents asking one after the other get different lists.
    // `lookAhead` is the engine's random source the commands draw their distance from. Call it
    // after Generate.
    std::vector<NpcCommand> GenerateNpcCommandList(const UniformRange& lookAhead);

    // The stages of Generate, public so that tools and tests can look at the state between
    // them. Call them in this order, each once.
    void SetTileGroups();
    void ShuffleTileGroups();
    void SetTileCountAndInsertTilesToGroups();
    void CheckTileCountAndHeightLevel();
    void SetTiles();
    void SetObstacles();
    void SetCollectibles();
    void FinishPlan();

    const TrackContent& Content() const { return content_; }
    const TrackPlan& Plan() const { return plan_; }
    // The track's generator in its current state.
    const Random1& Rand() const { return rand_; }
    // Group copies in their current order, and the number of tiles given to them so far.
    const std::vector<TrackGroupCopy>& GroupCopies() const { return groupCopies_; }
    int CurrentTileCount() const { return currentTileCount_; }
    // Height at the end of what has been generated so far.
    float CurrentHeightLevel() const { return currentHeightLevel_; }
    const TrackDrawStats& DrawStats() const { return stats_; }
    // Where to log every index draw (none to stop); call before Generate.
    void LogIndexDraws(std::vector<std::pair<uint64_t, IndexDraw>>* into) { stats_.indexDrawLog = into; }

private:
    struct Entry {
        size_t tile;
        TilePlacement placement;
        int groupCopy;
    };
    // The one scene object a tile template gets, with the flags the placement rules keep on it.
    struct TileInstance {
        bool made = false;
        bool isUnique = false;
        bool alreadyUsed = false;
        bool toInclude = false;
    };
    struct WeightedRange {
        size_t index;
        float rangeFrom;
        float rangeTo;
    };

    static std::optional<size_t> Pick(const std::vector<WeightedRange>& table, float draw);
    // Every draw goes through these, so that the draws are counted.
    int32_t Draw(int32_t from, int32_t to);
    float Draw(float from, float to);
    // A draw that picks an entry of a list, kept inside [from, to); 0 when the bounds are equal,
    // as the integer Range gives.
    int32_t DrawIndex(int32_t from, int32_t to, IndexDraw kind);
    TileInstance& Instance(size_t tile);
    void SetTile(int groupCopy);
    void AddNextSuitableTile(int groupCopy);
    bool IsAmongLastEntries(size_t tile) const;
    // Whether an entry from `first` on is not an included tile, one an included tile can take
    // the place of.
    bool HasOwnTileToReplace(int32_t first) const;
    void Log(engine::LogLevel level, std::string text);

    const TrackContent& content_;
    TrackSettings settings_;
    Random1 rand_;
    TrackDrawStats stats_;
    TrackPlan plan_;
    bool generated_ = false;
    // Set when the content cannot give a track; later stages then do nothing.
    bool abandoned_ = false;

    std::optional<size_t> defaultGroup_;
    std::vector<TrackGroupCopy> groupCopies_;
    std::vector<TileInstance> instances_;
    std::optional<size_t> startTile_;
    std::optional<size_t> finishTile_;
    std::vector<Entry> tileList_;
    std::vector<std::optional<TrackObstacle>> obstacleList_;
    std::vector<std::optional<size_t>> collectibleList_;
    float currentHeightLevel_ = 0.0f;
    int currentTileCount_ = 0;
};

// Nearest integer, halves to the even neighbour.
int RoundHalfToEven(float value);

}  // namespace rampion
