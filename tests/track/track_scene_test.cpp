// The level track as the scene builds it: templates from the level files, and whole tracks for
// every shipped level.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "game/foundation/FsmUtils.h"
#include "game/track/Collectible.h"
#include "game/track/Tile.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using rampion::TileController;
using track_test::Assigned;

// Adds no members of its own; it only gives these tests their own suite name.
class TrackSceneBuildTest : public track_test::TrackSceneTest {};

// Every shipped level through the scene's own entry point, as many races on it would build it.
TEST_F(TrackSceneBuildTest, EveryShippedLevelBuildsFullTracksForManySeeds) {
    for (const std::string& level : track_test::kShippedLevels) {
        SCOPED_TRACE(level);
        // The builder keeps its own copy of the level name, so it doesn't depend on the loop
        // variable when LoadScene runs it. One registration serves all hundred races on that
        // level.
        engine().RegisterScene(level, [level](engine::Scene&) { content::BuildLevelTrack(level); });
        for (int32_t pair = 0; pair < 100; ++pair) {
            // Both seeds change with each pair, and the second one changes sign on the way: pair 0
            // gives 1 and -50000, pair 52 gives 411789 and 804.
            const int32_t seed1 = 1 + pair * 7919;
            const int32_t seed2 = 977 * pair - 50000;
            // A fresh capture for each race, opened before the load so that messages from loading
            // and from the first frame both reach the checks below.
            engine::LogCapture log;
            ASSERT_TRUE(engine().LoadScene(level));
            engine::GameObject* object = engine().Find(content::kTileControllerObject);
            ASSERT_NE(object, nullptr);
            auto* track = object->GetComponent<TileController>();
            // The seeds go in after the load has created the controller and before the first
            // frame; the plan and the lists are read only after that frame.
            track->matchSettingsSource = [=] { return Assigned(seed1, seed2); };
            engine().Frame();

            // A fatal check, because the loop below indexes the lists by plan position. Its
            // failure ends the whole test, not just this seed pair.
            ASSERT_EQ(track->tileList.size(), 81u) << "seeds " << seed1 << ", " << seed2;
            EXPECT_FALSE(log.Contains("No suitable tile found")) << "seeds " << seed1 << ", " << seed2;
            EXPECT_FALSE(log.Contains(" not found")) << "seeds " << seed1 << ", " << seed2;
            // The scene holds what the plan says, numbered as the plan numbers it.
            const rampion::TrackPlan& plan = *track->Plan();
            // The three lists run parallel to the plan's positions. The distinctness check looks
            // three positions ahead and is cut short at the end: position 0 is compared with 1, 2
            // and 3, position 79 only with 80.
            for (size_t i = 0; i < plan.positions.size(); ++i) {
                const rampion::TrackPosition& position = plan.positions[i];
                ASSERT_EQ(track->tileList[i]->name(), track->content->tiles[position.tile].name);
                // Four tiles stand in the scene at once: no object may be needed twice among them.
                for (size_t j = i + 1; j < std::min(i + 4, plan.positions.size()); ++j)
                    ASSERT_NE(track->tileList[i], track->tileList[j]) << "positions " << i << " and " << j;
                // Comparing the two conditions catches both mistakes: an obstacle where none is
                // planned, and a planned one that is missing.
                ASSERT_EQ(track->obstacleList[i] != nullptr, position.obstacle.has_value());
                ASSERT_EQ(track->collectibleList[i] != nullptr, position.collectible.has_value());
                if (position.obstacle) {
                    // One obstacle can own several ids, and each must lead through the dictionary
                    // to a component carrying that same id.
                    for (int id : position.obstacle->ids) ASSERT_EQ(track->obstacleDict.at(id).Get()->id, id);
                }
            }
            ASSERT_EQ(track->GenerateNpcCommandList().size(), 81u);
        }
    }
}

TEST_F(TrackSceneBuildTest, ADownwardRayOnAPlacedRampFindsItsHeight) {
    auto level = track_test::SharedLevel("Wildwest");
    content::BuildTrack(level);
    size_t ramp = 0;
    while (ramp < level->tiles.size() && level->tiles[ramp].heightLevel <= 0.0f) ++ramp;
    // Without a rising tile the search ends at the list's size, so this must stop the test before
    // the index is used.
    ASSERT_LT(ramp, level->tiles.size());
    const float rise = level->tiles[ramp].heightLevel;

    const engine::GameObject* original =
        engine().LoadTemplate(content::TileTemplatePath("Wildwest", level->tiles[ramp].name));
    ASSERT_NE(original, nullptr);
    // Placed away from the origin, so a hit that ignored the tile's own position would give the
    // wrong height.
    const glm::vec3 placedAt{0.0f, 2.0f, 60.0f};
    engine::GameObject* tile = engine::Instantiate(*original);
    tile->transform().localPosition = placedAt;
    for (float along : {1.0f, 15.0f, 29.0f}) {
        for (float x : {-2.4f, 0.0f, 2.4f}) {
            engine::RaycastHit hit;
            // Starting at height 100 with a reach of 200, the ray covers heights down to -100.
            ASSERT_TRUE(engine::Physics::Raycast({x, 100.0f, placedAt.z + along}, {0.0f, -1.0f, 0.0f}, hit, 200.0f,
                                                 engine::Layers::Mask("Ground")));
            // The ramp rises evenly over 30 m and is level across x: 15 m along, the expected
            // height is 2 plus half the rise.
            EXPECT_NEAR(hit.point.y, placedAt.y + rise * along / 30.0f, 1e-3f) << along << " m along, x " << x;
        }
    }
}

TEST_F(TrackSceneBuildTest, TemplatesCarryTheLevelsShapes) {
    auto level = track_test::SharedLevel("Wildwest");
    content::BuildTrack(level);

    // A row of pieces: the root, then one numbered, destructible part per piece.
    const auto row = level->FindObstacle("Hay Bale Row");
    ASSERT_TRUE(row);
    const engine::GameObject* obstacle = engine().LoadTemplate(content::ObstacleTemplatePath("Wildwest", "Hay Bale Row"));
    ASSERT_NE(obstacle, nullptr);
    // The root comes first in this list, so part k belongs to the source's piece k - 1 and the
    // loop starts at 1.
    const auto parts = obstacle->GetComponentsInChildren<rampion::Obstacle>(true);
    ASSERT_EQ(parts.size(), static_cast<size_t>(level->obstacles[*row].ObstacleComponentCount()));
    for (size_t k = 1; k < parts.size(); ++k) {
        const auto& source = level->obstacles[*row].parts[k - 1];
        EXPECT_EQ(parts[k]->gameObject()->name(), source.name);
        EXPECT_EQ(parts[k]->gameObject()->tag(), content::kObstacleTag);
        const auto* box = parts[k]->GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        EXPECT_EQ(box->center, source.colliders.front().center);
        EXPECT_NE(rampion::FsmUtils::FindFsmOnObject(parts[k]->gameObject(), rampion::kObstacleControllerFsm), nullptr);
    }

    // Coins are triggers at the positions the layout gives, tagged for the runner.
    for (const auto& source : level->collectibles) {
        SCOPED_TRACE(source.name);
        const engine::GameObject* collectible =
            engine().LoadTemplate(content::CollectibleTemplatePath("Wildwest", source.name));
        ASSERT_NE(collectible, nullptr);
        const auto positions = rampion::PiecePositions(source);
        // Must hold before the loop, which pairs children and positions by index and so also fixes
        // their order.
        ASSERT_EQ(collectible->childCount(), positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            const engine::GameObject* piece = collectible->child(i);
            EXPECT_EQ(piece->tag(), source.tag);
            EXPECT_EQ(piece->transform().localPosition, positions[i]);
            const auto* trigger = piece->GetComponent<engine::Collider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger);
        }
    }
}

TEST_F(TrackSceneBuildTest, AnUnknownLevelIsReportedAndBuildsNoTrack) {
    engine::LogCapture log;
    content::BuildLevelTrack("Atlantis");
    // The error and the empty list must still hold after frames have run, not just right after the
    // build call.
    Tick(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Atlantis"));
    // The controller object is expected even for an unknown level; only its tile list stays empty.
    auto* track = engine().Find(content::kTileControllerObject)->GetComponent<TileController>();
    EXPECT_TRUE(track->tileList.empty());
}

}  // namespace
