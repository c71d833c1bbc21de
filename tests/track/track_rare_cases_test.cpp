// Tracks at the generator's edges: the one combined value in 2^32 whose absolute value stays
// negative, and tracks shorter than their drawn groups. Every such track must still be a sound
// track: the tool and a server may ask for any seeds and any length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "TrackTestSupport.h"
#include "shared/track/TrackCheck.h"

using namespace rampion;
using namespace track_test;
using nlohmann::json;

namespace {

constexpr int32_t kLowest = -2147483647 - 1;

uint64_t Sum(const std::array<uint64_t, kIndexDrawKinds>& counts) {
    return std::accumulate(counts.begin(), counts.end(), uint64_t{0});
}

std::string Broken(const std::vector<std::string>& broken) {
    std::string text;
    for (const auto& line : broken) text += line + "\n";
    return text;
}

}  // namespace

TEST(TrackLowestDraw, AnIndexDrawBelowItsRangeIsMovedUpByTheWidthOnce) {
    struct Case {
        int32_t draw, from, to, expected;
    };
    // -2^31 % width lies in (-width, 0]; from + that, plus the width, is inside [from, to).
    for (const Case& c : {Case{-2, 0, 3, 1}, Case{-1, 0, 6, 5}, Case{7, 10, 14, 11}, Case{0, 0, 5, 0}, Case{4, 0, 5, 4},
                          Case{12, 10, 14, 12}, Case{0, 7, 7, 0}}) {
        EXPECT_EQ(IndexFromDraw(c.draw, c.from, c.to), c.expected) << c.draw << " in [" << c.from << ", " << c.to << ")";
    }
}

TEST(TrackLowestDraw, ASecondSeedCanBeMadeForAnyDrawToCombineToTheLowestValue) {
    for (const int32_t seed1 : {1, -1, 5, 987654321, 2147483647, kLowest}) {
        for (const uint64_t draw : {uint64_t{1}, uint64_t{2}, uint64_t{77}, uint64_t{1500}}) {
            Random1 random(seed1, SeedMeetingLowestDraw(seed1, draw));
            for (uint64_t i = 1; i < draw; ++i) random.Next();
            EXPECT_EQ(random.Next(), kLowest) << "seed1 " << seed1 << ", draw " << draw;
        }
    }
}

// The pairs that crashed the generator, gave 75 positions for 80 tiles, and named a tile "".
TEST(TrackLowestDraw, TheReportedSeedPairsGiveSoundTracks) {
    struct Case {
        const char* level;
        int32_t seed1, seed2;
    };
    for (const Case& c : {Case{"Schloss", 5, 1599346494}, Case{"Wildwest", 2, 453195960},
                          Case{"Wildwest", 987654321, -463239738}}) {
        SCOPED_TRACE(::testing::Message() << c.level << " " << c.seed1 << " " << c.seed2);
        const TrackContent content = LoadShippedLevel(c.level);
        TrackGenerator generator(content, TrackSettings{}, c.seed1, c.seed2);
        const TrackPlan& plan = generator.Generate();
        EXPECT_GE(Sum(generator.DrawStats().lowIndexDraws), 1u);
        EXPECT_EQ(plan.positions.size(), 81u);
        EXPECT_EQ(Broken(CheckTrackPlan(content, plan)), "");
    }
}

// Aimed at each kind of index draw in turn: the track before tells where draws of that kind
// fall; the aimed pair has the lowest value there.
TEST(TrackLowestDraw, AimedPairsGiveSoundTracksForEveryKindOfIndexDraw) {
    const TrackContent content = LoadShippedLevel("Wildwest");
    std::array<uint64_t, kIndexDrawKinds> moved{};
    for (int32_t seed1 = 1; seed1 <= 60; ++seed1) {
        std::vector<std::pair<uint64_t, IndexDraw>> draws;
        TrackGenerator probe(content, TrackSettings{}, seed1, 1000 + seed1);
        probe.LogIndexDraws(&draws);
        probe.Generate();
        for (const auto& [draw, kind] : draws) {
            if (draw % 7 != 0 && kind == IndexDraw::middle) continue;  // enough middle draws
            TrackGenerator aimed(content, TrackSettings{}, seed1, SeedMeetingLowestDraw(seed1, draw));
            const TrackPlan& plan = aimed.Generate();
            const auto& low = aimed.DrawStats().lowIndexDraws;
            for (size_t k = 0; k < moved.size(); ++k) moved[k] += low[k];
            ASSERT_EQ(Broken(CheckTrackPlan(content, plan)), "") << "seeds " << seed1 << ", " << plan.seed2;
        }
    }
    // Wildwest draws from lists of 3, 5 and 6 groups, tiles and places, which -2^31 leaves below.
    EXPECT_GT(moved[static_cast<size_t>(IndexDraw::shuffle)], 0u);
    EXPECT_GT(moved[static_cast<size_t>(IndexDraw::middle)], 0u);
}

// ---- Short tracks -----------------------------------------------------------------------------

TEST(TrackShortTracks, EveryTileCountGivesASoundTrackFromStartToFinish) {
    for (const std::string& level : kShippedLevels) {
        const TrackContent content = LoadShippedLevel(level);
        for (int tileCount = 1; tileCount <= 45; ++tileCount) {
            for (int32_t pair = 0; pair < 12; ++pair) {
                TrackSettings settings;
                settings.tileCount = tileCount;
                TrackGenerator generator(content, settings, 1 + 7919 * pair, 2 - 104729 * pair);
                const TrackPlan& plan = generator.Generate();
                ASSERT_EQ(Broken(CheckTrackPlan(content, plan)), "")
                    << level << ", " << tileCount << " tiles, pair " << pair;
                int sum = 0;
                for (const TrackGroupCopy& copy : plan.groupCopies) sum += copy.tileCount;
                ASSERT_EQ(sum, tileCount - 1) << level << ", " << tileCount << " tiles, pair " << pair;
            }
        }
    }
}

TEST(TrackShortTracks, ThreeTilesOfWildwestAreStartTwoTilesAndFinishWithFreeEnds) {
    const TrackContent content = LoadShippedLevel("Wildwest");
    TrackSettings settings;
    settings.tileCount = 3;
    settings.collectibleProbability = 100.0f;
    settings.obstacleProbability = 100.0f;
    TrackGenerator generator(content, settings, 1, 2);
    const TrackPlan& plan = generator.Generate();
    ASSERT_EQ(plan.positions.size(), 4u);
    EXPECT_EQ(plan.positions.front().placement, TilePlacement::start);
    EXPECT_EQ(plan.positions.back().placement, TilePlacement::finish);
    for (const TrackPosition* end : {&plan.positions.front(), &plan.positions.back()}) {
        EXPECT_FALSE(end->obstacle);
        EXPECT_FALSE(end->collectible);
    }
    EXPECT_EQ(plan.totalMeters, 90);
}

// A copy cut to a single tile opens and has no room left to close; a copy with room for its
// groups (7 tiles here) is not cut at all.
TEST(TrackShortTracks, ACopyCutShortKeepsToTheRoomItHas) {
    json level = FixtureLevel();
    level["tiles"].push_back({{"name", "Gate"}, {"heightLevel", 0}, {"tileType", "normal"}});
    level["tiles"].push_back({{"name", "Exit"}, {"heightLevel", 0}, {"tileType", "normal"}});
    level["tiles"].push_back({{"name", "Shrine"}, {"heightLevel", 0}, {"tileType", "include"}});
    level["tileGroups"][1] = {{"name", "Temple"},
                              {"tiles", {"Shrine", "A", "B", "C", "D"}},
                              {"startTilesOfTheGroup", {"Gate"}},
                              {"finishTilesOfTheGroup", {"Exit"}},
                              {"minTileCountWithinTheGroup", 6},
                              {"maxTileCountWithinTheGroup", 6}};
    const TrackContent content = Parse(level);
    for (int tileCount = 1; tileCount <= 7; ++tileCount) {
        SCOPED_TRACE(::testing::Message() << tileCount << " tiles");
        TrackSettings settings;
        settings.tileCount = tileCount;
        TrackGenerator generator(content, settings, 3, 4);
        const TrackPlan& plan = generator.Generate();
        ASSERT_EQ(Broken(CheckTrackPlan(content, plan)), "");
        const auto names = TileNames(content, plan);
        // The Temple copy follows the first filler, which the short track leaves empty.
        std::vector<std::string> temple(names.begin() + 1, names.end() - 1);
        const int room = tileCount - 1;
        ASSERT_EQ(static_cast<int>(temple.size()), room);
        if (room >= 1) {
            EXPECT_EQ(temple.front(), "Gate");
        }
        if (room >= 2) {
            EXPECT_EQ(temple.back(), "Exit");
        }
        // The shrine takes the place of a drawn tile, so it needs a copy with room for one.
        EXPECT_EQ(std::count(temple.begin(), temple.end(), "Shrine"), room >= 3 ? 1 : 0);
    }
}
