// Reading level files, and the geometry rules the level data is held to.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "TrackTestSupport.h"

using namespace rampion;
using namespace track_test;
using nlohmann::json;

namespace {

// Runs a load and returns the text of its TrackContentError. A load that succeeds gives a fixed
// text instead, so the comparison in the test fails with something readable. Exceptions of another
// type pass through to the test framework.
std::string ErrorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const TrackContentError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// Fields left out of the JSON must get their defaults. The fixture has eight tiles, so Up is at
// index 6 and the added Gate at index 8.
TEST(TrackContentLoading, ReadsTheFixtureWithItsDefaults) {
    json level = FixtureLevel();
    level["tiles"].push_back({{"name", "Gate"}, {"heightLevel", 0}, {"tileType", "normal"}, {"fixedObstacle", "Low Wall"}});
    const TrackContent content = Parse(level);
    ASSERT_EQ(content.tiles.size(), 9u);
    EXPECT_EQ(content.tiles[6].heightLevel, 1.0f);
    // The ground was not given, so its end height follows the tile's heightLevel.
    EXPECT_EQ(content.tiles[6].ground.endHeight, 1.0f);
    EXPECT_EQ(content.tiles[6].ground.layer, "Ground");
    // The obstacle's name has been turned into its index in the obstacle list.
    EXPECT_EQ(content.tiles[8].fixedObstacle, std::optional<size_t>(0));
    // Hills names only its tiles, so every number checked here is a default.
    const TileGroupTemplate& hills = content.groups[1];
    EXPECT_EQ(hills.minGroupDisplayCount, 1);
    EXPECT_EQ(hills.maxGroupDisplayCount, 1);
    EXPECT_EQ(hills.minTileCountWithinTheGroup, 3);
    EXPECT_EQ(hills.maxTileCountWithinTheGroup, 6);
    EXPECT_EQ(hills.defaultGroupLengthVariation, 20.0f);
    EXPECT_FALSE(hills.defaultGroup);
    const ObstacleTemplate& wall = content.obstacles[0];
    EXPECT_EQ(wall.weight, 100.0f);
    EXPECT_TRUE(wall.hasObstacleController);
    EXPECT_TRUE(wall.randomPlacement);
    EXPECT_EQ(content.collectibles[0].tag, "Collectible");
    EXPECT_EQ(content.collectibles[0].weight, 100.0f);
}

// Each case spoils one thing in a valid level and expects a message that leads with the source
// name, then the path of the field, then the reason. A new rule for level data belongs here as
// another row.
TEST(TrackContentLoading, BadLevelDataIsRefusedWithTheFieldAtFault) {
    struct Case {
        const char* name;
        void (*change)(json&);
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no level name", [](json& l) { l.erase("level"); }, "fixture: document: missing field \"level\""},
        {"tiles not a list", [](json& l) { l["tiles"] = 3; }, "fixture: tiles: expected an array, found a number"},
        {"height as text", [](json& l) { l["tiles"][2]["heightLevel"] = "flat"; },
         "fixture: tiles[2].heightLevel: expected a number, found a string"},
        {"unknown tile type", [](json& l) { l["tiles"][2]["tileType"] = "bonus"; },
         "fixture: tiles[2].tileType: unknown tile type \"bonus\""},
        {"misspelt field", [](json& l) { l["obstacles"][0]["passableTpo"] = true; },
         "fixture: obstacles[0]: unknown field \"passableTpo\""},
        {"unknown tile in a group", [](json& l) { l["tileGroups"][1]["tiles"][2] = "Z"; },
         "fixture: tileGroups[1].tiles[2]: unknown tile \"Z\""},
        {"unknown fixed obstacle", [](json& l) { l["tiles"][2]["fixedObstacle"] = "Boulder"; },
         "fixture: tiles[2].fixedObstacle: unknown obstacle \"Boulder\""},
        {"duplicate tile name", [](json& l) { l["tiles"][3]["name"] = "A"; },
         "fixture: tiles[3]: the name \"A\" is already used by tiles[2]"},
        {"negative weight", [](json& l) { l["obstacles"][0]["weight"] = -1; },
         "fixture: obstacles[0].weight: must not be negative"},
        {"copies the wrong way round",
         [](json& l) {
             l["tileGroups"][1]["minGroupDisplayCount"] = 3;
             l["tileGroups"][1]["maxGroupDisplayCount"] = 2;
         },
         "fixture: tileGroups[1]: minGroupDisplayCount is above maxGroupDisplayCount"},
        {"fractional tile count", [](json& l) { l["tileGroups"][1]["maxTileCountWithinTheGroup"] = 4.5; },
         "fixture: tileGroups[1].maxTileCountWithinTheGroup: expected a whole number"},
        {"empty group", [](json& l) { l["tileGroups"][1]["tiles"] = json::array(); },
         "fixture: tileGroups[1].tiles: a group needs tiles to draw from"},
        {"ground not meeting the next tile",
         [](json& l) { l["tiles"][6]["ground"] = {{"startHeight", 0}, {"endHeight", 2}}; },
         "fixture: tiles[6].ground: rises by 2 but the tile's heightLevel is 1"},
        {"collider over lanes apart",
         [](json& l) {
             // Left and right without the middle would need a box with a hole in it, so one box
             // cannot stand for them.
             l["obstacles"][0]["colliders"] = json::array(
                 {{{"lanes", {"left", "right"}}, {"bottom", 0}, {"top", 1}, {"depth", 1}}});
         },
         "fixture: obstacles[0].colliders[0].lanes: a box can only cover neighbouring lanes"},
        {"collider upside down",
         [](json& l) {
             l["obstacles"][0]["colliders"] = json::array({{{"lanes", {"left"}}, {"bottom", 2}, {"top", 1}, {"depth", 1}}});
         },
         "fixture: obstacles[0].colliders[0]: top must be above bottom"},
        {"flat collider box",
         [](json& l) {
             l["obstacles"][0]["colliders"] = json::array({{{"center", {0, 1, 15}}, {"size", {2, 0, 1}}}});
         },
         "fixture: obstacles[0].colliders[0]: a collider needs a positive size in every direction"},
        {"unknown lane", [](json& l) { l["collectibles"][0]["layout"] = {{"shape", "single"}, {"lane", "centre"}}; },
         "fixture: collectibles[0].layout.lane: unknown lane \"centre\""},
        {"coins off the tile",
         [](json& l) {
             // Only toZ is wrong: 33 lies past the 30 m tile while 3 is on it, so the message must
             // name toZ and not fromZ.
             l["collectibles"][0]["layout"] = {
                 {"shape", "line"}, {"lane", "left"}, {"count", 5}, {"fromZ", 3}, {"toZ", 33}};
         },
         "fixture: collectibles[0].layout.toZ: must lie on the tile (0 to 30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh level for each case, so that one case's damage cannot set off another's error.
        json level = FixtureLevel();
        c.change(level);
        const std::string message = ErrorOf([&] { Parse(level); });
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the expected text. More text may follow it.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        // Messages stay on one line, so each fits one line of a log.
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(TrackContentLoading, FilesThatAreMissingOrNotJsonNameTheFileAndThePlace) {
    const auto folder = std::filesystem::path(RR_TEST_BINARY_DIR) / "track_test_files";
    std::filesystem::create_directories(folder);
    const auto broken = folder / "Broken.json";
    // The stray comma after "A" is on the fourth line of the file, which the error must name. The
    // stream is a temporary, so the file is written out and closed before it is loaded.
    std::ofstream(broken) << "{\n  \"level\": \"Broken\",\n  \"tiles\": [\n    {\"name\": \"A\",}\n  ]\n}\n";

    const std::string notJson = ErrorOf([&] { LoadTrackContentFile(broken); });
    EXPECT_NE(notJson.find("Broken.json: not valid JSON: "), std::string::npos) << notJson;
    EXPECT_NE(notJson.find("line 4"), std::string::npos) << notJson;
    // The JSON library's own exception prefix must not reach the reader of the message.
    EXPECT_EQ(notJson.find("json.exception"), std::string::npos) << notJson;

    const std::string missing = ErrorOf([&] { LoadTrackContentFile(folder / "Nowhere.json"); });
    EXPECT_NE(missing.find("Nowhere.json: cannot open the level file"), std::string::npos) << missing;
}

// The lanes divide the 6 m wide track at x = -1.2 and 1.2. Middle and left together run from -3 to
// 1.2, a box 4.2 wide centred on -0.9, and the order in which they are named does not matter.
TEST(TrackGeometry, LaneCollidersSpanTheirLanesStrips) {
    json level = FixtureLevel();
    level["obstacles"][0]["colliders"] = json::array(
        {{{"lanes", {"middle", "left"}}, {"bottom", 0.5}, {"top", 2.5}, {"depth", 1.5}},
         {{"lanes", {"right"}}, {"bottom", 0}, {"top", 1}, {"z", 20}, {"depth", 1}}});
    const TrackContent content = Parse(level);
    const Box& both = content.obstacles[0].colliders[0];
    EXPECT_FLOAT_EQ(both.center.x - both.size.x / 2, -3.0f);
    EXPECT_FLOAT_EQ(both.center.x + both.size.x / 2, 1.2f);
    // Bottom 0.5 and top 2.5 become a centre at 1.5 and a height of 2.
    EXPECT_FLOAT_EQ(both.center.y, 1.5f);
    EXPECT_FLOAT_EQ(both.size.y, 2.0f);
    // No z was given, so the box stands in the middle of the 30 m tile.
    EXPECT_FLOAT_EQ(both.center.z, 15.0f);
    const Box& right = content.obstacles[0].colliders[1];
    EXPECT_FLOAT_EQ(right.center.x - right.size.x / 2, 1.2f);
    EXPECT_FLOAT_EQ(right.center.x + right.size.x / 2, 3.0f);
    EXPECT_FLOAT_EQ(right.center.z, 20.0f);
}

// Works out from the boxes alone which ways past an obstacle stay open. A top at 1.0 can be jumped
// and one at 1.3 cannot, and a box that starts at 1.2 leaves room underneath.
TEST(TrackGeometry, CollidersDecideTheWaysPast) {
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        // The rows below fill this by position, so their order must stay the order of the fields.
        WaysPast ways;  // left, right, top, bottom, middle
    };
    // Turns edges into the centre and size a Box holds: -3 to 3 and 0 to 1 become a centre of (0,
    // 0.5, 15) and a size of (6, 1, 1).
    const auto lanes = [](float minX, float maxX, float bottom, float top) {
        return Box{{(minX + maxX) / 2, (bottom + top) / 2, 15}, {maxX - minX, top - bottom, 1}};
    };
    // The thin post is 0.1 m wide at the outer edge of the left strip. It leaves the left lane
    // open, so touching a strip is not enough to block it.
    const std::vector<Case> cases = {
        {"nothing", {}, {true, true, true, true, true}},
        {"low across the track", {lanes(-3, 3, 0, 1.0f)}, {false, false, true, false, false}},
        {"high across the track", {lanes(-3, 3, 1.2f, 3)}, {false, false, false, true, false}},
        {"tall in the middle", {lanes(-1.2f, 1.2f, 0, 3)}, {true, true, false, false, false}},
        {"low on the left", {lanes(-3, -1.2f, 0, 1.0f)}, {false, true, true, false, true}},
        {"tall left and right", {lanes(-3, -1.2f, 0, 3), lanes(1.2f, 3, 0, 3)}, {false, false, false, false, true}},
        {"thin post beside the lane", {lanes(-3, -2.9f, 0, 3)}, {true, true, false, false, true}},
        {"just too high to jump", {lanes(-3, 3, 0, 1.3f)}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObstacleTemplate obstacle;
        obstacle.colliders = c.boxes;
        EXPECT_EQ(WaysPastColliders(obstacle), c.ways);
    }
    // Colliders of parts count as well.
    ObstacleTemplate row;
    // The row has no colliders of its own, so the blocked left lane can come only from its part.
    row.parts = {{"Left", true, {lanes(-3, -1.2f, 0, 3)}}};
    EXPECT_FALSE(WaysPastColliders(row).left);
}

// A sloped slab must still meet its neighbours: its top face starts at height 0 at z 0 and ends at
// the rise at z 30. For a rise of 5 the slab has to be about 30.41 long, since the tilt shortens
// its reach along z.
TEST(TrackGeometry, TheGroundSlabsTopRunsFromStartToEndHeight) {
    for (float rise : {0.0f, 2.0f, -3.0f, 5.0f}) {
        SCOPED_TRACE(rise);
        TileGround ground;
        ground.endHeight = rise;
        const GroundSlab slab = GroundSlabOf(ground);
        // The middle of the top face's near and far edges, rotated about +x by the pitch.
        const float c = std::cos(slab.pitch), s = std::sin(slab.pitch);
        for (float along : {-1.0f, 1.0f}) {
            // A point on the top face relative to the slab's centre, at the near end for -1 and
            // the far end for 1.
            const float localY = slab.box.size.y / 2, localZ = along * slab.box.size.z / 2;
            // Height falls by localZ * s, so ground that rises needs a negative pitch.
            const float y = slab.box.center.y + localY * c - localZ * s;
            const float z = slab.box.center.z + localY * s + localZ * c;
            EXPECT_NEAR(z, along < 0 ? 0.0f : kTileSize, 1e-4f);
            EXPECT_NEAR(y, along < 0 ? 0.0f : rise, 1e-4f);
        }
        EXPECT_EQ(slab.layer, "Ground");
        EXPECT_FLOAT_EQ(slab.box.size.x, 6.0f);
    }
}

// Coin heights are measured from the sloping ground, not from the start of the tile. With a rise
// of 3 and a height of 1, a coin at z 10 sits at 2 and the last one, at z 30, at 4.
TEST(TrackGeometry, CoinsFollowTheGroundOfTheirSlope) {
    CollectibleTemplate line;
    line.heightLevel = 3.0f;
    line.layout = {CollectibleLayout::Shape::line, Lane::right, 4, 0.0f, 30.0f, 1.0f, 0.0f};
    const auto pieces = PiecePositions(line);
    ASSERT_EQ(pieces.size(), 4u);
    for (const auto& piece : pieces) {
        // Coins use the lane's running line at 2.4, which is not the middle of the collider strip
        // from 1.2 to 3.
        EXPECT_FLOAT_EQ(piece.x, 2.4f);
        EXPECT_NEAR(piece.y, 1.0f + 3.0f * piece.z / 30.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(pieces.back().z, 30.0f);

    // Five coins from z 10 to 20 with an extra rise of 2 for the arc. The third is halfway, at z
    // 15, and reaches 1 + 2 = 3, while both ends stay at the base height of 1.
    CollectibleTemplate arc;
    arc.layout = {CollectibleLayout::Shape::arc, Lane::left, 5, 10.0f, 20.0f, 1.0f, 2.0f};
    const auto arcPieces = PiecePositions(arc);
    EXPECT_FLOAT_EQ(arcPieces.front().y, 1.0f);
    EXPECT_FLOAT_EQ(arcPieces[2].y, 3.0f);
    EXPECT_FLOAT_EQ(arcPieces[2].z, 15.0f);
    EXPECT_FLOAT_EQ(arcPieces.back().y, 1.0f);
}

// The tolerance grows with the values: 0.5 apart is close enough at a million, but 0.00001 apart
// is too far at 1. Next to zero hardly anything is left of it, so 1e-30 counts as different and
// only a tiny value such as 1e-44 still passes.
TEST(TrackGeometry, ApproximatelyIsRelativeAndExactAtZero) {
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Approximately(0.0f, 1e-44f));
}
