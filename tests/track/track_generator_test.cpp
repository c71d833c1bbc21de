// The generation rules, on small hand-made levels where each rule shows plainly.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "engine/core/Log.h"
#include "shared/track/TrackPlanJson.h"

using namespace rampion;
using namespace track_test;
using nlohmann::json;

namespace {

// Stands in for the engine's random source: it returns the midpoint, so a range of 12 to 18 gives
// 15. It takes nothing from the generator's own Random1, so tests that replay the command draws
// can leave the look-ahead out of account.
const UniformRange kMiddleLookAhead = [](float from, float to) { return (from + to) / 2.0f; };

// The pairs mix small, equal, negative and extreme 32-bit seeds, and the rules must hold for each
// of them. The lowest int32 value is written as a subtraction because 2147483648 on its own does
// not fit a 32-bit int.
const std::vector<std::pair<int32_t, int32_t>> kSeeds = {
    {1, 2}, {12345, 678}, {-5, 99}, {2147483647, -2147483647 - 1}, {42, 42}, {7, -7}, {100000, 3}, {31337, 271828},
};

// Both chances are in percent, and maxHeight counts height levels. Fields not set here keep the
// defaults of TrackSettings; the filler test depends on that, because its bounds of 80 and 120
// percent come from the default variation of 20.
TrackSettings Settings(int tileCount, float obstacle = 70.0f, float collectible = 70.0f, float maxHeight = 50.0f) {
    TrackSettings settings;
    settings.tileCount = tileCount;
    settings.obstacleProbability = obstacle;
    settings.collectibleProbability = collectible;
    settings.maxHeightLevel = maxHeight;
    return settings;
}

// Builds a drawn group, since defaultGroup is left out. Equal minimum and maximum fix the length
// of a copy, and one number serves for both display counts, so the number of copies is fixed as
// well. Tests can then work out the group layout by hand.
json Group(const char* name, std::vector<std::string> tiles, int minTiles, int maxTiles, int copies = 1) {
    return {{"name", name},
            {"tiles", tiles},
            {"minTileCountWithinTheGroup", minTiles},
            {"maxTileCountWithinTheGroup", maxTiles},
            {"minGroupDisplayCount", copies},
            {"maxGroupDisplayCount", copies}};
}

// Runs the stages up to and including SetTiles, the point where obstacles are decided next.
void RunUpToTiles(TrackGenerator& generator) {
    // The order has to be the one Generate uses. All stages draw from one random state, so a stage
    // left out or moved would shift the later draws, and the replay tests would no longer match
    // the plan of a whole run with the same seeds.
    generator.SetTileGroups();
    generator.ShuffleTileGroups();
    generator.SetTileCountAndInsertTilesToGroups();
    generator.CheckTileCountAndHeightLevel();
    generator.SetTiles();
}

// Relies on FixtureLevel listing Hills at index 1. Start and Finish are added because the later
// default group fills the track, and without those two tiles in it no track can be built.
void MakeHillsASecondDefault(json& level) {
    level["tileGroups"][1]["defaultGroup"] = true;
    level["tileGroups"][1]["tiles"] = {"Start", "Finish", "A", "B", "C", "D", "Up", "Down"};
}

// Counts positions by the index of their group copy. The copies add up to one less than tileCount
// while the track has tileCount plus one positions, so two positions are counted for no copy.
int CountInCopy(const TrackPlan& plan, int copy) {
    int count = 0;
    for (const auto& position : plan.positions) count += position.groupCopy == copy ? 1 : 0;
    return count;
}

}  // namespace

// ---- Groups and fillers ----------------------------------------------------------------------

TEST(TrackGroups, FillersAlternateWithTheDrawnGroupsAndAddUpToTheTrack) {
    // 80 tiles, two drawn groups of exactly 5 and 6 tiles, variation 20: each filler is drawn
    // around (80 - 1 - 11) / 3, so with 18 to 27 tiles, and the last one takes up the rest.
    json level = FixtureLevel();
    // Minimum and maximum are equal here and in the group below, so the drawn groups take exactly
    // 5 + 6 = 11 tiles and only the filler lengths are left to chance.
    level["tileGroups"][1] = Group("Five", {"A", "B", "C", "D"}, 5, 5);
    level["tileGroups"].push_back(Group("Six", {"A", "B", "C", "D", "Up", "Down"}, 6, 6));
    const TrackContent content = Parse(level);

    for (const auto& [seed1, seed2] : kSeeds) {
        SCOPED_TRACE(::testing::Message() << "seeds " << seed1 << ", " << seed2);
        TrackGenerator generator(content, Settings(80), seed1, seed2);
        generator.SetTileGroups();
        generator.ShuffleTileGroups();
        ASSERT_EQ(generator.CurrentTileCount(), 11);
        // Copies the random state just before the filler lengths are drawn. The copy can be
        // advanced on its own, so the test works out the same draws without disturbing the
        // generator. Taken one stage earlier or later, it would yield other numbers.
        Random1 replay = generator.Rand();
        generator.SetTileCountAndInsertTilesToGroups();

        const auto& copies = generator.GroupCopies();
        ASSERT_EQ(copies.size(), 5u);
        for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(copies[i].filler, i % 2 == 0) << "copy " << i;

        // 80 - 1 - 11 leaves 68 tiles for three fillers, about 22.67 each. 80 and 120 percent of
        // that are 18.13 and 27.2, which round to the limits 18 and 27 checked below.
        const float per = 68.0f / 3.0f;
        int drawn[3];
        for (int& filler : drawn) filler = RoundHalfToEven(replay.Range(per * 80.0f / 100.0f, per * 120.0f / 100.0f));
        for (int filler : drawn) {
            EXPECT_GE(filler, 18);
            EXPECT_LE(filler, 27);
        }
        // The first two fillers keep their drawn lengths. The last gets what is left of 79: after
        // draws of 18 and 27 it has 79 - 11 - 45 = 23 tiles. It may leave the range of 18 to 27,
        // since two draws of 18 would leave it 32, so its own draw is checked for range only.
        EXPECT_EQ(copies[0].tileCount, drawn[0]);
        EXPECT_EQ(copies[2].tileCount, drawn[1]);
        EXPECT_EQ(copies[4].tileCount, 79 - 11 - drawn[0] - drawn[1]);

        // Every copy gets exactly its length on the track.
        TrackGenerator whole(content, Settings(80), seed1, seed2);
        // A second generator with the same seeds runs every stage, so its copies have to match
        // those of the staged one. The plan is held by reference, so the generator must outlive
        // its use.
        const TrackPlan& plan = whole.Generate();
        ASSERT_EQ(plan.positions.size(), 81u);
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(CountInCopy(plan, static_cast<int>(i)), copies[i].tileCount) << "copy " << i;
        }
    }
}

// Ten tiles leave 9 for the groups, but the drawn ones want 5 + 6 = 11. With those lengths kept, a
// sum of 9 means the single filler stands at -2, so code that reads tileCount must cope with a
// negative value.
TEST(TrackGroups, WhenTheDrawnGroupsAlreadyOverfillTheTrackOneFillerAbsorbsTheDifference) {
    json level = FixtureLevel();
    level["tileGroups"][1] = Group("Five", {"A", "B", "C", "D"}, 5, 5);
    level["tileGroups"].push_back(Group("Six", {"A", "B", "C", "D"}, 6, 6));
    const TrackContent content = Parse(level);
    for (const auto& [seed1, seed2] : kSeeds) {
        TrackGenerator generator(content, Settings(10), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        ASSERT_EQ(plan.groupCopies.size(), 3u);
        EXPECT_TRUE(plan.groupCopies[0].filler);
        int sum = 0;
        for (const auto& copy : plan.groupCopies) sum += copy.tileCount;
        EXPECT_EQ(sum, 9);
        // The drawn groups are cut where the track is full.
        EXPECT_EQ(plan.positions.size(), 11u);
        // The cut must not cost the track its end: the finish tile still takes the last of the 11
        // positions.
        EXPECT_EQ(content.tiles[plan.positions.back().tile].name, "Finish");
    }
}

TEST(TrackGroups, TheTrackHasTileCountPlusOneEntriesFromStartToFinish) {
    const TrackContent content = Parse(FixtureLevel());
    // Expected values follow from 30 meters a tile and 25 meters a second, with the seconds
    // rounded up. Two tiles make 60 meters and 2.4 seconds, so 3; seven make 210 meters and 8.4
    // seconds, so 9. The longer tracks divide evenly.
    struct Case {
        int tileCount;
        int meters;
        int seconds;
    };
    for (const Case& c : {Case{2, 60, 3}, Case{7, 210, 9}, Case{30, 900, 36}, Case{80, 2400, 96}, Case{600, 18000, 720}}) {
        SCOPED_TRACE(::testing::Message() << c.tileCount << " tiles");
        TrackGenerator generator(content, Settings(c.tileCount), 3, 4);
        const TrackPlan& plan = generator.Generate();
        ASSERT_TRUE(plan.built);
        ASSERT_EQ(plan.positions.size(), static_cast<size_t>(c.tileCount + 1));
        EXPECT_EQ(content.tiles[plan.positions.front().tile].name, "Start");
        EXPECT_EQ(content.tiles[plan.positions.back().tile].name, "Finish");
        EXPECT_EQ(plan.totalMeters, c.meters);
        EXPECT_EQ(plan.seconds, c.seconds);
    }
}

// ---- Tile rules ------------------------------------------------------------------------------

TEST(TrackTiles, ATileNeverRecursWithinFourPositions) {
    // Four ordinary tiles per group: after any three of them the fourth is the only choice.
    const TrackContent content = Parse(FixtureLevel());
    for (const auto& [seed1, seed2] : kSeeds) {
        TrackGenerator generator(content, Settings(120), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        EXPECT_FALSE(LogContains(plan, "No suitable tile found"));
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            // The rule is checked only for tiles placed as middle; those with another placement
            // are passed over as the later tile of a pair, though they still count as the earlier
            // one.
            if (plan.positions[i].placement != TilePlacement::middle) continue;
            // Looking back three positions allows A B C D A but not A B C A. The test back <= i
            // stops the unsigned i - back from wrapping round at the start of the track.
            for (size_t back = 1; back <= 3 && back <= i; ++back) {
                EXPECT_NE(plan.positions[i].tile, plan.positions[i - back].tile) << "positions " << i - back << " and " << i;
            }
        }
    }
}

// With A, B and C as the filler's only ordinary tiles, the last three positions can use up all of
// them. The generator must then break the rule against repeats rather than stop, so the track
// still gets its 41 positions.
TEST(TrackTiles, WithoutAFourthTileTheLastCandidateIsTakenAndTheFaultLogged) {
    json level = FixtureLevel();
    level["tileGroups"][0]["tiles"] = {"Start", "Finish", "A", "B", "C"};
    const TrackContent content = Parse(level);
    // The capture has to exist before Generate runs, or the errors would be gone by the time they
    // are looked for. The same text must also be in the plan's own log, which the JSON output
    // passes on.
    engine::LogCapture capture;
    TrackGenerator generator(content, Settings(40), 5, 6);
    const TrackPlan& plan = generator.Generate();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No suitable tile found for tile group: Filler"));
    EXPECT_TRUE(LogContains(plan, "No suitable tile found for tile group: Filler"));
    EXPECT_EQ(plan.positions.size(), 41u);
    size_t fallbacks = 0;
    for (const auto& position : plan.positions) fallbacks += position.placement == TilePlacement::fallback ? 1 : 0;
    EXPECT_GT(fallbacks, 0u);
    // Ties the log to the track: one error for each position filled by fallback, so neither a
    // silent fallback nor a repeated message gets through.
    EXPECT_EQ(capture.CountContaining("No suitable tile found"), fallbacks);
}

TEST(TrackTiles, TheTrackStaysBetweenGroundAndTheHighestLevel) {
    json level = FixtureLevel();
    // Two copies of 30 tiles give the ramps room to climb to the limit of 2 and be held there.
    // Short copies might stay low and leave the upper limit untested.
    level["tileGroups"][1] = Group("Hills", {"A", "B", "C", "D", "Up", "Down"}, 30, 30, 2);
    const TrackContent content = Parse(level);
    for (const auto& [seed1, seed2] : kSeeds) {
        TrackGenerator generator(content, Settings(200, 70, 70, 2), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        float highest = 0.0f;
        for (const auto& position : plan.positions) {
            // The height is where a tile begins and heightLevel is what it adds, so the sum is
            // where it ends. An Up tile from 1 ends at 2, the limit set here; another Up after it
            // would end at 3 and fail.
            EXPECT_GE(position.height + position.heightLevel, 0.0f);
            EXPECT_LE(position.height + position.heightLevel, 2.0f);
            highest = std::max(highest, position.height + position.heightLevel);
        }
        // Keeps the test from passing on a flat track, which would satisfy both limits without a
        // single ramp. Exact comparison works because the heights are sums of whole levels, which
        // a float holds without rounding.
        EXPECT_EQ(highest, 2.0f);
    }
}

TEST(TrackTiles, UniqueTilesOccurOnceInEachCopyOfTheirGroup) {
    json level = FixtureLevel();
    level["tiles"].push_back({{"name", "Well"}, {"heightLevel", 0}, {"tileType", "unique"}});
    // Three of the seven entries are the well and each copy has eight tiles, so a second well in a
    // copy would be likely if the unique rule were not applied.
    level["tileGroups"][1] = Group("Square", {"A", "B", "C", "D", "Well", "Well", "Well"}, 8, 8, 3);
    const TrackContent content = Parse(level);
    const size_t well = *content.FindTile("Well");
    for (const auto& [seed1, seed2] : kSeeds) {
        TrackGenerator generator(content, Settings(80), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        // A copy gets an entry only once a well is found in it, so the check for exactly 1 means
        // at most one well a copy. The size check at the end supplies the other half: at least two
        // of the three copies must really have one.
        std::map<int, int> wellsPerCopy;
        for (const auto& position : plan.positions) {
            if (position.tile == well) ++wellsPerCopy[position.groupCopy];
        }
        for (const auto& [copy, wells] : wellsPerCopy) {
            EXPECT_FALSE(plan.groupCopies[static_cast<size_t>(copy)].filler);
            EXPECT_EQ(wells, 1) << "copy " << copy;
        }
        // Listed three times, it is drawn often; only the rule keeps it to one per copy.
        EXPECT_GE(wellsPerCopy.size(), 2u);
    }
}

TEST(TrackTiles, IncludedTilesReplaceAnOrdinaryTileOfTheirGroupCopy) {
    json level = FixtureLevel();
    level["tiles"].push_back({{"name", "Shrine"}, {"heightLevel", 0}, {"tileType", "include"}});
    // Four ordinary tiles stand beside the shrine, enough for the rule against repeats. Each copy
    // has four tiles, one of which has to give way.
    level["tileGroups"][1] = Group("Temple", {"Shrine", "A", "B", "C", "D"}, 4, 4, 2);
    const TrackContent content = Parse(level);
    const size_t shrine = *content.FindTile("Shrine");
    for (const auto& [seed1, seed2] : kSeeds) {
        TrackGenerator generator(content, Settings(80), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        // The total must stay at 81: an included tile takes over a position and does not lengthen
        // the track.
        ASSERT_EQ(plan.positions.size(), 81u);
        // Goes over the copies rather than over the shrines found, so a drawn copy that got no
        // shrine fails too. Fillers must have none, since the shrine is not in their tile list.
        for (size_t copy = 0; copy < plan.groupCopies.size(); ++copy) {
            int shrines = 0;
            for (const auto& position : plan.positions) {
                if (position.groupCopy == static_cast<int>(copy) && position.tile == shrine) ++shrines;
            }
            EXPECT_EQ(shrines, plan.groupCopies[copy].filler ? 0 : 1) << "copy " << copy;
        }
    }
}

// Suppose Up, A, Down run from 0 to 1 and back, and the flat shrine replaces Up. If the later
// heights stayed as they were, they would no longer fit the tiles; if they only moved down by one,
// Down would end at -1. Replacing Down instead leaves the track one level too high for the next
// Up.
TEST(TrackTiles, ARampDisplacedByAnIncludedTileTakesItsHeightWithIt) {
    json level = FixtureLevel();
    level["tiles"].push_back({{"name", "Shrine"}, {"heightLevel", 0}, {"tileType", "include"}});
    level["tileGroups"][1] = Group("Temple", {"Shrine", "A", "B", "C", "D", "Up", "Down"}, 3, 6, 4);
    const TrackContent content = Parse(level);
    for (const auto& [seed1, seed2] : kSeeds) {
        SCOPED_TRACE(::testing::Message() << "seeds " << seed1 << ", " << seed2);
        // A maximum height of 1 leaves no slack: a single level of error after a displaced ramp
        // can already break one of the two limits below.
        TrackGenerator generator(content, Settings(120, 70, 70, 1), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        for (const auto& position : plan.positions) {
            ASSERT_GE(position.height + position.heightLevel, 0.0f);
            ASSERT_LE(position.height + position.heightLevel, 1.0f);
        }
        // The height the generator went on from is the one the track reached.
        EXPECT_EQ(generator.CurrentHeightLevel(), plan.positions.back().height + plan.positions.back().heightLevel);
    }
}

TEST(TrackTiles, AnIncludedTileOfACopyWithoutTilesGoesToTheVeryFront) {
    // The draw of its place has equal bounds, and the generator gives 0 for those.
    json level = FixtureLevel();
    level["tiles"].push_back({{"name", "Shrine"}, {"heightLevel", 0}, {"tileType", "include"}});
    level["tileGroups"][1] = Group("Temple", {"Shrine", "A", "B", "C", "D"}, 1, 1);
    // Level files may not ask for such copies; the generator still places what it is given.
    TrackContent content = Parse(level);
    // Set after parsing because the parser would refuse the level. Zero tiles give the copy no
    // position of its own, so the included tile has nothing to replace and its place is drawn
    // between equal bounds.
    content.groups[1].minTileCountWithinTheGroup = 0;
    content.groups[1].maxTileCountWithinTheGroup = 0;
    for (const auto& [seed1, seed2] : kSeeds) {
        // Both chances are 100, so an empty front position comes from the rule that keeps it free
        // and not from a missed draw.
        TrackGenerator generator(content, Settings(80, 100, 100), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        const auto names = TileNames(content, plan);
        ASSERT_EQ(names.size(), 81u);
        EXPECT_EQ(names[0], "Shrine");
        EXPECT_EQ(plan.positions[0].placement, TilePlacement::included);
        EXPECT_EQ(names[1], "Start");
        EXPECT_EQ(names.back(), "Finish");
        // The front position stays free whatever tile stands there.
        EXPECT_FALSE(plan.positions[0].obstacle);
        EXPECT_FALSE(plan.positions[0].collectible);
    }
}

// ---- Obstacles -------------------------------------------------------------------------------

TEST(TrackObstacles, SlopesGetNoObstacleAndCostNoDraw) {
    // Replays the obstacle draws from the generator's state before them: a chance for every flat
    // tile and, when it hits, a weight draw unless the tile has a fixed obstacle. Any extra or
    // missing draw makes the replay drift from the track and end in another generator state.
    json level = FixtureLevel();
    // The gate carries the Arch as its fixed obstacle. When the chance hits, the tile takes it
    // without a weight draw, which is the one case where a hit costs one draw and not two.
    level["tiles"].push_back({{"name", "Gate"}, {"heightLevel", 0}, {"tileType", "normal"}, {"fixedObstacle", "Arch"}});
    level["tileGroups"][0]["tiles"] = {"Start", "Finish", "A", "B", "C", "D", "Up", "Down"};
    level["tileGroups"][1] = Group("Hills", {"A", "B", "Gate", "D", "Up", "Down"}, 6, 6, 2);
    // The Arch has randomPlacement off, so it stays out of the weighted choice. That leaves 100
    // for Low Wall and 50 for Block, 150 in all.
    level["obstacles"] = json::array({{{"name", "Low Wall"}, {"passableTop", true}, {"weight", 100}},
                                      {{"name", "Arch"}, {"passableBottom", true}, {"randomPlacement", false}},
                                      {{"name", "Block"}, {"passableLeft", true}, {"weight", 50}}});
    const TrackContent content = Parse(level);
    // The plan names an obstacle by its index in the content, which follows the order of the array
    // above. Reordering that array means changing these numbers.
    const size_t lowWall = 0, arch = 1, block = 2;

    for (const auto& [seed1, seed2] : kSeeds) {
        SCOPED_TRACE(::testing::Message() << "seeds " << seed1 << ", " << seed2);
        const TrackSettings settings = Settings(80, 60, 70, 3);
        TrackGenerator whole(content, settings, seed1, seed2);
        const TrackPlan& plan = whole.Generate();
        TrackGenerator staged(content, settings, seed1, seed2);
        RunUpToTiles(staged);
        // The snapshot sits between SetTiles and SetObstacles, so the first number it yields is
        // the first obstacle chance. SetObstacles then moves the staged generator to the state
        // that the replay has to reach by itself.
        Random1 replay = staged.Rand();
        staged.SetObstacles();

        int slopes = 0, arches = 0;
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            const TrackPosition& position = plan.positions[i];
            const TileTemplate& tile = content.tiles[position.tile];
            std::optional<size_t> expected;
            if (tile.heightLevel == 0.0f) {
                if (replay.Range(0.0f, 100.0f) <= 60.0f) {
                    if (tile.fixedObstacle) {
                        expected = *tile.fixedObstacle;
                    } else {
                        // The draw walks the summed weights: 40 falls below 100 and gives Low
                        // Wall, 120 falls below 150 and gives Block. A draw of exactly 150 would
                        // choose nothing.
                        const float weight = replay.Range(0.0f, 150.0f);
                        if (weight < 100.0f) expected = lowWall;
                        else if (weight < 150.0f) expected = block;
                    }
                }
            } else {
                ++slopes;
                EXPECT_FALSE(position.obstacle) << "slope at " << i;
            }
            // The ends are cleared only after their draws have been replayed, because the
            // generator draws for them as well and empties them later. Skipping them at the top of
            // the loop would shift the numbers for the rest of the track.
            if (i == 0 || i + 1 == plan.positions.size()) expected.reset();
            ASSERT_EQ(position.obstacle.has_value(), expected.has_value()) << "position " << i;
            if (expected) {
                EXPECT_EQ(position.obstacle->obstacle, *expected) << "position " << i;
                arches += *expected == arch ? 1 : 0;
            }
        }
        // Without a slope on the track, the rule that slopes cost no draw would not have been
        // tried at all.
        EXPECT_GT(slopes, 0);
        // Equal seeds at the end prove that the number of draws matches too. An extra draw after
        // the last tile would change no obstacle and could be seen only here.
        EXPECT_EQ(replay.seed1, staged.Rand().seed1);
        EXPECT_EQ(replay.seed2, staged.Rand().seed2);
    }
}

TEST(TrackObstacles, EveryPieceGetsItsOwnNumberAndTheStartAndFinishNumbersStayUsed) {
    json level = FixtureLevel();
    // Taking Up and Down out of Hills makes the whole track flat, so with a chance of 100 each
    // position draws an obstacle and the numbers can be predicted.
    level["tileGroups"][1]["tiles"] = {"A", "B", "C", "D"};
    // One row uses three numbers: component 0 for the row itself, then 1 and 2 for its two parts.
    level["obstacles"] = json::array({{{"name", "Barrels"},
                                       {"passableTop", true},
                                       {"parts", json::array({{{"name", "Barrel 1"}}, {{"name", "Barrel 2"}}})}}});
    const TrackContent content = Parse(level);
    TrackGenerator generator(content, Settings(80, 100, 0), 8, 9);
    const TrackPlan& plan = generator.Generate();

    // Every tile is flat and the chance always hits, so even the start and finish tiles drew a
    // barrel row, numbers 0 to 2 and the last three, before being cleared.
    ASSERT_EQ(plan.obstacleNumbers.size(), 3u * plan.positions.size());
    EXPECT_FALSE(plan.positions.front().obstacle);
    EXPECT_FALSE(plan.positions.back().obstacle);
    int next = 0;
    for (size_t i = 0; i < plan.positions.size(); ++i) {
        const bool ends = i == 0 || i + 1 == plan.positions.size();
        // Numbers run on without gaps along the track, so position i holds 3i to 3i + 2. Position
        // 1 has 3, 4 and 5, because the cleared start tile keeps 0, 1 and 2.
        std::vector<int> expected = {next, next + 1, next + 2};
        for (int component = 0; component < 3; ++component) {
            const ObstacleNumber& number = plan.obstacleNumbers[static_cast<size_t>(next + component)];
            EXPECT_EQ(number.position, i);
            EXPECT_EQ(number.component, component);
            // Numbers of cleared obstacles stay in the table, marked as off the track. The race
            // test needs this: it publishes a destroy event for such numbers and expects no
            // warning the first time.
            EXPECT_EQ(number.onTrack, !ends);
        }
        if (!ends) {
            ASSERT_TRUE(plan.positions[i].obstacle) << "position " << i;
            EXPECT_EQ(plan.positions[i].obstacle->ids, expected) << "position " << i;
        }
        next += 3;
    }
}

// ---- Collectibles ----------------------------------------------------------------------------

TEST(TrackCollectibles, EveryTileDrawsAWholePercentChanceAndUpToAThousandPicks) {
    // One flat coin line: a flat tile whose chance hits takes it at the first pick, a slope spends
    // all thousand picks in vain. The chance is a whole number from 0 to 99.
    json level = FixtureLevel();
    level["tileGroups"][0]["tiles"] = {"Start", "Finish", "A", "B", "C", "D", "Up", "Down"};
    level["collectibles"] = json::array({{{"name", "Coins"}, {"weight", 100}}});
    const TrackContent content = Parse(level);
    for (const auto& [seed1, seed2] : kSeeds) {
        SCOPED_TRACE(::testing::Message() << "seeds " << seed1 << ", " << seed2);
        const TrackSettings settings = Settings(60, 50, 50, 5);
        TrackGenerator whole(content, settings, seed1, seed2);
        const TrackPlan& plan = whole.Generate();
        TrackGenerator staged(content, settings, seed1, seed2);
        // The obstacle stage must also run before the snapshot, since its draws come first in the
        // same random state. The replay then begins at the first collectible chance.
        RunUpToTiles(staged);
        staged.SetObstacles();
        Random1 replay = staged.Rand();
        staged.SetCollectibles();

        int slopes = 0;
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            const bool flat = plan.positions[i].heightLevel == 0.0f;
            slopes += flat ? 0 : 1;
            bool expected = false;
            // Two integers choose the Range whose upper bound is excluded, so the chance runs from
            // 0 to 99. A hit is chance <= 50, which takes in 51 of the 100 values.
            const int32_t chance = replay.Range(0, 100);
            ASSERT_GE(chance, 0);
            ASSERT_LT(chance, 100);
            if (chance <= 50) {
                for (int pick = 0; pick < 1000; ++pick) {
                    // The draw must stand before the check for flat ground. The other way round, a
                    // slope would skip its draws, while the generator spends a thousand of them
                    // there, and the replay would drift.
                    if (replay.Range(0.0f, 100.0f) < 100.0f && flat) {
                        expected = true;
                        break;
                    }
                }
            }
            if (i == 0 || i + 1 == plan.positions.size()) expected = false;
            EXPECT_EQ(plan.positions[i].collectible.has_value(), expected) << "position " << i;
        }
        EXPECT_GT(slopes, 0);
        EXPECT_EQ(replay.seed1, staged.Rand().seed1);
        EXPECT_EQ(replay.seed2, staged.Rand().seed2);
    }
}

TEST(TrackCollectibles, ACollectibleFitsItsTileAndTheWaysPastItsObstacle) {
    json level = FixtureLevel();
    level["tileGroups"][0]["tiles"] = {"Start", "Finish", "A", "B", "C", "D", "Up", "Down"};
    level["obstacles"] = json::array({{{"name", "Left Open"}, {"passableLeft", true}},
                                      {{"name", "Jumpable"}, {"passableTop", true}, {"passableMiddle", true}}});
    // The lines differ in way and slope so that each fitting rule can turn some of them down.
    // Treasure asks for no way and has a large weight, so it is picked often, and only its unique
    // flag holds it to one on the track.
    level["collectibles"] = json::array({
        {{"name", "Left Line"}, {"positionLeft", true}},
        {{"name", "Arc"}, {"positionTop", true}},
        {{"name", "Middle Line"}, {"positionMiddle", true}},
        {{"name", "Uphill Line"}, {"positionLeft", true}, {"heightLevel", 1}},
        {{"name", "Downhill Line"}, {"positionRight", true}, {"heightLevel", -1}},
        {{"name", "Treasure"}, {"unique", true}, {"weight", 400}},
    });
    const TrackContent content = Parse(level);
    const size_t treasure = *content.FindCollectible("Treasure");
    for (const auto& [seed1, seed2] : kSeeds) {
        TrackGenerator generator(content, Settings(80, 80, 100, 4), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        int treasures = 0;
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            const TrackPosition& position = plan.positions[i];
            if (!position.collectible) continue;
            const CollectibleTemplate& collectible = content.collectibles[*position.collectible];
            // The heights must be equal, not merely both sloped: the uphill line belongs on Up
            // only and the downhill line on Down only.
            EXPECT_EQ(collectible.heightLevel, position.heightLevel) << "position " << i;
            treasures += *position.collectible == treasure ? 1 : 0;
            if (!position.obstacle) continue;
            const ObstacleTemplate& obstacle = content.obstacles[position.obstacle->obstacle];
            // Reads as "if the collectible needs this way, the obstacle must leave it open". The
            // right side needs no check, because the only line placed there is the downhill one
            // and slopes carry no obstacle.
            EXPECT_TRUE(!collectible.positionLeft || obstacle.passableLeft) << "position " << i;
            EXPECT_TRUE(!collectible.positionTop || obstacle.passableTop) << "position " << i;
            EXPECT_TRUE(!collectible.positionMiddle || obstacle.passableMiddle) << "position " << i;
        }
        EXPECT_LE(treasures, 1);
    }
}

TEST(TrackCollectibles, StartAndFinishStayFree) {
    const TrackContent content = Parse(FixtureLevel());
    for (const auto& [seed1, seed2] : kSeeds) {
        // The fixture's obstacle leaves the top open and its coins lie on top, so both fit on one
        // tile. With both chances at 100, an empty end can only come from clearing.
        TrackGenerator generator(content, Settings(30, 100, 100), seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        for (const TrackPosition* end : {&plan.positions.front(), &plan.positions.back()}) {
            EXPECT_FALSE(end->obstacle);
            EXPECT_FALSE(end->collectible);
        }
        // With every chance hitting, the rest of the (flat) track is full.
        for (size_t i = 1; i + 1 < plan.positions.size(); ++i) {
            // Slopes are passed over because they get no obstacle and the fixture's coin line is
            // for flat tiles only.
            if (plan.positions[i].heightLevel != 0.0f) continue;
            EXPECT_TRUE(plan.positions[i].obstacle) << "position " << i;
            EXPECT_TRUE(plan.positions[i].collectible) << "position " << i;
        }
    }
}

// ---- Computer opponents' commands ------------------------------------------------------------

TEST(TrackNpcCommands, CommandsTakeOnlyTheOpenWaysPastEachObstacle) {
    struct Case {
        const char* name;
        json flags;
        std::set<NpcCommandType> expected;
    };
    using T = NpcCommandType;
    // Each row gives the flags of the level's one obstacle and the complete set of commands it may
    // lead to. With no way open, the opponent gets None even though an obstacle stands there.
    const std::vector<Case> cases = {
        {"top only", {{"passableTop", true}}, {T::Jump}},
        {"bottom only", {{"passableBottom", true}}, {T::Duck}},
        {"middle only", {{"passableMiddle", true}}, {T::Middle}},
        {"left and right", {{"passableLeft", true}, {"passableRight", true}}, {T::Left, T::Right}},
        {"right and top", {{"passableRight", true}, {"passableTop", true}}, {T::Right, T::Jump}},
        {"every way",
         {{"passableLeft", true}, {"passableRight", true}, {"passableTop", true}, {"passableBottom", true},
          {"passableMiddle", true}},
         {T::Left, T::Right, T::Jump, T::Duck, T::Middle}},
        {"no way", json::object(), {T::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json level = FixtureLevel();
        json obstacle = c.flags;
        obstacle["name"] = "Obstacle";
        level["obstacles"] = json::array({obstacle});
        const TrackContent content = Parse(level);
        TrackGenerator generator(content, Settings(40, 100, 0), 21, 22);
        const TrackPlan& plan = generator.Generate();
        std::set<NpcCommandType> seen;
        // Twelve lists over a track full of obstacles give each open way many chances to be drawn.
        // That lets the final comparison ask for the exact set: a closed way and a missing one
        // both fail.
        for (int list = 0; list < 12; ++list) {
            const auto commands = generator.GenerateNpcCommandList(kMiddleLookAhead);
            ASSERT_EQ(commands.size(), plan.positions.size());
            for (size_t i = 0; i < commands.size(); ++i) {
                EXPECT_EQ(commands[i].id, 0);
                if (plan.positions[i].obstacle) {
                    seen.insert(commands[i].type);
                } else {
                    EXPECT_EQ(commands[i].type, T::None) << "position " << i;
                }
            }
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(TrackNpcCommands, TheDrawNumbersTheOpenWaysLeftRightTopBottomMiddle) {
    // Replays the draws: one per obstacle, none where the tile is free.
    json level = FixtureLevel();
    level["obstacles"] = json::array({{{"name", "Open"},
                                       {"passableLeft", true},
                                       {"passableRight", true},
                                       {"passableTop", true},
                                       {"passableBottom", true},
                                       {"passableMiddle", true}},
                                      {{"name", "Sides"}, {"passableBottom", true}, {"passableLeft", true}}});
    const TrackContent content = Parse(level);
    using T = NpcCommandType;
    // The first index is the obstacle's place in the level, the second the number drawn. Sides
    // names bottom before left in its flags, yet left still comes first, so the numbering is the
    // generator's own.
    const std::vector<std::vector<T>> waysInOrder = {{T::Left, T::Right, T::Jump, T::Duck, T::Middle},
                                                     {T::Left, T::Duck}};
    // A chance of 60 leaves some tiles free, which is needed to show that a free tile costs no
    // draw.
    TrackGenerator generator(content, Settings(80, 60, 0), 31, 41);
    const TrackPlan& plan = generator.Generate();
    for (int list = 0; list < 3; ++list) {
        // The snapshot is taken anew for each list, because each list goes on from the random
        // state in which the one before it ended.
        Random1 replay = generator.Rand();
        const auto commands = generator.GenerateNpcCommandList(kMiddleLookAhead);
        for (size_t i = 0; i < plan.positions.size(); ++i) {
            if (!plan.positions[i].obstacle) continue;
            const auto& ways = waysInOrder[plan.positions[i].obstacle->obstacle];
            // The upper bound is excluded, hence the plus one. For Sides the draw is 1 or 2, and 2
            // stands for Duck, found at index 1.
            const int32_t way = replay.Range(1, static_cast<int32_t>(ways.size()) + 1);
            EXPECT_EQ(commands[i].type, ways[static_cast<size_t>(way - 1)]) << "position " << i;
        }
        EXPECT_EQ(replay.seed1, generator.Rand().seed1);
        EXPECT_EQ(replay.seed2, generator.Rand().seed2);
    }
}

TEST(TrackNpcCommands, OpponentsAskingOneAfterTheOtherGetDifferentLists) {
    const TrackContent content = LoadShippedLevel("Wildwest");
    TrackGenerator generator(content, Settings(80), 77, 88);
    generator.Generate();
    const auto types = [&] {
        std::vector<NpcCommandType> result;
        for (const auto& command : generator.GenerateNpcCommandList(kMiddleLookAhead)) result.push_back(command.type);
        return result;
    };
    const auto first = types();
    const auto second = types();
    EXPECT_NE(first, second);
    // The same seeds must give the same first list again, so the difference between the two lists
    // above comes from the random state moving on and not from an outside source.
    TrackGenerator again(content, Settings(80), 77, 88);
    again.Generate();
    std::vector<NpcCommandType> replayed;
    for (const auto& command : again.GenerateNpcCommandList(kMiddleLookAhead)) replayed.push_back(command.type);
    EXPECT_EQ(first, replayed);
}

TEST(TrackNpcCommands, EachCommandDrawsItsLookAheadOnceFromTheEngineSource) {
    const TrackContent content = Parse(FixtureLevel());
    TrackGenerator generator(content, Settings(20, 100, 0), 1, 1);
    const TrackPlan& plan = generator.Generate();
    int draws = 0;
    float next = 12.0f;
    // Gives 12 and 18 in turn and counts the calls, so the test sees which draw went to which
    // command. The count must equal the number of positions: tiles without an obstacle draw a
    // look-ahead as well.
    const UniformRange counting = [&](float from, float to) {
        EXPECT_EQ(from, 12.0f);
        EXPECT_EQ(to, 18.0f);
        ++draws;
        const float value = next;
        next = next == 12.0f ? 18.0f : 12.0f;
        return value;
    };
    const auto commands = generator.GenerateNpcCommandList(counting);
    EXPECT_EQ(draws, static_cast<int>(plan.positions.size()));
    EXPECT_EQ(commands[0].position, 12.0f);
    // The modifier matches the look-ahead divided by the 30 meters of a tile: 12 / 30 = 0.4 here
    // and 18 / 30 = 0.6 for the next command.
    EXPECT_FLOAT_EQ(commands[0].moveToModifier, 0.4f);
    EXPECT_EQ(commands[1].position, 18.0f);
    EXPECT_FLOAT_EQ(commands[1].moveToModifier, 0.6f);
}

// ---- Design errors ---------------------------------------------------------------------------

TEST(TrackDesignErrors, AreLoggedAndGenerationGoesOnWhereItCan) {
    // The change is applied to a fresh fixture level, so the cases do not affect each other. built
    // tells the errors that leave no track from those the generator works around.
    struct Case {
        const char* name;
        void (*change)(json&);
        const char* line;
        bool built;
    };
    // The texts are searched for as they stand, so they must agree letter for letter with what the
    // generator logs. In the uneven case, the 1 in the message is the Up tile without a Down to
    // balance it.
    const std::vector<Case> cases = {
        {"no default group", [](json& l) { l["tileGroups"][0]["defaultGroup"] = false; }, "No default tile group defined",
         false},
        {"two default groups", [](json& l) { MakeHillsASecondDefault(l); },
         "There is more than one default tile group: Filler and Hills", true},
        {"nothing but the default group", [](json& l) { l["tileGroups"].erase(1); }, "Not enough tile groups defined!",
         true},
        {"too few tiles", [](json& l) { l["tileGroups"][1]["tiles"] = {"A", "B", "C"}; },
         "There are too few tiles in group Hills", true},
        {"uneven heights", [](json& l) { l["tileGroups"][1]["tiles"] = {"A", "B", "C", "D", "Up"}; },
         "Hightlevel (1) is not equally spread in group Hills", true},
        {"no start tile", [](json& l) { l["tileGroups"][0]["tiles"] = {"Finish", "A", "B", "C", "D"}; },
         "No start tile definied!", false},
        {"no finish tile", [](json& l) { l["tileGroups"][0]["tiles"] = {"Start", "A", "B", "C", "D"}; },
         "No finish tile definied!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json level = FixtureLevel();
        c.change(level);
        const TrackContent content = Parse(level);
        // Begins after parsing, so an error found here was logged by the generator, whether in its
        // constructor or in Generate.
        engine::LogCapture capture;
        TrackGenerator generator(content, Settings(40), 10, 20);
        const TrackPlan& plan = generator.Generate();
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.line));
        EXPECT_TRUE(LogContains(plan, c.line));
        EXPECT_EQ(plan.built, c.built);
        // A track that could not be built must leave no positions behind, so a caller cannot
        // mistake half a track for a whole one.
        EXPECT_EQ(plan.positions.empty(), !c.built);
        if (c.built) {
            EXPECT_EQ(plan.positions.size(), 41u);
        }
    }
}

TEST(TrackDesignErrors, TheLaterOfTwoDefaultGroupsFillsTheTrack) {
    json level = FixtureLevel();
    MakeHillsASecondDefault(level);
    const TrackContent content = Parse(level);
    TrackGenerator generator(content, Settings(40), 10, 20);
    const TrackPlan& plan = generator.Generate();
    // Both groups are defaults, so none is left to be drawn and the track is one single filler.
    // Its group shows which of the two defaults was kept.
    ASSERT_EQ(plan.groupCopies.size(), 1u);
    EXPECT_EQ(content.groups[plan.groupCopies[0].group].name, "Hills");
}

// ---- The plan as JSON ------------------------------------------------------------------------

TEST(TrackPlanJson, HasTheAgreedShape) {
    json level = FixtureLevel();
    level["tileGroups"][1]["tiles"] = {"A", "B", "C"};  // one logged line to show
    const TrackContent content = Parse(level);
    TrackGenerator generator(content, Settings(12, 100, 100), 5, 6);
    const TrackPlan& plan = generator.Generate();
    // Making the list adds nothing to the plan; it is handed to TrackPlanToJson separately, one
    // inner list for each opponent.
    const std::vector<std::vector<NpcCommand>> lists = {generator.GenerateNpcCommandList(kMiddleLookAhead)};
    // The ordered JSON type keeps keys in the order they were added, so the checks below can fix
    // that order. The plain json type would sort them by name.
    const nlohmann::ordered_json out = TrackPlanToJson(content, plan, lists);

    std::vector<std::string> keys;
    for (const auto& [key, value] : out.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "seed1", "seed2", "tileCount", "totalMeters", "seconds",
                                              "tiles", "npcLists", "log"}));
    EXPECT_EQ(out["level"], "Fixture");
    EXPECT_EQ(out["seed1"], 5);
    EXPECT_EQ(out["tileCount"], 12);
    EXPECT_EQ(out["totalMeters"], 360);
    // 12 tiles make 360 meters, which take 14.4 seconds at 25 meters a second, rounded up to 15.
    EXPECT_EQ(out["seconds"], 15);
    ASSERT_EQ(out["tiles"].size(), 13u);
    const auto& start = out["tiles"][0];
    // Comparing the dumped text also fixes the order of the keys, the height written as 0.0, and
    // null rather than a missing key where the start tile has nothing.
    EXPECT_EQ(start.dump(), R"({"position":0,"tile":"Start","heightLevel":0.0,"obstacle":null,"collectible":null})");
    const auto& second = out["tiles"][1];
    EXPECT_EQ(second["position"], 1);
    // The number is 1 and not 0, because the start tile drew obstacle 0 before it was cleared. The
    // wall has no parts, so one number is enough.
    EXPECT_EQ(second["obstacle"].dump(), R"({"template":"Low Wall","ids":[1]})");
    EXPECT_EQ(second["collectible"], "Coins");
    ASSERT_EQ(out["npcLists"].size(), 1u);
    EXPECT_EQ(out["npcLists"][0][0], "None");
    // The wall at position 1 can be passed only over the top, so the command is Jump whatever the
    // draw. The start tile before it is free and gives None.
    EXPECT_EQ(out["npcLists"][0][1], "Jump");
    EXPECT_EQ(out["log"][0], "There are too few tiles in group Hills");
}
