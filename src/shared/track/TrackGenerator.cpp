#include "shared/track/TrackGenerator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace rampion {

std::string_view ToString(TilePlacement placement) {
    switch (placement) {
        case TilePlacement::start: return "start";
        case TilePlacement::opening: return "opening";
        case TilePlacement::middle: return "middle";
        case TilePlacement::fallback: return "fallback";
        case TilePlacement::included: return "included";
        case TilePlacement::closing: return "closing";
        case TilePlacement::finish: return "finish";
    }
    return "?";
}

std::string_view ToString(IndexDraw kind) {
    switch (kind) {
        case IndexDraw::shuffle: return "shuffle";
        case IndexDraw::opening: return "opening";
        case IndexDraw::middle: return "middle";
        case IndexDraw::include: return "include";
        case IndexDraw::closing: return "closing";
    }
    return "?";
}

int32_t IndexFromDraw(int32_t draw, int32_t from, int32_t to) {
    if (draw < from && from < to) return draw + (to - from);
    return draw;
}

int RoundHalfToEven(float value) {
    const double x = value;
    const double below = std::floor(x);
    const double fraction = x - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    return static_cast<int>(rounded);
}

std::optional<size_t> TrackGenerator::Pick(const std::vector<WeightedRange>& table, float draw) {
    // The ranges are contiguous and ascending, so the first range ending above the draw is the
    // only one that can hold it (empty ranges of zero weight never do).
    const auto it = std::upper_bound(table.begin(), table.end(), draw,
                                     [](float value, const WeightedRange& range) { return value < range.rangeTo; });
    if (it == table.end() || !(it->rangeFrom <= draw)) return std::nullopt;
    return it->index;
}

int32_t TrackGenerator::Draw(int32_t from, int32_t to) {
    if (from != to) ++stats_.draws;  // equal bounds do not advance the generator
    return rand_.Range(from, to);
}

float TrackGenerator::Draw(float from, float to) {
    ++stats_.draws;
    return rand_.Range(from, to);
}

int32_t TrackGenerator::DrawIndex(int32_t from, int32_t to, IndexDraw kind) {
    const int32_t draw = Draw(from, to);
    if (from == to) return draw;
    if (stats_.indexDrawLog) stats_.indexDrawLog->emplace_back(stats_.draws, kind);
    if (draw < from) ++stats_.lowIndexDraws[static_cast<size_t>(kind)];
    return IndexFromDraw(draw, from, to);
}

TrackGenerator::TrackGenerator(const TrackContent& content, const TrackSettings& settings, int32_t seed1,
                               int32_t seed2)
    : content_(content), settings_(settings), rand_(seed1, seed2), instances_(content.tiles.size()) {
    plan_.level = content.level;
    plan_.settings = settings;
    plan_.seed1 = seed1;
    plan_.seed2 = seed2;
}

const TrackPlan& TrackGenerator::Generate() {
    if (generated_) return plan_;
    generated_ = true;
    SetTileGroups();
    ShuffleTileGroups();
    SetTileCountAndInsertTilesToGroups();
    CheckTileCountAndHeightLevel();
    SetTiles();
    SetObstacles();
    SetCollectibles();
    FinishPlan();
    return plan_;
}

void TrackGenerator::Log(engine::LogLevel level, std::string text) {
    engine::log::Write(level, text);
    plan_.log.push_back({level, std::move(text)});
}

TrackGenerator::TileInstance& TrackGenerator::Instance(size_t tile) {
    TileInstance& instance = instances_[tile];
    if (!instance.made) {
        instance.made = true;
        switch (content_.tiles[tile].tileType) {
            case TileType::include:
                instance.isUnique = true;
                instance.toInclude = true;
                break;
            case TileType::unique: instance.isUnique = true; break;
            case TileType::start:
            case TileType::finish:
                instance.isUnique = true;
                instance.alreadyUsed = true;
                break;
            case TileType::normal: break;
        }
    }
    return instance;
}

void TrackGenerator::SetTileGroups() {
    for (size_t g = 0; g < content_.groups.size(); ++g) {
        const TileGroupTemplate& group = content_.groups[g];
        if (group.defaultGroup) {
            if (defaultGroup_) {
                Log(engine::LogLevel::Error, fmt::format("There is more than one default tile group: {} and {}",
                                                         content_.groups[*defaultGroup_].name, group.name));
            }
            defaultGroup_ = g;
            continue;
        }
        // The number of copies is drawn again before every copy.
        for (int j = 0;; ++j) {
            const int k = Draw(group.minGroupDisplayCount, group.maxGroupDisplayCount + 1);
            if (j >= k) break;
            TrackGroupCopy copy{g, 0, false};
            copy.tileCount = Draw(group.minTileCountWithinTheGroup, group.maxTileCountWithinTheGroup + 1);
            groupCopies_.push_back(copy);
            currentTileCount_ += copy.tileCount;
        }
    }
    if (!defaultGroup_) Log(engine::LogLevel::Error, "No default tile group defined");
    if (groupCopies_.empty()) Log(engine::LogLevel::Error, "Not enough tile groups defined!");
    // Nothing could fill the track between the groups.
    if (!defaultGroup_) abandoned_ = true;
}

void TrackGenerator::ShuffleTileGroups() {
    if (abandoned_) return;
    const auto size = static_cast<int32_t>(groupCopies_.size());
    for (int32_t i = 0; i < size; ++i) {
        const int32_t j = DrawIndex(0, size, IndexDraw::shuffle);
        std::swap(groupCopies_[static_cast<size_t>(i)], groupCopies_[static_cast<size_t>(j)]);
    }
}

void TrackGenerator::SetTileCountAndInsertTilesToGroups() {
    if (abandoned_) return;
    const int trackTiles = settings_.tileCount - 1;  // the start tile is not part of a group
    const auto drawn = static_cast<int>(groupCopies_.size());
    const float per = static_cast<float>(trackTiles - currentTileCount_) / static_cast<float>(drawn + 1);
    const float variation = content_.groups[*defaultGroup_].defaultGroupLengthVariation;
    size_t lastFiller = 0;
    // Fillers go before, between and after the drawn groups.
    for (int k = 0; k <= drawn; ++k) {
        TrackGroupCopy filler{*defaultGroup_, 0, true};
        filler.tileCount =
            RoundHalfToEven(Draw(per * (100.0f - variation) / 100.0f, per * (100.0f + variation) / 100.0f));
        lastFiller = static_cast<size_t>(2 * k);
        groupCopies_.insert(groupCopies_.begin() + static_cast<std::ptrdiff_t>(lastFiller), filler);
        currentTileCount_ += filler.tileCount;
        if (currentTileCount_ > trackTiles) break;
    }
    // The last filler takes up the difference, so the groups fill the track exactly.
    groupCopies_[lastFiller].tileCount += trackTiles - currentTileCount_;

    // A track shorter than its drawn groups leaves that filler with less than nothing. The
    // track then ends where its room does: the copies keep their lengths in order until the
    // room is used up, the one at the end gets what is left, the rest nothing. On a track with
    // room for its groups every length is already between 0 and what is left, and nothing
    // changes.
    int room = std::max(trackTiles, 0);
    for (TrackGroupCopy& copy : groupCopies_) {
        const int length = std::clamp(copy.tileCount, 0, room);
        copy.shortened = length != copy.tileCount;
        copy.tileCount = length;
        room -= length;
    }
}

void TrackGenerator::CheckTileCountAndHeightLevel() {
    if (abandoned_) return;
    for (const TrackGroupCopy& copy : groupCopies_) {
        const TileGroupTemplate& group = content_.groups[copy.group];
        if (group.tiles.size() < 4) Log(engine::LogLevel::Error, "There are too few tiles in group " + group.name);
        float sum = 0.0f;
        for (size_t tile : group.tiles) {
            const TileType type = content_.tiles[tile].tileType;
            if ((type == TileType::start || type == TileType::finish) && !instances_[tile].made) {
                Instance(tile);
                (type == TileType::start ? startTile_ : finishTile_) = tile;
            }
            sum += content_.tiles[tile].heightLevel;
        }
        if (!Approximately(sum, 0.0f)) {
            Log(engine::LogLevel::Error,
                fmt::format("Hightlevel ({}) is not equally spread in group {}", sum, group.name));
        }
    }
    if (!startTile_) Log(engine::LogLevel::Error, "No start tile definied!");
    if (!finishTile_) Log(engine::LogLevel::Error, "No finish tile definied!");
    if (!startTile_ || !finishTile_) {
        abandoned_ = true;
        return;
    }
    currentHeightLevel_ = content_.tiles[*startTile_].heightLevel;
    tileList_.push_back({*startTile_, TilePlacement::start, -1});
}

void TrackGenerator::SetTiles() {
    if (abandoned_) return;
    tileList_.reserve(static_cast<size_t>(std::max(settings_.tileCount, 0)) + 2);
    for (size_t i = 0; i < groupCopies_.size(); ++i) SetTile(static_cast<int>(i));
    tileList_.push_back({*finishTile_, TilePlacement::finish, -1});
}

void TrackGenerator::SetTile(int groupCopy) {
    const TrackGroupCopy& copy = groupCopies_[static_cast<size_t>(groupCopy)];
    const TileGroupTemplate& group = content_.groups[copy.group];
    auto first = static_cast<int32_t>(tileList_.size());

    // Uniqueness holds within one copy of a group; the start and finish tiles stay used.
    for (size_t tile = 0; tile < instances_.size(); ++tile) {
        if (instances_[tile].made && tile != startTile_ && tile != finishTile_) instances_[tile].alreadyUsed = false;
    }

    const bool hasOpening = copy.tileCount > 0 && !group.startTilesOfTheGroup.empty();
    if (hasOpening) {
        const auto pick = DrawIndex(0, static_cast<int32_t>(group.startTilesOfTheGroup.size()), IndexDraw::opening);
        const size_t tile = group.startTilesOfTheGroup[static_cast<size_t>(pick)];
        Instance(tile);
        currentHeightLevel_ += content_.tiles[tile].heightLevel;
        tileList_.push_back({tile, TilePlacement::opening, groupCopy});
        first += 1;
    }
    // A copy of a single tile has no room for a closing tile after its opening one.
    const bool hasFinish = copy.tileCount > (hasOpening ? 1 : 0) && !group.finishTilesOfTheGroup.empty();

    const int middle = copy.tileCount - (hasOpening ? 1 : 0) - (hasFinish ? 1 : 0);
    for (int i = 0; i < middle; ++i) AddNextSuitableTile(groupCopy);

    // An included tile takes the place of an ordinary one, so the track keeps its length. Its own
    // height is not counted: included tiles are meant to be flat. When the copy has no tile of
    // its own, the range is empty and gives 0, which puts the tile at the very front.
    for (size_t tile : group.tiles) {
        if (content_.tiles[tile].tileType != TileType::include) continue;
        TileInstance& instance = Instance(tile);
        if (instance.alreadyUsed) continue;
        // A copy the end of the track cut short takes an included tile only in the place of
        // one of its own drawn tiles; with none, the tile does not fit on the track.
        if (copy.shortened && !HasOwnTileToReplace(first)) continue;
        const int32_t at = DrawIndex(first, static_cast<int32_t>(tileList_.size()), IndexDraw::include);
        instance.alreadyUsed = true;
        tileList_.insert(tileList_.begin() + at, {tile, TilePlacement::included, groupCopy});
        for (auto it = tileList_.rbegin(); it != tileList_.rend(); ++it) {
            if (!instances_[it->tile].toInclude) {
                // The displaced tile's height change goes with it. Otherwise generation would go
                // on from a height the track never reaches, and the next ramps could take the
                // track below the ground or above the highest level.
                currentHeightLevel_ -= content_.tiles[it->tile].heightLevel;
                tileList_.erase(std::next(it).base());
                break;
            }
        }
    }

    if (hasFinish) {
        const auto pick = DrawIndex(0, static_cast<int32_t>(group.finishTilesOfTheGroup.size()), IndexDraw::closing);
        const size_t tile = group.finishTilesOfTheGroup[static_cast<size_t>(pick)];
        Instance(tile);
        currentHeightLevel_ += content_.tiles[tile].heightLevel;
        tileList_.push_back({tile, TilePlacement::closing, groupCopy});
    }
}

bool TrackGenerator::HasOwnTileToReplace(int32_t first) const {
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < tileList_.size(); ++i) {
        if (!instances_[tileList_[i].tile].toInclude) return true;
    }
    return false;
}

bool TrackGenerator::IsAmongLastEntries(size_t tile) const {
    const size_t recent = std::min(tileList_.size(), kActiveTileCount - 1);
    for (size_t i = tileList_.size() - recent; i < tileList_.size(); ++i) {
        if (tileList_[i].tile == tile) return true;
    }
    return false;
}

void TrackGenerator::AddNextSuitableTile(int groupCopy) {
    // A full track takes no more middle tiles (opening and closing tiles can still overfill it
    // when the groups are longer than the track).
    if (tileList_.size() >= static_cast<size_t>(std::max(settings_.tileCount, 0))) return;
    const TileGroupTemplate& group = content_.groups[groupCopies_[static_cast<size_t>(groupCopy)].group];
    if (group.tiles.empty()) {
        // Nothing to draw from (content built without the loader, which refuses such groups).
        Log(engine::LogLevel::Error, "No suitable tile found for tile group: " + group.name);
        return;
    }
    size_t candidate = 0;
    float candidateHeight = 0.0f;
    for (int attempt = 0; attempt < kMaxTileAttempts; ++attempt) {
        const auto pick = DrawIndex(0, static_cast<int32_t>(group.tiles.size()), IndexDraw::middle);
        candidate = group.tiles[static_cast<size_t>(pick)];
        candidateHeight = currentHeightLevel_ + content_.tiles[candidate].heightLevel;
        if (candidateHeight < 0.0f || candidateHeight > settings_.maxHeightLevel) continue;
        TileInstance& instance = Instance(candidate);
        if (instance.isUnique && instance.alreadyUsed) continue;
        if (IsAmongLastEntries(candidate)) continue;
        instance.alreadyUsed = true;
        currentHeightLevel_ = candidateHeight;
        tileList_.push_back({candidate, TilePlacement::middle, groupCopy});
        return;
    }
    Log(engine::LogLevel::Error, "No suitable tile found for tile group: " + group.name);
    Instance(candidate);
    currentHeightLevel_ = candidateHeight;
    tileList_.push_back({candidate, TilePlacement::fallback, groupCopy});
}

void TrackGenerator::SetObstacles() {
    if (abandoned_) return;
    std::vector<WeightedRange> table;
    float total = 0.0f;
    for (size_t i = 0; i < content_.obstacles.size(); ++i) {
        if (!content_.obstacles[i].randomPlacement) continue;
        table.push_back({i, total, total + content_.obstacles[i].weight});
        total = table.back().rangeTo;
    }
    obstacleList_.assign(tileList_.size(), std::nullopt);
    plan_.obstacleNumbers.clear();
    plan_.obstacleNumbers.reserve(tileList_.size());
    int nextId = 0;
    for (size_t position = 0; position < tileList_.size(); ++position) {
        const TileTemplate& tile = content_.tiles[tileList_[position].tile];
        // Slopes stay free, and cost no draw.
        if (!Approximately(tile.heightLevel, 0.0f)) continue;
        const float chance = Draw(0.0f, 100.0f);
        if (!(chance <= settings_.obstacleProbability)) continue;
        std::optional<size_t> obstacle = tile.fixedObstacle;
        if (!obstacle) {
            obstacle = Pick(table, Draw(0.0f, total));
            if (!obstacle) continue;
        }
        TrackObstacle placed{*obstacle, {}};
        const int components = content_.obstacles[*obstacle].ObstacleComponentCount();
        for (int component = 0; component < components; ++component) {
            placed.ids.push_back(nextId++);
            plan_.obstacleNumbers.push_back({position, component, true});
        }
        obstacleList_[position] = std::move(placed);
    }
    // The start and finish tiles carry no obstacle; the numbers drawn for them stay used.
    for (size_t position : {size_t{0}, tileList_.size() - 1}) {
        if (!obstacleList_[position]) continue;
        for (int id : obstacleList_[position]->ids) plan_.obstacleNumbers[static_cast<size_t>(id)].onTrack = false;
        obstacleList_[position].reset();
    }
}

void TrackGenerator::SetCollectibles() {
    if (abandoned_) return;
    std::vector<WeightedRange> table;
    float total = 0.0f;
    for (size_t i = 0; i < content_.collectibles.size(); ++i) {
        table.push_back({i, total, total + content_.collectibles[i].weight});
        total = table.back().rangeTo;
    }
    collectibleList_.assign(tileList_.size(), std::nullopt);
    std::vector<bool> onTrack(content_.collectibles.size(), false);
    for (size_t position = 0; position < tileList_.size(); ++position) {
        // An integer draw, unlike the obstacle's: 0 to 99.
        const int32_t chance = Draw(0, 100);
        if (!(static_cast<float>(chance) <= settings_.collectibleProbability)) continue;
        const float slope = content_.tiles[tileList_[position].tile].heightLevel;
        const std::optional<TrackObstacle>& obstacle = obstacleList_[position];
        for (int attempt = 0; attempt < kMaxCollectibleDraws; ++attempt) {
            const std::optional<size_t> match = Pick(table, Draw(0.0f, total));
            if (!match) continue;
            const CollectibleTemplate& collectible = content_.collectibles[*match];
            if (!Approximately(collectible.heightLevel, slope)) continue;
            if (obstacle) {
                const ObstacleTemplate& blocking = content_.obstacles[obstacle->obstacle];
                if ((collectible.positionLeft && !blocking.passableLeft) ||
                    (collectible.positionRight && !blocking.passableRight) ||
                    (collectible.positionTop && !blocking.passableTop) ||
                    (collectible.positionBottom && !blocking.passableBottom) ||
                    (collectible.positionMiddle && !blocking.passableMiddle)) {
                    continue;
                }
            }
            if (collectible.unique && onTrack[*match]) continue;
            collectibleList_[position] = *match;
            onTrack[*match] = true;
            break;
        }
    }
    collectibleList_.front().reset();
    collectibleList_.back().reset();
}

void TrackGenerator::FinishPlan() {
    plan_.groupCopies = groupCopies_;
    plan_.positions.clear();
    plan_.built = !abandoned_;
    if (abandoned_) return;
    plan_.positions.reserve(tileList_.size());
    float height = 0.0f;
    for (size_t position = 0; position < tileList_.size(); ++position) {
        const Entry& entry = tileList_[position];
        TrackPosition placed;
        placed.tile = entry.tile;
        placed.heightLevel = content_.tiles[entry.tile].heightLevel;
        placed.height = height;
        placed.placement = entry.placement;
        placed.groupCopy = entry.groupCopy;
        placed.obstacle = std::move(obstacleList_[position]);
        placed.collectible = collectibleList_[position];
        plan_.positions.push_back(std::move(placed));
        height += content_.tiles[entry.tile].heightLevel;
    }
    obstacleList_.clear();  // handed over to the plan
    plan_.totalMeters = RoundHalfToEven(static_cast<float>(settings_.tileCount) * kTileSize);
    plan_.seconds = static_cast<int>(std::ceil(static_cast<float>(plan_.totalMeters) / kDefaultSpeed));
}

std::vector<NpcCommand> TrackGenerator::GenerateNpcCommandList(const UniformRange& lookAhead) {
    std::vector<NpcCommand> commands;
    commands.reserve(plan_.positions.size());
    for (const TrackPosition& position : plan_.positions) {
        const std::optional<TrackObstacle>& placed = position.obstacle;
        if (!placed) {
            commands.emplace_back(NpcCommandType::None, 0, lookAhead);
            continue;
        }
        const ObstacleTemplate& obstacle = content_.obstacles[placed->obstacle];
        // The open ways, numbered from 1 in this fixed order.
        const std::pair<bool, NpcCommandType> ways[] = {
            {obstacle.passableLeft, NpcCommandType::Left},  {obstacle.passableRight, NpcCommandType::Right},
            {obstacle.passableTop, NpcCommandType::Jump},   {obstacle.passableBottom, NpcCommandType::Duck},
            {obstacle.passableMiddle, NpcCommandType::Middle},
        };
        int32_t open = 0;
        for (const auto& way : ways) open += way.first ? 1 : 0;
        const int32_t chosen = Draw(1, open + 1);
        NpcCommandType type = NpcCommandType::None;
        int32_t number = 0;
        for (const auto& way : ways) {
            if (way.first && ++number == chosen) {
                type = way.second;
                break;
            }
        }
        commands.emplace_back(type, 0, lookAhead);
    }
    return commands;
}

}  // namespace rampion
