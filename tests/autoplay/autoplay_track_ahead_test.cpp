// What the bot reads off the track: each obstacle piece's lanes and the way past it, the
// pickups still there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/autoplay/TrackAhead.h"
#include "game/runner/Player.h"
#include "game/track/Tile.h"
#include "game/track/TileController.h"
#include "runner/RunnerTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using rampion::autoplay::HazardKind;
using rampion::autoplay::View;

namespace {

// Puts obstacles built from box colliders, and coins, on a single tile and checks what
// ReadTrackAhead writes into the bot's View. Each table row becomes one obstacle whose boxes are
// judged together, lane by lane, as a jump, a slide, a wall or free. The last test reads one track
// twice, before and after pieces are switched off, so it also covers a View that is used again. No
// frame is run in between: the reader has to work from the objects as they stand.
struct Box {
    float bottom, top, minX, maxX;
};

struct Case {
    std::string name;
    // Heights count from the obstacle's own origin, x from the middle of the track, both in
    // meters.
    std::vector<Box> boxes;
    // Expected per lane (-1, 0, +1): the kind, or none.
    std::vector<std::pair<int, HazardKind>> want;
};

class TrackAheadTest : public testing_support::EngineTest, public testing::WithParamInterface<Case> {
protected:
    TrackAheadTest() : EngineTest(1.0f / 60.0f) {}

    // A placed tile with this obstacle, 12 m ahead, on a track that has not started.
    rampion::TileController& TrackWith(GameObject* obstacle, GameObject* collectible = nullptr) {
        GameObject* tile = GameObject::Create("Tile");
        auto* component = tile->AddComponent<rampion::Tile>();
        component->obstacle = obstacle;
        component->collectible = collectible;
        auto* track = GameObject::Create("Track")->AddComponent<rampion::TileController>();
        // The tile is listed by hand, so there is something to read without the controller having
        // laid any track.
        track->currentTiles = {tile};
        return *track;
    }
};

TEST_P(TrackAheadTest, ReadsTheWayPastEachLane) {
    GameObject* obstacle = GameObject::Create("Obstacle");
    obstacle->transform().localPosition = {0.0f, 0.5f, 12.0f};  // on ground half a meter up
    for (const Box& b : GetParam().boxes) {
        auto* box = obstacle->AddComponent<engine::BoxCollider>();
        // Local z runs from 0 to 1.4, so with the obstacle at 12 the faces come out at 12.0 and
        // 13.4. Heights are local too: the low barrier's top is at 1.5 in the world and must still
        // read as a jump.
        box->center = {(b.minX + b.maxX) * 0.5f, (b.bottom + b.top) * 0.5f, 0.7f};
        box->size = {b.maxX - b.minX, b.top - b.bottom, 1.4f};
    }
    View view;
    rampion::autoplay::ReadTrackAhead(TrackWith(obstacle), view);
    std::vector<std::pair<int, HazardKind>> got;
    for (const auto& h : view.hazards) {
        got.emplace_back(h.lane, h.kind);
        EXPECT_NEAR(h.nearZ, 12.0f, 1e-4f);
        EXPECT_NEAR(h.farZ, 13.4f, 1e-4f);
    }
    // The whole list is compared, so the lanes must come from left to right with one entry each.
    // Low and high boxes sharing a lane have to be merged into a single wall.
    EXPECT_EQ(got, GetParam().want);
}

constexpr HazardKind kJump = HazardKind::Jump;
constexpr HazardKind kSlide = HazardKind::Slide;
constexpr HazardKind kWall = HazardKind::Wall;

// The right lane's centre is at x = 2.4. A block ending at 1.2 stops halfway there, one ending at
// 2.0 just reaches the strip, and both must leave that lane out of the list.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, TrackAheadTest,
    testing::Values(Case{"LowBarrier", {{0.0f, 1.0f, -3.0f, 3.0f}}, {{-1, kJump}, {0, kJump}, {1, kJump}}},
                    Case{"HighBar", {{1.2f, 2.4f, -3.0f, 3.0f}}, {{-1, kSlide}, {0, kSlide}, {1, kSlide}}},
                    Case{"BlockLeftAndMiddle", {{0.0f, 2.6f, -3.0f, 1.2f}}, {{-1, kWall}, {0, kWall}}},
                    // Touching a lane's centre strip only at its edge leaves the lane free.
                    Case{"BlockEndingAtTheStrip", {{0.0f, 2.6f, -3.0f, 2.0f}}, {{-1, kWall}, {0, kWall}}},
                    Case{"AboveTheRunner", {{2.0f, 3.0f, -3.0f, 3.0f}}, {}},
                    // A low piece and a high piece in one lane: neither jump nor slide gets past.
                    Case{"LowAndHighInOneLane",
                         {{0.0f, 1.0f, -0.5f, 0.5f}, {1.2f, 2.4f, -0.5f, 0.5f}},
                         {{0, kWall}}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST_F(TrackAheadTest, SkipsDestroyedPiecesAndTakenCoins) {
    GameObject* obstacle = GameObject::Create("Obstacle");
    obstacle->transform().localPosition = {0.0f, 0.0f, 12.0f};
    auto* box = obstacle->AddComponent<engine::BoxCollider>();
    box->center = {0.0f, 1.0f, 0.7f};
    box->size = {6.0f, 2.0f, 1.4f};
    GameObject* coins = GameObject::Create("Coins");
    for (int i = 0; i < 3; ++i) {
        GameObject* coin = GameObject::Create("Coin", coins);
        coin->SetTag(rampion::kCollectibleTag);
        // The coins lie at 5, 8 and 11 m. The magnet becomes the fourth child, which is why it is
        // expected as pickup 3 below.
        coin->transform().localPosition = {2.4f, 1.0f, 5.0f + 3.0f * static_cast<float>(i)};
    }
    GameObject* magnet = GameObject::Create("Magnet", coins);
    magnet->SetTag(rampion::kCollectibleMagnetTag);
    magnet->transform().localPosition = {-2.4f, 1.0f, 20.0f};
    rampion::TileController& track = TrackWith(obstacle, coins);

    View view;
    rampion::autoplay::ReadTrackAhead(track, view);
    EXPECT_EQ(view.hazards.size(), 3u);
    ASSERT_EQ(view.pickups.size(), 4u);
    EXPECT_EQ(view.pickups[0].lane, 1);
    EXPECT_FLOAT_EQ(view.pickups[0].z, 5.0f);
    EXPECT_EQ(view.pickups[3].lane, -1);
    EXPECT_GT(view.pickups[3].value, view.pickups[0].value);

    box->SetEnabled(false);   // destroyed by an opponent
    coins->child(0)->SetActive(false);  // taken
    // The same View goes in again: its three hazards and four pickups must be replaced, not added
    // to. With one coin off, 4 - 1 = 3 pickups are left.
    rampion::autoplay::ReadTrackAhead(track, view);
    EXPECT_TRUE(view.hazards.empty());
    EXPECT_EQ(view.pickups.size(), 3u);
}

}  // namespace
