/*
 * Reads a level's obstacles, tiles, tile groups and collectibles from JSON and derives geometry
 * from the resulting templates. A file passes through text and JSON parsing into
 * ParseTrackContent, where one Reader checks the values and throws at the first problem with the
 * path of the culprit. Sections are read in order of dependency: tiles store indices into the
 * obstacles and groups store indices into the tiles, so each list must be complete before the next
 * refers to it. The geometry functions work on templates alone and keep no state.
 */
#include "shared/track/TrackContent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rampion {

using nlohmann::json;

// These names are also the spelling used in level files, because Reader::LaneValue compares
// against them; changing one changes the file format. The "?" is reached only by a value outside
// the enum.
std::string_view ToString(Lane lane) {
    switch (lane) {
        case Lane::left: return "left";
        case Lane::middle: return "middle";
        case Lane::right: return "right";
    }
    return "?";
}

// The enum value is the table index, so the order of Lane and of kLaneCenterX must agree.
float LaneCenterX(Lane lane) { return kLaneCenterX[static_cast<size_t>(lane)]; }

// The tolerance grows with the larger magnitude, so a comparison with zero is nearly exact: for
// 0.001 and 0 it is about 1e-9, and the two count as different. The tiny constant part is there
// for two zeros, whose difference of 0 would otherwise fail the strict comparison.
bool Approximately(float a, float b) {
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

// ParseTileType matches level files against these names, so they are part of the file format as
// well.
std::string_view ToString(TileType type) {
    switch (type) {
        case TileType::normal: return "normal";
        case TileType::unique: return "unique";
        case TileType::include: return "include";
        case TileType::start: return "start";
        case TileType::finish: return "finish";
    }
    return "?";
}

// ParseLayout spells the same three names out itself, so a renamed shape has to be changed in both
// places.
std::string_view ToString(CollectibleLayout::Shape shape) {
    switch (shape) {
        case CollectibleLayout::Shape::line: return "line";
        case CollectibleLayout::Shape::arc: return "arc";
        case CollectibleLayout::Shape::single: return "single";
    }
    return "?";
}

// Builds the tilted box under a tile from the two heights of its surface line: length and pitch
// come from the rise, and the centre is then moved from the middle of the line into the ground.
GroundSlab GroundSlabOf(const TileGround& ground) {
    const float rise = ground.endHeight - ground.startHeight;
    // The slope's own length, not its footprint: on a rise it is longer than kTileSize, and a
    // shorter box would leave gaps at the ends of the tile. On a flat tile the two are equal.
    const float length = std::sqrt(kTileSize * kTileSize + rise * rise);
    // Negative for a rise, because a positive rotation about the x axis lowers the far end.
    const float pitch = -std::atan2(rise, kTileSize);
    // The slab hangs below the surface line, so its top face is the ground; its centre sits
    // half a thickness below the middle of that line, along the tilted normal.
    const float midHeight = (ground.startHeight + ground.endHeight) / 2.0f;
    const float normalY = std::cos(pitch);
    const float normalZ = std::sin(pitch);  // the tilted up vector leans back on a rise
    GroundSlab slab;
    // On a flat tile at height 0 the normal is (0, 1, 0), which puts the centre at half the
    // thickness below 0 and in the middle of the tile. On a rise normalZ is negative, so the
    // subtraction moves the centre forward.
    slab.box.center = {0.0f, midHeight - normalY * kGroundThickness / 2.0f,
                       kTileSize / 2.0f - normalZ * kGroundThickness / 2.0f};
    slab.box.size = {ground.width, kGroundThickness, length};
    slab.pitch = pitch;
    slab.layer = ground.layer;
    return slab;
}

// The result is filled by position: left, right, top, bottom and then middle. WaysPastColliders
// uses the same order, which makes the two results comparable.
WaysPast DeclaredWaysPast(const ObstacleTemplate& obstacle) {
    return {obstacle.passableLeft, obstacle.passableRight, obstacle.passableTop,
            obstacle.passableBottom, obstacle.passableMiddle};
}

// Works out the ways past from the boxes alone, ignoring the declared flags. Each way starts open
// and a box can only close it, so the order of the boxes does not matter and an obstacle without
// colliders is open everywhere.
WaysPast WaysPastColliders(const ObstacleTemplate& obstacle, const RunnerClearance& runner) {
    // A copy, because the boxes of the parts are appended to it and the template must stay
    // unchanged. Part boxes are used as they are, in the same coordinates as the obstacle's own.
    std::vector<Box> boxes = obstacle.colliders;
    for (const auto& part : obstacle.parts) {
        boxes.insert(boxes.end(), part.colliders.begin(), part.colliders.end());
    }
    const auto overlaps = [](float min1, float max1, float min2, float max2) {
        // Strict on both sides, so ranges that merely touch do not overlap: for 0 to 1 and 1 to 2
        // the second test is 1 < 1, which is false.
        return min1 < max2 && min2 < max1;
    };
    std::array<bool, 3> laneOpen = {true, true, true};
    bool top = true;
    bool bottom = true;
    for (const Box& box : boxes) {
        const float minX = box.center.x - box.size.x / 2.0f;
        const float maxX = box.center.x + box.size.x / 2.0f;
        const float minY = box.center.y - box.size.y / 2.0f;
        const float maxY = box.center.y + box.size.y / 2.0f;
        for (size_t lane = 0; lane < 3; ++lane) {
            const float x = kLaneCenterX[lane];
            // A lane closes only if the box reaches the runner's body both sideways and in height.
            // A box hanging at or above the standing height therefore leaves the lanes beneath it
            // open.
            if (overlaps(minX, maxX, x - runner.halfWidth, x + runner.halfWidth) &&
                overlaps(minY, maxY, 0.0f, runner.standingHeight)) {
                laneOpen[lane] = false;
            }
        }
        // Top and bottom are judged without regard to lanes: one box that is too high closes the
        // top even if it stands in a single lane. Heights exactly at the limits still count as
        // passable.
        if (maxY > runner.jumpClearance) top = false;
        if (minY < runner.slidingHeight) bottom = false;
    }
    // Lane 1 is the middle and goes last, to match the field order of WaysPast.
    return {laneOpen[0], laneOpen[2], top, bottom, laneOpen[1]};
}

// Spreads the pieces evenly from fromZ to toZ, lifts them along the slope of the tile and adds the
// bow of an arc. The positions are relative to the tile's origin.
std::vector<glm::vec3> PiecePositions(const CollectibleTemplate& collectible) {
    const CollectibleLayout& layout = collectible.layout;
    // A single piece ignores the layout's count. For the other shapes at least one piece is
    // assumed, even if a template built in code says 0.
    const int count = layout.shape == CollectibleLayout::Shape::single ? 1 : std::max(layout.count, 1);
    std::vector<glm::vec3> positions;
    positions.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Runs from 0 at the first piece to 1 at the last: five pieces get 0, 0.25, 0.5, 0.75 and
        // 1. One piece is handled apart because it would divide by zero; it sits at fromZ.
        const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        const float z = layout.fromZ + (layout.toZ - layout.fromZ) * t;
        // The slope contributes its share at this depth, nothing at z = 0 and the full heightLevel
        // at z = kTileSize, so the layout's height is measured from the surface.
        float y = collectible.heightLevel * z / kTileSize + layout.height;
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle, so peak is the greatest
        // extra height. At t = 0.25 it gives 4 * 0.25 * 0.75, three quarters of the peak.
        if (layout.shape == CollectibleLayout::Shape::arc) y += layout.peak * 4.0f * t * (1.0f - t);
        positions.push_back({LaneCenterX(layout.lane), y, z});
    }
    return positions;
}

namespace {

// Returns the index of the first exact match. Loaded content has no duplicate names within a list,
// so there the first match is the only one. An index stays meaningful only while the list keeps
// its order.
template <typename T>
std::optional<size_t> FindByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<size_t> TrackContent::FindTile(std::string_view name) const { return FindByName(tiles, name); }
std::optional<size_t> TrackContent::FindGroup(std::string_view name) const { return FindByName(groups, name); }
std::optional<size_t> TrackContent::FindObstacle(std::string_view name) const {
    return FindByName(obstacles, name);
}
std::optional<size_t> TrackContent::FindCollectible(std::string_view name) const {
    return FindByName(collectibles, name);
}

// ---- Loading ---------------------------------------------------------------------------------

namespace {

// Reads one level document, reporting the first problem with the path of the offending value.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // Being marked as not returning matters to the callers: they use a pointer right after its
    // null check, and functions such as LaneValue end in this call without a return value.
    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
        throw TrackContentError(fmt::format("{}: {}: {}", source_, path, problem));
    }

    static std::string Describe(const json& value) {
        switch (value.type()) {
            case json::value_t::null: return "null";
            case json::value_t::boolean: return "a boolean";
            case json::value_t::string: return "a string";
            case json::value_t::array: return "an array";
            case json::value_t::object: return "an object";
            case json::value_t::number_integer:
            case json::value_t::number_unsigned:
            case json::value_t::number_float: return "a number";
            default: return "an unusable value";
        }
    }

    void ExpectObject(const json& value, const std::string& path) const {
        if (!value.is_object()) Fail(path, "expected an object, found " + Describe(value));
    }

    // Misspelt keys would otherwise silently fall back to defaults.
    void OnlyKnownFields(const json& object, const std::string& path,
                         std::initializer_list<std::string_view> known) const {
        // Callers check for an object first; on an array, items() would hand out the indices as
        // keys.
        for (const auto& [key, value] : object.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                Fail(path, fmt::format("unknown field \"{}\"", key));
            }
        }
    }

    // Null means that the key is absent. A key with an explicit JSON null is found and then fails
    // the type check of its reader, so "weight": null is an error, not a request for the default.
    // The pointer leads into the document and lives as long as it does.
    const json* Find(const json& object, std::string_view key) const {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    const json& Require(const json& object, std::string_view key, const std::string& path) const {
        const json* value = Find(object, key);
        if (value == nullptr) Fail(path, fmt::format("missing field \"{}\"", key));
        return *value;
    }

    std::string String(const json& value, const std::string& path) const {
        if (!value.is_string()) Fail(path, "expected a string, found " + Describe(value));
        return value.get<std::string>();
    }

    std::string Name(const json& object, const std::string& path) const {
        std::string name = String(Require(object, "name", path), path + ".name");
        if (name.empty()) Fail(path + ".name", "must not be empty");
        return name;
    }

    float Number(const json& value, const std::string& path) const {
        if (!value.is_number()) Fail(path, "expected a number, found " + Describe(value));
        const double number = value.get<double>();
        // NaN needs the separate test, because comparing it with the limit gives false. The limit
        // also keeps the conversion to float finite.
        if (!std::isfinite(number) || std::fabs(number) > 1.0e9) Fail(path, "number out of range");
        return static_cast<float>(number);
    }

    int Integer(const json& value, const std::string& path) const {
        // Looks at how the number was written: 3 is accepted, 3.0 is stored as a floating-point
        // value and refused.
        if (!value.is_number_integer()) Fail(path, "expected a whole number, found " + Describe(value));
        const auto number = value.get<int64_t>();
        // An unsigned value too large for int64_t arrives here as a negative number and is caught
        // by the lower bound; 18446744073709551615, for example, becomes -1. The upper bound keeps
        // the cast to int lossless.
        if (number < 0 || number > 1000000) Fail(path, "expected a whole number from 0 to 1000000");
        return static_cast<int>(number);
    }

    bool Boolean(const json& value, const std::string& path) const {
        if (!value.is_boolean()) Fail(path, "expected true or false, found " + Describe(value));
        return value.get<bool>();
    }

    // The fallback applies only when the key is absent and is not checked itself. A value that is
    // present has to pass the same checks as a required one.
    float OptionalNumber(const json& object, std::string_view key, const std::string& path, float fallback) const {
        const json* value = Find(object, key);
        return value ? Number(*value, Field(path, key)) : fallback;
    }
    int OptionalInteger(const json& object, std::string_view key, const std::string& path, int fallback) const {
        const json* value = Find(object, key);
        return value ? Integer(*value, Field(path, key)) : fallback;
    }
    bool OptionalBoolean(const json& object, std::string_view key, const std::string& path, bool fallback) const {
        const json* value = Find(object, key);
        return value ? Boolean(*value, Field(path, key)) : fallback;
    }

    // Hands its argument back so that a check can wrap a lookup in one expression; some callers
    // use it for the check alone.
    const json& Array(const json& value, const std::string& path) const {
        if (!value.is_array()) Fail(path, "expected an array, found " + Describe(value));
        return value;
    }

    glm::vec3 Vector(const json& value, const std::string& path) const {
        // The size is tested before the three elements are accessed by index.
        if (!value.is_array() || value.size() != 3) Fail(path, "expected an array of three numbers");
        return {Number(value[0], path + "[0]"), Number(value[1], path + "[1]"), Number(value[2], path + "[2]")};
    }

    Lane LaneValue(const json& value, const std::string& path) const {
        const std::string name = String(value, path);
        for (Lane lane : kLanes) {
            if (ToString(lane) == name) return lane;
        }
        Fail(path, fmt::format("unknown lane \"{}\" (expected left, middle or right)", name));
    }

    // An empty path gives the bare key, without a leading dot. Together with Item this builds
    // paths such as "obstacles[0].parts[1].name".
    static std::string Field(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
    }
    static std::string Item(const std::string& path, size_t index) { return fmt::format("{}[{}]", path, index); }

private:
    // An own copy, so the reader does not depend on the caller's text staying alive.
    std::string source_;
};

TileType ParseTileType(const Reader& reader, const json& value, const std::string& path) {
    const std::string name = reader.String(value, path);
    // A tile type missing from this list is refused as unknown even if ToString has a name for it,
    // so a new type must be added in both places and in the message below.
    for (TileType type : {TileType::normal, TileType::unique, TileType::include, TileType::start, TileType::finish}) {
        if (ToString(type) == name) return type;
    }
    reader.Fail(path, fmt::format("unknown tile type \"{}\" (expected normal, unique, include, start or finish)", name));
}

// A collider either as a box in meters or by the lanes it covers, from `bottom` to `top`.
Box ParseCollider(const Reader& reader, const json& value, const std::string& path) {
    reader.ExpectObject(value, path);
    Box box;
    // The presence of "lanes" selects the form. Each form accepts only its own fields, so mixing
    // "lanes" with "center" is reported as an unknown field.
    if (value.contains("lanes")) {
        reader.OnlyKnownFields(value, path, {"lanes", "bottom", "top", "z", "depth"});
        const json& lanes = reader.Array(value["lanes"], path + ".lanes");
        if (lanes.empty()) reader.Fail(path + ".lanes", "must name at least one lane");
        // Starting values beyond the opposite ends, so that the first lane named replaces first.
        // The list is not empty at this point, hence first <= last after the loop.
        size_t first = 3, last = 0;
        std::array<bool, 3> covered = {false, false, false};
        for (size_t i = 0; i < lanes.size(); ++i) {
            const auto lane = static_cast<size_t>(reader.LaneValue(lanes[i], Reader::Item(path + ".lanes", i)));
            covered[lane] = true;
            first = std::min(first, lane);
            last = std::max(last, lane);
        }
        // One box spans everything between its outermost lanes, so a gap cannot be expressed: left
        // and right give first = 0 and last = 2, and the uncovered lane 1 fails. The order of the
        // names and repeated names make no difference.
        for (size_t lane = first; lane <= last; ++lane) {
            if (!covered[lane]) reader.Fail(path + ".lanes", "a box can only cover neighbouring lanes");
        }
        const float bottom = reader.Number(reader.Require(value, "bottom", path), path + ".bottom");
        const float top = reader.Number(reader.Require(value, "top", path), path + ".top");
        const float depth = reader.Number(reader.Require(value, "depth", path), path + ".depth");
        // This is the centre of the box in depth, not its near edge; without it the box sits in
        // the middle of the tile.
        const float z = reader.OptionalNumber(value, "z", path, kTileSize / 2.0f);
        if (top <= bottom) reader.Fail(path, "top must be above bottom");
        // The box reaches from the left edge of the first lane to the right edge of the last one,
        // so left and middle together give one box two lanes wide.
        const float minX = kLaneMinX[first];
        const float maxX = kLaneMaxX[last];
        box.center = {(minX + maxX) / 2.0f, (bottom + top) / 2.0f, z};
        box.size = {maxX - minX, top - bottom, depth};
    } else {
        reader.OnlyKnownFields(value, path, {"center", "size"});
        box.center = reader.Vector(reader.Require(value, "center", path), path + ".center");
        box.size = reader.Vector(reader.Require(value, "size", path), path + ".size");
    }
    // Covers both forms. For a box given by lanes it is the check that refuses a depth of zero or
    // less.
    if (box.size.x <= 0.0f || box.size.y <= 0.0f || box.size.z <= 0.0f) {
        reader.Fail(path, "a collider needs a positive size in every direction");
    }
    return box;
}

// A missing field gives an empty list, which is valid: an obstacle may have no colliders of its
// own, for instance when its parts carry them.
std::vector<Box> ParseColliders(const Reader& reader, const json& object, const std::string& path) {
    std::vector<Box> boxes;
    if (const json* colliders = reader.Find(object, "colliders")) {
        const std::string field = path + ".colliders";
        reader.Array(*colliders, field);
        for (size_t i = 0; i < colliders->size(); ++i) {
            boxes.push_back(ParseCollider(reader, (*colliders)[i], Reader::Item(field, i)));
        }
    }
    return boxes;
}

// Obstacles and collectibles share this rule: 100 when nothing is given, and 0 is allowed.
float ParseWeight(const Reader& reader, const json& object, const std::string& path) {
    const float weight = reader.OptionalNumber(object, "weight", path, 100.0f);
    if (weight < 0.0f) reader.Fail(path + ".weight", "must not be negative");
    return weight;
}

ObstacleTemplate ParseObstacle(const Reader& reader, const json& value, const std::string& path) {
    reader.ExpectObject(value, path);
    reader.OnlyKnownFields(value, path,
                           {"name", "passableLeft", "passableRight", "passableTop", "passableBottom",
                            "passableMiddle", "weight", "hasObstacleController", "randomPlacement",
                            "colliders", "parts"});
    ObstacleTemplate obstacle;
    obstacle.name = reader.Name(value, path);
    // A way past counts as closed unless the level declares it, whereas the controller and random
    // placement further down are on unless switched off.
    obstacle.passableLeft = reader.OptionalBoolean(value, "passableLeft", path, false);
    obstacle.passableRight = reader.OptionalBoolean(value, "passableRight", path, false);
    obstacle.passableTop = reader.OptionalBoolean(value, "passableTop", path, false);
    obstacle.passableBottom = reader.OptionalBoolean(value, "passableBottom", path, false);
    obstacle.passableMiddle = reader.OptionalBoolean(value, "passableMiddle", path, false);
    obstacle.weight = ParseWeight(reader, value, path);
    obstacle.hasObstacleController = reader.OptionalBoolean(value, "hasObstacleController", path, true);
    obstacle.randomPlacement = reader.OptionalBoolean(value, "randomPlacement", path, true);
    obstacle.colliders = ParseColliders(reader, value, path);
    if (const json* parts = reader.Find(value, "parts")) {
        const std::string field = path + ".parts";
        reader.Array(*parts, field);
        for (size_t i = 0; i < parts->size(); ++i) {
            const std::string partPath = Reader::Item(field, i);
            const json& partValue = (*parts)[i];
            reader.ExpectObject(partValue, partPath);
            // A part cannot contain parts or declare ways past; those belong to the obstacle as a
            // whole.
            reader.OnlyKnownFields(partValue, partPath, {"name", "hasObstacleController", "colliders"});
            ObstaclePart part;
            part.name = reader.Name(partValue, partPath);
            part.hasObstacleController = reader.OptionalBoolean(partValue, "hasObstacleController", partPath, true);
            part.colliders = ParseColliders(reader, partValue, partPath);
            obstacle.parts.push_back(std::move(part));
        }
    }
    return obstacle;
}

CollectibleLayout ParseLayout(const Reader& reader, const json& value, const std::string& path) {
    reader.ExpectObject(value, path);
    CollectibleLayout layout;
    // Read first, because the shape decides which other fields are allowed.
    const std::string shape = reader.String(reader.Require(value, "shape", path), path + ".shape");
    // Returns the value it has checked, so it can wrap the read. Both edges of the tile are
    // included.
    const auto zInTile = [&](float z, const std::string& field) {
        if (z < 0.0f || z > kTileSize) reader.Fail(field, fmt::format("must lie on the tile (0 to {})", kTileSize));
        return z;
    };
    if (shape == "single") {
        reader.OnlyKnownFields(value, path, {"shape", "lane", "z", "height"});
        layout.shape = CollectibleLayout::Shape::single;
        // Both ends get the same depth, so the piece does not depend on how a line would be
        // spread. The count keeps its default, which PiecePositions ignores for this shape.
        layout.fromZ = layout.toZ = zInTile(reader.OptionalNumber(value, "z", path, kTileSize / 2.0f), path + ".z");
    } else if (shape == "line" || shape == "arc") {
        reader.OnlyKnownFields(value, path, {"shape", "lane", "count", "fromZ", "toZ", "height", "peak"});
        layout.shape = shape == "line" ? CollectibleLayout::Shape::line : CollectibleLayout::Shape::arc;
        layout.count = reader.Integer(reader.Require(value, "count", path), path + ".count");
        if (layout.count < 1) reader.Fail(path + ".count", "needs at least one piece");
        // The two ends are checked one by one and not against each other; with fromZ above toZ the
        // pieces simply run from back to front.
        layout.fromZ = zInTile(reader.Number(reader.Require(value, "fromZ", path), path + ".fromZ"), path + ".fromZ");
        layout.toZ = zInTile(reader.Number(reader.Require(value, "toZ", path), path + ".toZ"), path + ".toZ");
        if (layout.shape == CollectibleLayout::Shape::arc) {
            layout.peak = reader.Number(reader.Require(value, "peak", path), path + ".peak");
        } else if (value.contains("peak")) {
            // The field is in the known list for both shapes so that a line with a peak gets this
            // message and not the one about an unknown field.
            reader.Fail(path + ".peak", "only an arc has a peak");
        }
    } else {
        reader.Fail(path + ".shape", fmt::format("unknown shape \"{}\" (expected line, arc or single)", shape));
    }
    layout.lane = reader.LaneValue(reader.Require(value, "lane", path), path + ".lane");
    layout.height = reader.OptionalNumber(value, "height", path, 1.0f);
    if (layout.height < 0.0f) reader.Fail(path + ".height", "must not be negative");
    return layout;
}

CollectibleTemplate ParseCollectible(const Reader& reader, const json& value, const std::string& path) {
    reader.ExpectObject(value, path);
    reader.OnlyKnownFields(value, path,
                           {"name", "tag", "collectibleType", "positionLeft", "positionRight", "positionTop",
                            "positionBottom", "positionMiddle", "heightLevel", "unique", "weight", "layout"});
    CollectibleTemplate collectible;
    collectible.name = reader.Name(value, path);
    if (const json* tag = reader.Find(value, "tag")) collectible.tag = reader.String(*tag, path + ".tag");
    // Stands outside the optional read, so it covers a tag given in the file as well as the
    // template's default.
    if (collectible.tag.empty()) reader.Fail(path + ".tag", "must not be empty");
    if (const json* type = reader.Find(value, "collectibleType")) {
        const std::string name = reader.String(*type, path + ".collectibleType");
        // The type is checked but not stored, since there is only one it can be.
        if (name != "coin") reader.Fail(path + ".collectibleType", fmt::format("unknown collectible type \"{}\" (expected coin)", name));
    }
    collectible.positionLeft = reader.OptionalBoolean(value, "positionLeft", path, false);
    collectible.positionRight = reader.OptionalBoolean(value, "positionRight", path, false);
    collectible.positionTop = reader.OptionalBoolean(value, "positionTop", path, false);
    collectible.positionBottom = reader.OptionalBoolean(value, "positionBottom", path, false);
    collectible.positionMiddle = reader.OptionalBoolean(value, "positionMiddle", path, false);
    collectible.heightLevel = reader.OptionalNumber(value, "heightLevel", path, 0.0f);
    collectible.unique = reader.OptionalBoolean(value, "unique", path, false);
    collectible.weight = ParseWeight(reader, value, path);
    if (const json* layout = reader.Find(value, "layout")) {
        collectible.layout = ParseLayout(reader, *layout, path + ".layout");
    }
    return collectible;
}

template <typename T>
void CheckUniqueNames(const Reader& reader, const std::vector<T>& items, const std::string& field) {
    // The keys are views into the items' names, so the list must not change while the map is in
    // use.
    std::map<std::string_view, size_t> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        // emplace does not overwrite an existing entry, so the message names the first user: if
        // tiles 0 and 2 share a name, tiles[2] is reported as clashing with tiles[0]. References
        // between sections go by name, which is why a name must lead to one item.
        const auto [it, inserted] = seen.emplace(items[i].name, i);
        if (!inserted) {
            reader.Fail(Reader::Item(field, i),
                        fmt::format("the name \"{}\" is already used by {}", items[i].name, Reader::Item(field, it->second)));
        }
    }
}

}  // namespace

TrackContent ParseTrackContent(const json& document, std::string_view source) {
    const Reader reader(source);
    if (!document.is_object()) reader.Fail("document", "expected an object, found " + Reader::Describe(document));
    reader.OnlyKnownFields(document, "document", {"level", "description", "tiles", "tileGroups", "obstacles", "collectibles"});

    TrackContent content;
    content.level = reader.String(reader.Require(document, "level", "document"), "level");
    if (content.level.empty()) reader.Fail("level", "must not be empty");
    if (const json* description = reader.Find(document, "description")) {
        content.description = reader.String(*description, "description");
    }

    // Obstacles first: tiles refer to them.
    const json& obstacles = reader.Array(reader.Require(document, "obstacles", "document"), "obstacles");
    for (size_t i = 0; i < obstacles.size(); ++i) {
        content.obstacles.push_back(ParseObstacle(reader, obstacles[i], Reader::Item("obstacles", i)));
    }
    // Done before the tiles are read, so that fixedObstacle cannot refer to an ambiguous name.
    CheckUniqueNames(reader, content.obstacles, "obstacles");

    const json& tiles = reader.Array(reader.Require(document, "tiles", "document"), "tiles");
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::string path = Reader::Item("tiles", i);
        const json& value = tiles[i];
        reader.ExpectObject(value, path);
        reader.OnlyKnownFields(value, path, {"name", "heightLevel", "tileType", "fixedObstacle", "ground"});
        TileTemplate tile;
        tile.name = reader.Name(value, path);
        tile.heightLevel = reader.Number(reader.Require(value, "heightLevel", path), path + ".heightLevel");
        tile.tileType = ParseTileType(reader, reader.Require(value, "tileType", path), path + ".tileType");
        // An included tile is slipped in between drawn ones without its height being counted, and
        // the start and finish tiles are placed without the height checks of drawn ones.
        const bool placedUnchecked =
            tile.tileType == TileType::include || tile.tileType == TileType::start || tile.tileType == TileType::finish;
        if (placedUnchecked && !Approximately(tile.heightLevel, 0.0f))
            reader.Fail(path + ".heightLevel", fmt::format("a {} tile must be flat", ToString(tile.tileType)));
        // An explicit null means the same as leaving the field out: no fixed obstacle. Other
        // optional fields refuse null.
        if (const json* fixed = reader.Find(value, "fixedObstacle"); fixed && !fixed->is_null()) {
            const std::string name = reader.String(*fixed, path + ".fixedObstacle");
            tile.fixedObstacle = content.FindObstacle(name);
            if (!tile.fixedObstacle) reader.Fail(path + ".fixedObstacle", fmt::format("unknown obstacle \"{}\"", name));
        }
        // Set before the optional ground is looked at, so a tile without one still gets a surface
        // that rises by its heightLevel.
        tile.ground.endHeight = tile.heightLevel;
        if (const json* ground = reader.Find(value, "ground")) {
            const std::string groundPath = path + ".ground";
            reader.ExpectObject(*ground, groundPath);
            reader.OnlyKnownFields(*ground, groundPath, {"layer", "startHeight", "endHeight", "width"});
            if (const json* layer = reader.Find(*ground, "layer")) {
                tile.ground.layer = reader.String(*layer, groundPath + ".layer");
            }
            tile.ground.startHeight = reader.OptionalNumber(*ground, "startHeight", groundPath, 0.0f);
            // Defaults to the tile's own rise, so a ground that gives only a layer or a width
            // passes the comparison below.
            tile.ground.endHeight = reader.OptionalNumber(*ground, "endHeight", groundPath, tile.heightLevel);
            tile.ground.width = reader.OptionalNumber(*ground, "width", groundPath, 2.0f * kTrackHalfWidth);
            if (tile.ground.width <= 0.0f) reader.Fail(groundPath + ".width", "must be positive");
            // The next tile is placed where this one's heightLevel says it ends, so the ground must
            // start at the tile's origin and rise by exactly that much.
            if (std::fabs(tile.ground.startHeight) > 0.001f) {
                reader.Fail(groundPath + ".startHeight", "a tile's ground starts at height 0");
            }
            // The small tolerance absorbs float rounding. A tile with heightLevel 2 and a ground
            // from 0 to 2.5 differs by 0.5 and is refused; otherwise there would be a step at the
            // next tile.
            if (std::fabs(tile.ground.endHeight - tile.ground.startHeight - tile.heightLevel) > 0.001f) {
                reader.Fail(groundPath, fmt::format("rises by {} but the tile's heightLevel is {}",
                                                    tile.ground.endHeight - tile.ground.startHeight, tile.heightLevel));
            }
        }
        // Tiles keep the order of the document, so the index in this list is also the index in the
        // file, and later messages can build "tiles[i]" from it.
        content.tiles.push_back(std::move(tile));
    }
    CheckUniqueNames(reader, content.tiles, "tiles");
    // A track has one start and one finish. With a second one the generator takes the later as
    // the track's end tile and lets the earlier be drawn like any ordinary tile, inside the track.
    for (const TileType end : {TileType::start, TileType::finish}) {
        std::optional<size_t> first;
        for (size_t i = 0; i < content.tiles.size(); ++i) {
            if (content.tiles[i].tileType != end) continue;
            if (first) {
                reader.Fail(Reader::Item("tiles", i) + ".tileType",
                            fmt::format("a second {} tile: \"{}\" is one already", ToString(end),
                                        content.tiles[*first].name));
            }
            // Remembers the index for the message; a further tile of the same type ends the
            // loading above.
            first = i;
        }
    }

    const json& groups = reader.Array(reader.Require(document, "tileGroups", "document"), "tileGroups");
    for (size_t i = 0; i < groups.size(); ++i) {
        const std::string path = Reader::Item("tileGroups", i);
        const json& value = groups[i];
        reader.ExpectObject(value, path);
        reader.OnlyKnownFields(value, path,
                               {"name", "tiles", "startTilesOfTheGroup", "finishTilesOfTheGroup",
                                "minGroupDisplayCount", "maxGroupDisplayCount", "minTileCountWithinTheGroup",
                                "maxTileCountWithinTheGroup", "defaultGroup", "defaultGroupLengthVariation"});
        TileGroupTemplate group;
        group.name = reader.Name(value, path);
        // Turns a list of tile names into indices. A missing list is an error only if it is
        // required, otherwise it gives an empty one. Repeated names are kept, so a tile listed
        // twice appears twice in the result.
        const auto tileList = [&](std::string_view key, bool required) {
            std::vector<size_t> indices;
            const std::string field = Reader::Field(path, key);
            const json* list = required ? &reader.Require(value, key, path) : reader.Find(value, key);
            if (list == nullptr) return indices;
            reader.Array(*list, field);
            for (size_t j = 0; j < list->size(); ++j) {
                const std::string item = Reader::Item(field, j);
                const std::string name = reader.String((*list)[j], item);
                // The tile list is complete by now, so the index found is final.
                const auto tile = content.FindTile(name);
                if (!tile) reader.Fail(item, fmt::format("unknown tile \"{}\"", name));
                indices.push_back(*tile);
            }
            return indices;
        };
        group.tiles = tileList("tiles", true);
        if (group.tiles.empty()) reader.Fail(path + ".tiles", "a group needs tiles to draw from");
        group.startTilesOfTheGroup = tileList("startTilesOfTheGroup", false);
        group.finishTilesOfTheGroup = tileList("finishTilesOfTheGroup", false);
        // The track's start and finish tiles have one place each, its two ends; as a group's
        // opening or closing tile the generator would put them inside the track as well. Opening
        // and closing tiles are placed without the height checks of the middle ones, so only flat
        // ones keep the track between the ground and its highest level.
        for (const auto& [key, list] : {std::pair{"startTilesOfTheGroup", &group.startTilesOfTheGroup},
                                        std::pair{"finishTilesOfTheGroup", &group.finishTilesOfTheGroup}}) {
            // Each list travels with its field name, so both go through the same checks and the
            // message still names the right field.
            for (size_t j = 0; j < list->size(); ++j) {
                const TileTemplate& tile = content.tiles[(*list)[j]];
                const std::string item = Reader::Item(Reader::Field(path, key), j);
                if (tile.tileType == TileType::start || tile.tileType == TileType::finish) {
                    reader.Fail(item, fmt::format("the {} tile \"{}\" cannot open or close a group",
                                                  ToString(tile.tileType), tile.name));
                }
                if (!Approximately(tile.heightLevel, 0.0f)) {
                    reader.Fail(item, fmt::format("\"{}\" rises by {}; opening and closing tiles are flat", tile.name,
                                                  tile.heightLevel));
                }
            }
        }
        group.minGroupDisplayCount = reader.OptionalInteger(value, "minGroupDisplayCount", path, 1);
        group.maxGroupDisplayCount = reader.OptionalInteger(value, "maxGroupDisplayCount", path, 1);
        group.minTileCountWithinTheGroup = reader.OptionalInteger(value, "minTileCountWithinTheGroup", path, 3);
        group.maxTileCountWithinTheGroup = reader.OptionalInteger(value, "maxTileCountWithinTheGroup", path, 6);
        // Compared after the defaults are filled in, so raising only the minimum fails:
        // minGroupDisplayCount 2 alone meets the default maximum of 1. The tile counts behave the
        // same way, with defaults of 3 and 6.
        if (group.minGroupDisplayCount > group.maxGroupDisplayCount) {
            reader.Fail(path, "minGroupDisplayCount is above maxGroupDisplayCount");
        }
        if (group.minTileCountWithinTheGroup > group.maxTileCountWithinTheGroup) {
            reader.Fail(path, "minTileCountWithinTheGroup is above maxTileCountWithinTheGroup");
        }
        group.defaultGroup = reader.OptionalBoolean(value, "defaultGroup", path, false);
        group.defaultGroupLengthVariation = reader.OptionalNumber(value, "defaultGroupLengthVariation", path, 20.0f);
        if (group.defaultGroupLengthVariation < 0.0f || group.defaultGroupLengthVariation > 100.0f) {
            reader.Fail(path + ".defaultGroupLengthVariation", "must be a percentage from 0 to 100");
        }
        // An included tile takes the place of one of the copy's own drawn tiles. A copy with none
        // (a filler may be empty; a short copy may be all opening and closing) has nowhere to put
        // it, and the generator puts it at the very front of the track, before the start tile.
        const bool includes = std::any_of(group.tiles.begin(), group.tiles.end(), [&content](size_t tile) {
            return content.tiles[tile].tileType == TileType::include;
        });
        if (includes) {
            if (group.defaultGroup) reader.Fail(path + ".tiles", "the default group cannot have an include tile");
            // Counts the opening and the closing tile a copy may have, one each at most. With
            // both, framing is 2: a minimum of 2 is refused, and 3 leaves one tile for the include
            // to replace.
            const int framing = (group.startTilesOfTheGroup.empty() ? 0 : 1) + (group.finishTilesOfTheGroup.empty() ? 0 : 1);
            if (group.minTileCountWithinTheGroup <= framing) {
                reader.Fail(path + ".minTileCountWithinTheGroup",
                            fmt::format("a group with an include tile needs room for a tile of its own in every copy: "
                                        "more than {}",
                                        framing));
            }
        }
        content.groups.push_back(std::move(group));
    }
    CheckUniqueNames(reader, content.groups, "tileGroups");

    // No other section refers to collectibles, so unlike the sections above they could be read at
    // any point.
    const json& collectibles = reader.Array(reader.Require(document, "collectibles", "document"), "collectibles");
    for (size_t i = 0; i < collectibles.size(); ++i) {
        content.collectibles.push_back(ParseCollectible(reader, collectibles[i], Reader::Item("collectibles", i)));
    }
    CheckUniqueNames(reader, content.collectibles, "collectibles");
    return content;
}

namespace {
// nlohmann's messages start with an id in brackets that means nothing to a designer.
std::string WithoutExceptionId(const std::string& message) {
    if (!message.empty() && message.front() == '[') {
        const auto end = message.find("] ");
        if (end != std::string::npos) return message.substr(end + 2);
    }
    return message;
}
}  // namespace

TrackContent ParseTrackContentText(std::string_view jsonText, std::string_view source) {
    json document;
    try {
        document = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::exception& e) {
        // Not only syntax errors: the reader refuses a number beyond a double (1e400) as out of range.
        throw TrackContentError(fmt::format("{}: not valid JSON: {}", source, WithoutExceptionId(e.what())));
    }
    // Outside the try block: problems with the content already carry the source and a path, and
    // are not reported as invalid JSON.
    return ParseTrackContent(document, source);
}

TrackContent LoadTrackContentFile(const std::filesystem::path& path) {
    // Binary mode hands the bytes to the parser without line-ending translation.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TrackContentError(fmt::format("{}: cannot open the level file", path.string()));
    std::ostringstream text;
    text << file.rdbuf();
    // Tests the file stream, not the text stream. An empty file sets only the fail bit of the text
    // stream, passes this check and is then reported as invalid JSON.
    if (file.bad()) throw TrackContentError(fmt::format("{}: cannot read the level file", path.string()));
    return ParseTrackContentText(text.str(), path.string());
}

std::filesystem::path DefaultAssetDirectory() {
    // A variable that is set but empty counts as not set. Otherwise its value is used as it is,
    // without checking that the directory exists.
    if (const char* fromEnvironment = std::getenv("RAMPION_ASSETS"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return RR_DEFAULT_ASSET_DIR;
}

// Only composes the path: for the level "forest" it gives levels/forest.json under the asset
// directory. Whether the file exists shows when it is loaded.
std::filesystem::path LevelContentPath(const std::filesystem::path& assetDir, std::string_view level) {
    return assetDir / "levels" / (std::string(level) + ".json");
}

}  // namespace rampion
