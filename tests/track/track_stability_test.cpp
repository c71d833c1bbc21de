// Every client of a match builds its track on its own, so a change to the generator must leave
// the tracks of the game's tile counts exactly as they were. The table below was computed once,
// from the generator as it stood when these tracks were first played; a change anywhere in the
// order or number of draws, the placement rules or the numbering shows up here.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "TrackTestSupport.h"

using namespace rampion;
using namespace track_test;

namespace {

class Fnv {
public:
    void Add(uint64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash_ ^= (value >> (8 * byte)) & 0xffu;
            hash_ *= 1099511628211ull;
        }
    }
    void Add(float value) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(value))); }
    void Add(const std::string& text) {
        Add(static_cast<uint64_t>(text.size()));
        for (char c : text) Add(static_cast<uint64_t>(static_cast<unsigned char>(c)));
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

// Everything the plan decides, then one opponent's commands, which continue the generator and
// so also show that the number of draws stayed the same.
uint64_t PlanChecksum(TrackGenerator& generator) {
    const TrackPlan& plan = generator.Generate();
    Fnv fnv;
    fnv.Add(static_cast<uint64_t>(plan.built));
    for (const TrackGroupCopy& copy : plan.groupCopies) {
        fnv.Add(static_cast<uint64_t>(copy.group));
        fnv.Add(static_cast<uint64_t>(copy.tileCount));
        fnv.Add(static_cast<uint64_t>(copy.filler));
    }
    fnv.Add(static_cast<uint64_t>(plan.positions.size()));
    for (const TrackPosition& position : plan.positions) {
        fnv.Add(static_cast<uint64_t>(position.tile));
        fnv.Add(position.heightLevel);
        fnv.Add(position.height);
        fnv.Add(static_cast<uint64_t>(position.placement));
        fnv.Add(static_cast<uint64_t>(position.groupCopy));
        fnv.Add(static_cast<uint64_t>(position.obstacle.has_value()));
        if (position.obstacle) {
            fnv.Add(static_cast<uint64_t>(position.obstacle->obstacle));
            for (int id : position.obstacle->ids) fnv.Add(static_cast<uint64_t>(id));
        }
        fnv.Add(static_cast<uint64_t>(position.collectible.value_or(999999)));
    }
    for (const ObstacleNumber& number : plan.obstacleNumbers) {
        fnv.Add(static_cast<uint64_t>(number.position));
        fnv.Add(static_cast<uint64_t>(number.component));
        fnv.Add(static_cast<uint64_t>(number.onTrack));
    }
    fnv.Add(static_cast<uint64_t>(plan.totalMeters));
    fnv.Add(static_cast<uint64_t>(plan.seconds));
    for (const auto& entry : plan.log) fnv.Add(entry.text);
    const UniformRange lookAhead = [](float from, float to) { return (from + to) / 2.0f; };
    for (const NpcCommand& command : generator.GenerateNpcCommandList(lookAhead))
        fnv.Add(static_cast<uint64_t>(command.type));
    return fnv.Value();
}

// Seed pairs spread over the whole 32-bit range, the extremes first.
std::vector<std::pair<int32_t, int32_t>> SeedPairs(size_t count) {
    std::vector<std::pair<int32_t, int32_t>> pairs = {
        {0, 0}, {1, 2}, {-1, -1}, {11, 22}, {2147483647, -2147483647 - 1}, {-2147483647 - 1, 2147483647},
    };
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int32_t>(static_cast<uint32_t>(state >> 32));
    };
    while (pairs.size() < count) {
        const int32_t seed1 = next();
        pairs.emplace_back(seed1, next());
    }
    return pairs;
}

struct Expected {
    const char* level;
    int tileCount;
    uint64_t checksum;
};

const Expected kExpected[] = {
    {"Wildwest", 30, 0x9e16de28cc4b5c05ull},
    {"Wildwest", 80, 0x1dd5975d064b6322ull},
    {"Wallstreet", 30, 0x8351a407a97252bfull},
    {"Wallstreet", 80, 0x8f17aa472fc99537ull},
    {"Planet", 30, 0xe8d818c367b1c4e3ull},
    {"Planet", 80, 0x5242972ff4fc8995ull},
    {"Schloss", 30, 0x95270ebd7dcf9e97ull},
    {"Schloss", 80, 0xdbc82422591eb4c5ull},
    {"Zone", 30, 0x8b91fb748fcef208ull},
    {"Zone", 80, 0xe740ea263354001full},
};

constexpr size_t kPairsPerTable = 1000;

}  // namespace

TEST(TrackStability, TheGamesTileCountsGiveTheTracksTheyAlwaysGave) {
    engine::log::SetConsoleEnabled(false);
    const auto pairs = SeedPairs(kPairsPerTable);
    for (const Expected& expected : kExpected) {
        const TrackContent content = LoadShippedLevel(expected.level);
        TrackSettings settings;
        settings.tileCount = expected.tileCount;
        Fnv all;
        for (const auto& [seed1, seed2] : pairs) {
            TrackGenerator generator(content, settings, seed1, seed2);
            all.Add(PlanChecksum(generator));
        }
        EXPECT_EQ(all.Value(), expected.checksum) << expected.level << ", " << expected.tileCount << " tiles";
    }
    engine::log::SetConsoleEnabled(true);
}
