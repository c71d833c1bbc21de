// The race cameras of a level scene: a start camera, a jump camera and "Idle", each with a blend
// time that completes; the race cuts away to "Idle", which circles the runner it follows.
#include <gtest/gtest.h>

#include <cmath>

#include "content/race/RaceCameras.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/CameraBlendingController.h"
#include "support/EngineFixture.h"

namespace {

class RaceCamerasTest : public testing_support::EngineTest {
protected:
    RaceCamerasTest() : EngineTest(0.1f) {
        engine().CreateScene("Wildwest");
        auto* main = engine::GameObject::Create("Main Camera");
        main->SetTag("MainCamera");
        main->AddComponent<engine::Camera>();
        brain = main->AddComponent<engine::CameraBrain>();
        runner = engine::GameObject::Create("Runner");
        cameras = content::race::BuildRaceCameras();
        for (const auto& ref : cameras->virtualCameras) ref->follow = ref->lookAt = runner;
    }
    engine::CameraBrain* brain = nullptr;
    engine::GameObject* runner = nullptr;
    rampion::CameraBlendingController* cameras = nullptr;
    engine::LogCapture log;
};

TEST_F(RaceCamerasTest, StartJumpAndIdleBlendInTheirTimesAndIdleCirclesTheRunner) {
    ASSERT_EQ(cameras->virtualCameras.size(), 3u);
    ASSERT_EQ(cameras->blendTimes.size(), 3u);
    EXPECT_EQ(cameras->virtualCameras[0]->name(), content::race::kStartCamera);
    EXPECT_EQ(cameras->virtualCameras[1]->name(), content::race::kJumpCamera);
    engine::VirtualCamera* idle = cameras->virtualCameras[2].Get();
    EXPECT_EQ(idle->name(), "Idle");
    for (float seconds : cameras->blendTimes) EXPECT_GT(seconds, 0.0f);

    Frames(2);
    EXPECT_EQ(brain->liveCamera(), cameras->virtualCameras[0].Get());
    const glm::vec3 before = idle->followOffset;
    cameras->BlendTo("Idle");
    Frames(static_cast<int>(std::ceil(cameras->blendTimes[2] / 0.1f)) + 2);
    EXPECT_EQ(brain->liveCamera(), idle);
    EXPECT_FALSE(brain->IsBlending());

    // Turning about the vertical axis: the height and the distance stay, the direction moves.
    const glm::vec3 after = idle->followOffset;
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_NEAR(glm::length(after), glm::length(before), 1e-4f);
    EXPECT_GT(glm::length(after - before), 0.1f);
    EXPECT_NEAR(glm::length(idle->transform().position() - (runner->transform().position() + after)), 0.0f, 0.5f);
    EXPECT_FALSE(log.Contains("not found"));
}

}  // namespace
