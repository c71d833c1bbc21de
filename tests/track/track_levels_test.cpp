// The five shipped levels: their data follows the rules the generator and the scenes rely on,
// and they give clean tracks for many seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "TrackTestSupport.h"
#include "shared/track/TrackPlanJson.h"

using namespace rampion;
using namespace track_test;

namespace {

// Each TEST_P below runs once per level name, and SetUp loads the level again before every run, so
// no test sees content left over from another.
class ShippedLevel : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { content = LoadShippedLevel(GetParam()); }
    TrackContent content;
};

// GoogleTest appends this string to the test name and accepts only letters, digits and underscores
// there, without duplicates. A level name with a space or a hyphen would need mapping here first.
std::string LevelName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// The type check already rules out start, finish and include tiles, so what remains is a flat tile
// that brings no obstacle of its own.
bool IsOrdinaryFlat(const TileTemplate& tile) {
    return tile.tileType == TileType::normal && tile.heightLevel == 0.0f && !tile.fixedObstacle;
}

}  // namespace

// The suite is driven by kShippedLevels alone: a name added to that list gets every test in this
// file without further changes.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(kShippedLevels), LevelName);

TEST_P(ShippedLevel, NamesItselfAfterItsScene) { EXPECT_EQ(content.level, GetParam()); }

TEST_P(ShippedLevel, GroupsCanAlwaysBeFilled) {
    int defaults = 0;
    for (const TileGroupTemplate& group : content.groups) {
        SCOPED_TRACE(group.name);
        EXPECT_GE(group.tiles.size(), 4u);
        float sum = 0.0f;
        int starts = 0, finishes = 0, ordinaryFlats = 0;
        // The group stores indices into content.tiles, not tiles. Its opening and closing lists,
        // checked further down, use the same indices and not positions within group.tiles.
        for (size_t tile : group.tiles) {
            const TileTemplate& t = content.tiles[tile];
            sum += t.heightLevel;
            starts += t.tileType == TileType::start ? 1 : 0;
            finishes += t.tileType == TileType::finish ? 1 : 0;
            ordinaryFlats += IsOrdinaryFlat(t) ? 1 : 0;
            // Included tiles are not counted in the track's height.
            if (t.tileType == TileType::include) {
                EXPECT_EQ(t.heightLevel, 0.0f) << t.name;
            }
        }
        // A group must end at the height where it began, for example 10, 0, 0, -10. The comparison
        // is exact, so heights that binary floats cannot hold precisely could leave a small
        // remainder and fail.
        EXPECT_EQ(sum, 0.0f);
        // An included tile displaces the copy's last ordinary tile; only a flat group keeps the
        // track's heights the same as they were drawn.
        const bool includes = std::any_of(group.tiles.begin(), group.tiles.end(), [&](size_t tile) {
            return content.tiles[tile].tileType == TileType::include;
        });
        // This is stricter than the zero sum above: tiles of 5 and -5 cancel out there but still
        // fail here.
        if (includes) {
            for (size_t tile : group.tiles) EXPECT_EQ(content.tiles[tile].heightLevel, 0.0f) << content.tiles[tile].name;
        }
        // Four distinct tiles that fit at every height: the no-repeat rule always finds one.
        EXPECT_GE(ordinaryFlats, 4);
        // Opening and closing tiles are placed without a height check.
        for (size_t tile : group.startTilesOfTheGroup) EXPECT_EQ(content.tiles[tile].heightLevel, 0.0f);
        for (size_t tile : group.finishTilesOfTheGroup) EXPECT_EQ(content.tiles[tile].heightLevel, 0.0f);
        // The default group alone carries the start and finish tiles, one of each. In any other
        // group a single one of them is an error, since it could turn up in the middle of a track.
        if (group.defaultGroup) {
            ++defaults;
            EXPECT_EQ(starts, 1);
            EXPECT_EQ(finishes, 1);
        } else {
            EXPECT_EQ(starts + finishes, 0);
            // Short tracks (the 30 tiles of a tutorial race) must still have room for fillers.
            EXPECT_LE(group.maxTileCountWithinTheGroup, 7);
        }
    }
    // Exactly one default group, so together with the counts above the groups of a level list one
    // start and one finish tile in total.
    EXPECT_EQ(defaults, 1);
    EXPECT_GE(content.groups.size(), 4u);
}

TEST_P(ShippedLevel, ObstaclesDeclareTheWaysTheirCollidersLeaveOpen) {
    for (const ObstacleTemplate& obstacle : content.obstacles) {
        SCOPED_TRACE(obstacle.name);
        bool hasCollider = !obstacle.colliders.empty();
        // Colliders may sit on the obstacle itself or on any of its parts; one in either place is
        // enough.
        for (const auto& part : obstacle.parts) hasCollider = hasCollider || !part.colliders.empty();
        EXPECT_TRUE(hasCollider);
        // The comparison works in both directions: declaring a way that the colliders block fails,
        // and so does leaving out a way that they keep open.
        EXPECT_EQ(DeclaredWaysPast(obstacle), WaysPastColliders(obstacle));
        // Half the size on either side of the centre gives the edges: a box centred at 1 with
        // width 2 reaches from 0 to 2. The 1e-4 leaves room for float rounding when a box ends
        // exactly at the track's edge.
        for (const Box& box : obstacle.colliders) {
            EXPECT_GE(box.center.x - box.size.x / 2, -kTrackHalfWidth - 1e-4f);
            EXPECT_LE(box.center.x + box.size.x / 2, kTrackHalfWidth + 1e-4f);
        }
        // Obstacles without random placement may have any weight.
        if (obstacle.randomPlacement) {
            EXPECT_GT(obstacle.weight, 0.0f);
        }
    }
}

TEST_P(ShippedLevel, ObstaclesAskForEveryWayPast) {
    // Each entry holds five flags in the order left, right, top, bottom, middle. The table of
    // single ways below relies on that same order, so change both together.
    std::set<std::vector<bool>> kinds;
    int random = 0;
    for (const ObstacleTemplate& obstacle : content.obstacles) {
        if (!obstacle.randomPlacement) continue;
        ++random;
        const WaysPast w = DeclaredWaysPast(obstacle);
        kinds.insert({w.left, w.right, w.top, w.bottom, w.middle});
    }
    // Seven different kinds are asked for below, which takes at least seven random obstacles.
    // Checking the number first tells too few obstacles apart from too many alike.
    EXPECT_GE(random, 7);
    // Jump only, slide only, and each lane as the only way.
    for (const std::vector<bool>& only : std::vector<std::vector<bool>>{{false, false, true, false, false},
                                                                        {false, false, false, true, false},
                                                                        {true, false, false, false, false},
                                                                        {false, true, false, false, false},
                                                                        {false, false, false, false, true}}) {
        EXPECT_TRUE(kinds.count(only)) << only[0] << only[1] << only[2] << only[3] << only[4];
    }
    // And some with a choice of ways.
    EXPECT_GE(kinds.size(), 7u);
    for (const TileTemplate& tile : content.tiles) {
        if (tile.fixedObstacle) {
            EXPECT_EQ(tile.heightLevel, 0.0f) << tile.name << " would never show its obstacle";
        }
    }
}

TEST_P(ShippedLevel, CollectiblesCoverEveryLaneAndSlope) {
    static const std::set<std::string> kTags = {"Collectible", "Collectible Speed", "Collectible Magnet"};
    // The distinct tile heights of the level. Collectibles are matched to them by exact float
    // equality, so both must be written with the same value in the data.
    std::set<float> slopes;
    for (const TileTemplate& tile : content.tiles) slopes.insert(tile.heightLevel);
    std::map<std::pair<float, Lane>, int> coinLines;
    std::set<Lane> arcs;
    std::set<std::string> tags;
    for (const CollectibleTemplate& collectible : content.collectibles) {
        SCOPED_TRACE(collectible.name);
        EXPECT_TRUE(kTags.count(collectible.tag));
        EXPECT_TRUE(slopes.count(collectible.heightLevel)) << "no tile for it";
        EXPECT_GT(collectible.weight, 0.0f);
        tags.insert(collectible.tag);
        const Lane lane = collectible.layout.lane;
        // A collectible with none of the three lane flags skips the lane check and does not count
        // as a coin line.
        const bool inLane = collectible.positionLeft || collectible.positionRight || collectible.positionMiddle;
        // Once one flag is set, only the flag of the layout's own lane may be. With left and right
        // both set and the layout in the left lane, the check for right fails.
        if (inLane) {
            EXPECT_EQ(collectible.positionLeft, lane == Lane::left);
            EXPECT_EQ(collectible.positionMiddle, lane == Lane::middle);
            EXPECT_EQ(collectible.positionRight, lane == Lane::right);
        }
        if (collectible.tag == "Collectible" && collectible.layout.shape == CollectibleLayout::Shape::line && inLane) {
            ++coinLines[{collectible.heightLevel, lane}];
        }
        if (collectible.layout.shape == CollectibleLayout::Shape::arc) {
            EXPECT_TRUE(collectible.positionTop) << "an arc hangs over a jump";
            arcs.insert(lane);
        }
        for (const auto& piece : PiecePositions(collectible)) {
            EXPECT_GE(piece.z, 0.0f);
            EXPECT_LE(piece.z, kTileSize);
            // The right side is the height of the sloped surface under the piece: with heightLevel
            // 10, a piece halfway along the tile must be above 5. On a downward slope the limit is
            // negative.
            EXPECT_GT(piece.y, collectible.heightLevel * piece.z / kTileSize);
        }
    }
    for (float slope : slopes) {
        for (Lane lane : kLanes) {
            // The map's operator[] creates a zero for a pair that was never counted, so a slope
            // without coins in some lane reads as 0 and fails instead of being passed over.
            const int lines = coinLines[std::make_pair(slope, lane)];
            EXPECT_GE(lines, 1) << "slope " << slope << ", " << ToString(lane);
        }
    }
    EXPECT_EQ(arcs.size(), 3u);
    // Unknown tags were refused in the loop, so equality here adds that every known tag is used at
    // least once.
    EXPECT_EQ(tags, kTags);
}

TEST_P(ShippedLevel, GivesCleanTracksForAHundredSeedPairs) {
    for (int i = 0; i < 100; ++i) {
        // The steps spread the seeds widely and keep them within int32_t. The second seed turns
        // negative from i = 1 on (17 - 104729 = -104712), so negative seeds are covered too.
        const int32_t seed1 = 1000 + i * 7919;
        const int32_t seed2 = 17 - i * 104729;
        SCOPED_TRACE(::testing::Message() << "seeds " << seed1 << ", " << seed2);
        TrackGenerator generator(content, TrackSettings{}, seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        ASSERT_TRUE(plan.built);
        // No design error at all, "No suitable tile found" least of all.
        for (const auto& entry : plan.log) ADD_FAILURE() << entry.text;
        // One position more than the tile count, so 81 stands for 80 tiles. It is an ASSERT
        // because front() and back() below need a list that is not empty.
        ASSERT_EQ(plan.positions.size(), 81u);
        const auto names = TileNames(content, plan);
        EXPECT_EQ(content.tiles[plan.positions.front().tile].tileType, TileType::start);
        EXPECT_EQ(content.tiles[plan.positions.back().tile].tileType, TileType::finish);

        std::map<size_t, int> uniqueCollectibles;
        std::set<int> ids;
        for (size_t p = 0; p < plan.positions.size(); ++p) {
            const TrackPosition& position = plan.positions[p];
            const bool end = p == 0 || p + 1 == plan.positions.size();
            const TileType type = content.tiles[position.tile].tileType;
            if (end) {
                EXPECT_FALSE(position.obstacle);
                EXPECT_FALSE(position.collectible);
            } else {
                EXPECT_NE(type, TileType::start) << "position " << p;
                EXPECT_NE(type, TileType::finish) << "position " << p;
            }
            // The sum is the height after the tile's own rise or drop: 45 with a level of 5 gives
            // 50 and passes, with 10 it gives 55 and fails.
            EXPECT_GE(position.height + position.heightLevel, 0.0f);
            EXPECT_LE(position.height + position.heightLevel, 50.0f);
            // Only middle placements promise not to repeat the last three tiles. The test back <=
            // p keeps the unsigned p - back from wrapping near the start: at p = 2 only positions
            // 1 and 0 are compared.
            if (position.placement == TilePlacement::middle) {
                for (size_t back = 1; back <= 3 && back <= p; ++back) {
                    EXPECT_NE(names[p], names[p - back]) << "positions " << p - back << " and " << p;
                }
            }
            if (position.obstacle) {
                EXPECT_EQ(position.heightLevel, 0.0f) << names[p];
                // Obstacle ids must be unique over the whole track, not just within one obstacle;
                // insert reports false for an id already seen.
                for (int id : position.obstacle->ids) EXPECT_TRUE(ids.insert(id).second);
            }
            if (position.collectible) {
                const CollectibleTemplate& collectible = content.collectibles[*position.collectible];
                EXPECT_EQ(collectible.heightLevel, position.heightLevel);
                if (collectible.unique) ++uniqueCollectibles[*position.collectible];
                if (position.obstacle) {
                    const ObstacleTemplate& obstacle = content.obstacles[position.obstacle->obstacle];
                    // Each line reads as "if the collectible uses this way, the obstacle must
                    // leave it open". A collectible with positionTop on an obstacle passable only
                    // at the bottom fails.
                    EXPECT_TRUE(!collectible.positionLeft || obstacle.passableLeft);
                    EXPECT_TRUE(!collectible.positionRight || obstacle.passableRight);
                    EXPECT_TRUE(!collectible.positionTop || obstacle.passableTop);
                    EXPECT_TRUE(!collectible.positionBottom || obstacle.passableBottom);
                    EXPECT_TRUE(!collectible.positionMiddle || obstacle.passableMiddle);
                }
            }
        }
        // Only collectibles that were placed have an entry, so this means at most once per track;
        // a unique one that never appears is fine.
        for (const auto& [collectible, count] : uniqueCollectibles) EXPECT_EQ(count, 1);
    }
}

TEST_P(ShippedLevel, SameSeedsGiveTheSameTrackAndOtherSeedsAnother) {
    const auto track = [&](int32_t seed1, int32_t seed2) {
        TrackGenerator generator(content, TrackSettings{}, seed1, seed2);
        const TrackPlan& plan = generator.Generate();
        // Always returning the midpoint, such as 4 for the range 2 to 6, takes chance out of the
        // look-ahead, so differences between the lists can come only from the generator.
        const UniformRange lookAhead = [](float from, float to) { return (from + to) / 2.0f; };
        std::vector<std::vector<NpcCommand>> lists;
        for (int i = 0; i < 3; ++i) lists.push_back(generator.GenerateNpcCommandList(lookAhead));
        auto out = TrackPlanToJson(content, plan, lists);
        // The seeds are written into the JSON, and leaving them in would make the inequality
        // checks below pass even for identical tracks.
        out.erase("seed1");
        out.erase("seed2");
        return out.dump();
    };
    EXPECT_EQ(track(12345, 678), track(12345, 678));
    // Each seed is changed on its own, which shows that both of them influence the result.
    EXPECT_NE(track(12345, 678), track(12345, 679));
    EXPECT_NE(track(12345, 678), track(12346, 678));
}

TEST_P(ShippedLevel, ShortAndLongTracksHaveTheirLength) {
    for (int tileCount : {30, 80, 2000}) {
        SCOPED_TRACE(tileCount);
        TrackSettings settings;
        settings.tileCount = tileCount;
        TrackGenerator generator(content, settings, 4242, 2424);
        const TrackPlan& plan = generator.Generate();
        EXPECT_TRUE(plan.log.empty());
        EXPECT_EQ(plan.positions.size(), static_cast<size_t>(tileCount + 1));
        // Length counts 30 metres per tile and leaves out the extra position: 80 tiles give 81
        // positions but 2400 metres.
        EXPECT_EQ(plan.totalMeters, tileCount * 30);
    }
}
