// The scenery beside the track, the backdrop and the finish arch: nothing of the scenery stands
// within x = ±4.5 (where it could pass for an obstacle), a track built from the same seeds carries
// the same scenery in the same places, and the arch stands where the race ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/Scenes.h"
#include "content/look/Backdrop.h"
#include "content/look/FinishArch.h"
#include "content/look/LevelLook.h"
#include "content/look/Scenery.h"
#include "content/track/LevelTrack.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/track/Tile.h"
#include "game/track/TileController.h"
#include "support/EngineFixture.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using engine::GameObject;
using engine::MeshRenderer;

// The corners of the box around a renderer's shape, in the frame of `frame`.
std::vector<glm::vec3> Corners(const MeshRenderer& renderer, const engine::Transform& frame) {
    const glm::mat4 toFrame = frame.worldToLocalMatrix() * renderer.transform().localToWorldMatrix();
    // Every shape fits its unit box but the capsule, which is two high.
    const float halfHeight = renderer.mesh == engine::PrimitiveMesh::Capsule ? 1.0f : 0.5f;
    std::vector<glm::vec3> corners;
    for (const float x : {-0.5f, 0.5f})
        for (const float y : {-halfHeight, halfHeight})
            for (const float z : {-0.5f, 0.5f}) corners.emplace_back(toFrame * glm::vec4(x, y, z, 1.0f));
    return corners;
}

// The nearest any drawn part below `root` comes to the middle of the track.
float NearestToMiddle(const GameObject& root, const engine::Transform& frame, std::string* nearest = nullptr) {
    float closest = 1e9f;
    for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
        const std::vector<glm::vec3> corners = Corners(*renderer, frame);
        float minX = 1e9f, maxX = -1e9f;
        for (const glm::vec3& c : corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
        }
        // A part spanning the middle is as near as can be.
        const float distance = minX < 0.0f && maxX > 0.0f ? 0.0f : std::min(std::fabs(minX), std::fabs(maxX));
        if (distance < closest) {
            closest = distance;
            if (nearest) *nearest = renderer->gameObject()->parent()->name() + "/" + renderer->gameObject()->name();
        }
    }
    return closest;
}

// Gold, electric blue and the magnet's red and silver belong to the pickups alone.
void ExpectNoPickupColours(const std::set<const engine::Material*>& materials) {
    const content::look::PickupMaterials& pickups = content::look::Pickups();
    for (const engine::Material* material : materials)
        for (const auto& pickup : {pickups.coin, pickups.speed, pickups.magnetRed, pickups.magnetSilver})
            EXPECT_GT(glm::distance(glm::vec3(material->color), glm::vec3(pickup->color)), 0.15f)
                << material->name << " looks like " << pickup->name;
}

std::set<const engine::Material*> MaterialsBelow(const GameObject& root) {
    std::set<const engine::Material*> materials;
    for (const MeshRenderer* part : root.GetComponentsInChildren<MeshRenderer>(true)) materials.insert(part->material.get());
    return materials;
}

class SceneryTest : public track_test::TrackSceneTest {
protected:
    // A fresh engine, so that one build shares nothing with the one before.
    void FreshEngine() {
        engine_.reset();
        engine::EngineConfig config;
        config.fixedDeltaTime = 1.0f / 60.0f;
        config.seed = 1234u;
        engine_ = std::make_unique<engine::Engine>(config);
    }

    // What the scenery of each track position looks like: every part's name, shape and place.
    static std::vector<std::string> ScenerySignature(const rampion::TileController& track) {
        std::vector<std::string> signature;
        for (const engine::WeakRef& ref : track.tileList) {
            const GameObject* tile = ref.Get();
            const engine::Transform* scenery = tile ? tile->transform().Find(content::look::kSceneryObject) : nullptr;
            if (!scenery) {
                signature.push_back("none");
                continue;
            }
            std::string entry;
            for (const MeshRenderer* r : scenery->gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
                const glm::vec3 at = Corners(*r, tile->transform()).front();
                entry += r->gameObject()->name() + engine::PrimitiveMeshName(r->mesh) + std::to_string(at.x) + "," +
                         std::to_string(at.y) + "," + std::to_string(at.z) + ";";
            }
            signature.push_back(entry);
        }
        return signature;
    }
};

TEST_F(SceneryTest, EveryTileOfEveryLevelHasSceneryOutsideTheTrackInFewMaterials) {
    for (const std::string& level : content::LevelSceneNames()) {
        SCOPED_TRACE(level);
        const auto content = track_test::SharedLevel(level);
        content::BuildTrack(content);
        std::set<const engine::Material*> materials;
        for (const rampion::TileTemplate& tile : content->tiles) {
            const GameObject* root = engine().LoadTemplate(content::TileTemplatePath(level, tile.name));
            ASSERT_NE(root, nullptr) << tile.name;
            const engine::Transform* scenery = root->transform().Find(content::look::kSceneryObject);
            ASSERT_NE(scenery, nullptr) << tile.name;
            const auto parts = scenery->gameObject()->GetComponentsInChildren<MeshRenderer>(true);
            EXPECT_GE(parts.size(), 8u) << tile.name << ": something on both sides";
            // Four tiles stand at once: a few hundred shapes in all, no more.
            EXPECT_LE(parts.size(), 110u) << tile.name;
            std::string nearest;
            EXPECT_GT(NearestToMiddle(*scenery->gameObject(), root->transform(), &nearest),
                      content::look::kSceneryClearX)
                << tile.name << ": " << nearest;
            for (const MeshRenderer* part : parts) materials.insert(part->material.get());
            // Left and right both dressed.
            bool left = false, right = false;
            for (const MeshRenderer* part : parts) {
                const float x = Corners(*part, root->transform()).front().x;
                left = left || x < 0.0f;
                right = right || x > 0.0f;
            }
            EXPECT_TRUE(left && right) << tile.name;
        }
        // Shared paints: each colour one batch, however many tiles.
        EXPECT_LE(materials.size(), 30u);
        ExpectNoPickupColours(materials);
    }
}

TEST_F(SceneryTest, TheSameSeedsGiveTheSameSceneryAndTilesDiffer) {
    for (const char* level : {"Wildwest", "Zone"}) {
        SCOPED_TRACE(level);
        std::vector<std::vector<std::string>> builds;
        for (int run = 0; run < 2; ++run) {
            FreshEngine();
            rampion::TileController* track = Build(track_test::SharedLevel(level), track_test::Assigned(21, 8, 24));
            builds.push_back(ScenerySignature(*track));
        }
        EXPECT_EQ(builds[0], builds[1]);
        const std::set<std::string> distinct(builds[0].begin(), builds[0].end());
        EXPECT_GT(distinct.size(), 5u) << "the tiles are not all dressed alike";
    }
}

// Far out: what stands on the ground keeps ten meters off the track's line, however far ahead;
// only what hangs in the sky may pass over it.
TEST_F(SceneryTest, TheBackdropStandsFarOutAndRisesWithTheRunnersGround) {
    for (const std::string& level : content::LevelSceneNames()) {
        GameObject* backdrop = content::look::AddLevelBackdrop(level);
        const auto parts = backdrop->GetComponentsInChildren<MeshRenderer>();
        EXPECT_FALSE(parts.empty()) << level;
        for (const MeshRenderer* part : parts) {
            float bottom = 1e9f, minX = 1e9f, maxX = -1e9f;
            for (const glm::vec3& c : Corners(*part, backdrop->transform())) {
                bottom = std::min(bottom, c.y);
                minX = std::min(minX, c.x);
                maxX = std::max(maxX, c.x);
            }
            const float nearX = minX < 0.0f && maxX > 0.0f ? 0.0f : std::min(std::fabs(minX), std::fabs(maxX));
            EXPECT_TRUE(nearX > 10.0f || bottom > 8.0f) << level << ": " << part->gameObject()->name();
        }
        ExpectNoPickupColours(MaterialsBelow(*backdrop));
    }
    Frames(1);
    GameObject* runner = GameObject::Create("Runner");
    rampion::NotificationCenter::Publish(rampion::PlayerPositionEvent({1.2f, 3.5f, 0.0f}, runner, nullptr));
    const GameObject* backdrop = engine::Find(content::look::kBackdropObject);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->transform().position(), glm::vec3(0.0f, 3.5f, 0.0f));
}

// Where the race ends, the runner is under the arch: its place on the track is the track's length.
TEST_F(SceneryTest, TheFinishArchStandsWhereTheRaceEnds) {
    for (const std::string& level : content::LevelSceneNames()) {
        SCOPED_TRACE(level);
        FreshEngine();
        rampion::TileController* track = Build(track_test::SharedLevel(level), track_test::Assigned(4, 6, 6));
        GameObject* finish = track->finishTile.Get();
        ASSERT_NE(finish, nullptr);
        const engine::Transform* arch = finish->transform().Find(content::look::kFinishArchObject);
        ASSERT_NE(arch, nullptr);
        // Only the finish tile has one.
        int arches = 0;
        for (const engine::WeakRef& ref : track->tileList)
            if (ref.Get() && ref.Get()->transform().Find(content::look::kFinishArchObject)) ++arches;
        EXPECT_EQ(arches, 1);
        ExpectNoPickupColours(MaterialsBelow(*arch->gameObject()));

        rampion::NotificationCenter::Publish(rampion::GameStartedEvent());
        for (int i = 0; i < 4000 && !track->Finished(); ++i) Tick(1);
        ASSERT_TRUE(track->Finished());
        // The runner stands at z = 0; the last frame's step is at most half a meter.
        EXPECT_NEAR(arch->position().z, 0.0f, 0.5f);
        // The pillars clear the track, the beam the runners' jumps.
        for (const MeshRenderer* part : arch->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            if (part->gameObject()->name() == "Arch Pillar") {
                EXPECT_GT(std::fabs(part->transform().position().x), content::look::kFinishArchHalfSpan);
            }
            if (part->gameObject()->name() == "Arch Beam") {
                float bottom = 1e9f;
                for (const glm::vec3& c : Corners(*part, *arch)) bottom = std::min(bottom, c.y);
                EXPECT_GE(bottom, content::look::kFinishArchClearance - 1e-3f);
            }
        }
    }
}

}  // namespace
