// The ground behind the front tile: it lies right behind the front tile at the height that tile
// starts at, before the race, as the tiles move and after every recycle, on flat and climbing
// stretches alike, and it is looks only (no collider, no rigid body). That the race runs the same
// with it is for the seeded whole-game runs (tests/tools, tests/screens), which build the level
// scenes with their tails.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/look/LevelLook.h"
#include "content/track/LevelTrack.h"
#include "content/track/TrackTail.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/track/TileController.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using engine::GameObject;
using rampion::NotificationCenter;
using rampion::TileController;

// The frame's tick from within the frame's updates, as the match controller sends it: the tiles
// move before any LateUpdate, the order the race has.
class FrameTick : public engine::ComponentOf<FrameTick> {
public:
    void Update() override {
        NotificationCenter::Publish(rampion::UpdateEvent(engine::Time::time(), engine::Time::deltaTime()));
    }
};

GameObject* TailOf(const TileController& track) {
    for (const auto& child : track.gameObject()->children())
        if (child->GetComponent<content::TrackTail>()) return child.get();
    return nullptr;
}

// The middle of the top face's near (-1) or far (+1) edge of a drawn ground slab, in the track's
// frame.
glm::vec3 TopEdge(const GameObject& ground, const GameObject& track, float end) {
    for (const auto& part : ground.children()) {
        if (part->name() != content::look::kGroundModel) continue;
        const glm::mat4 toTrack = track.transform().worldToLocalMatrix() * part->transform().localToWorldMatrix();
        return glm::vec3(toTrack * glm::vec4(0.0f, 0.5f, 0.5f * end, 1.0f));
    }
    ADD_FAILURE() << "no " << content::look::kGroundModel << " under " << ground.name();
    return glm::vec3(NAN);
}

GameObject* GroundOf(const GameObject& object) {
    for (const auto& child : object.children())
        if (child->name() == content::kTileGround) return child.get();
    return nullptr;
}

class TrackTailTest : public track_test::TrackSceneTest {
protected:
    TileController* BuildLevel(const std::string& level, int32_t tileCount) {
        TileController* track = Build(track_test::SharedLevel(level), track_test::Assigned(11, 22, tileCount));
        // Made after the first track, so the tick comes after that track's own updates: a tail
        // that followed the tiles in its Update would stay a frame behind them.
        if (!ticking_) GameObject::Create("Frame Tick")->AddComponent<FrameTick>();
        ticking_ = true;
        return track;
    }
    static void StartRace() { NotificationCenter::Publish(rampion::GameStartedEvent()); }

private:
    bool ticking_ = false;
};

TEST_F(TrackTailTest, LiesRightBehindTheFrontTileAtItsStartHeightThroughARace) {
    for (const std::string level : {"Wildwest", "Planet"}) {
        SCOPED_TRACE(level);
        TileController* track = BuildLevel(level, 40);
        GameObject* tail = TailOf(*track);
        ASSERT_NE(tail, nullptr);
        GameObject* tailGround = GroundOf(*tail);
        ASSERT_NE(tailGround, nullptr);

        int recycles = 0;
        bool climbed = false;
        GameObject* front = track->firstTile.Get();
        for (int frame = 0; frame < 60 * 60 && !track->Finished(); ++frame) {
            if (frame == 30) StartRace();
            engine().Frame();
            GameObject* now = track->firstTile.Get();
            ASSERT_NE(now, nullptr);
            if (now != front) ++recycles;
            front = now;
            const glm::vec3 at = front->transform().localPosition;
            if (std::fabs(at.y) > 0.5f) climbed = true;

            ASSERT_TRUE(tailGround->activeInHierarchy()) << "frame " << frame;
            ASSERT_EQ(tail->transform().localPosition, at - glm::vec3(0.0f, 0.0f, 30.0f)) << "frame " << frame;
            // The tail's surface runs flat into the front tile's surface, ramp or not: no step,
            // no gap.
            const glm::vec3 tailFar = TopEdge(*tailGround, *track->gameObject(), 1.0f);
            const glm::vec3 tailNear = TopEdge(*tailGround, *track->gameObject(), -1.0f);
            const glm::vec3 frontNear = TopEdge(*GroundOf(*front), *track->gameObject(), -1.0f);
            ASSERT_NEAR(glm::distance(tailFar, frontNear), 0.0f, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(tailNear.y, tailFar.y, 1e-4f);
            ASSERT_NEAR(tailFar.z - tailNear.z, 30.0f, 1e-3f);
        }
        EXPECT_TRUE(track->Finished());
        // The race went through the recycles and over a climb, where a step would show.
        EXPECT_GE(recycles, 30);
        EXPECT_TRUE(climbed);
        engine::Destroy(track->gameObject());
        engine().Frame();
    }
}

TEST_F(TrackTailTest, IsLooksOnlyWithTheLevelsGroundMaterials) {
    TileController* track = BuildLevel("Schloss", 20);
    GameObject* tail = TailOf(*track);
    ASSERT_NE(tail, nullptr);
    EXPECT_TRUE(tail->GetComponentsInChildren<engine::Collider>(true).empty());
    EXPECT_TRUE(tail->GetComponentsInChildren<engine::Rigidbody>(true).empty());

    // Dressed as the level's tiles are: the same materials, each of them.
    std::set<const engine::Material*> tileMaterials;
    for (const auto* part : GroundOf(*track->firstTile.Get())->GetComponentsInChildren<engine::MeshRenderer>(true))
        tileMaterials.insert(part->material.get());
    std::set<const engine::Material*> tailMaterials;
    for (const auto* part : tail->GetComponentsInChildren<engine::MeshRenderer>(true))
        tailMaterials.insert(part->material.get());
    EXPECT_EQ(tailMaterials, tileMaterials);
    const content::look::LevelMaterials& level = content::look::MaterialsOf("Schloss");
    for (const auto& material : {level.ground, level.laneMark, level.edge, level.verge})
        EXPECT_EQ(tailMaterials.count(material.get()), 1u) << material->name;
}

}  // namespace
