#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CameraBlendingController.h"
#include "game/presentation/CustomBlendProvider.h"
#include "support/EngineFixture.h"

using engine::CameraBrain;
using engine::GameObject;
using engine::VirtualCamera;
using rampion::CameraBlendingController;
using rampion::CustomBlendProvider;

namespace {

constexpr float kStep = 0.1f;

// Three race cameras standing still, told apart by where they stand and by their lenses:
// "Start" at the origin, "Jump" 2 m up, "Idle" 10 m to the right. Blend times 1, 0.5 and 0.7 s.
class CameraBlendingTest : public testing_support::EngineTest {
protected:
    CameraBlendingTest() : EngineTest(kStep) {
        auto* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        camera = object->AddComponent<engine::Camera>();
        brain = object->AddComponent<CameraBrain>();
        start = MakeCamera("Start", {0.0f, 0.0f, 0.0f}, 60.0f);
        jump = MakeCamera("Jump", {0.0f, 2.0f, 0.0f}, 70.0f);
        idle = MakeCamera("Idle", {10.0f, 0.0f, 0.0f}, 40.0f);
    }

    VirtualCamera* MakeCamera(const std::string& name, glm::vec3 position, float fieldOfView) {
        auto* object = GameObject::Create(name);
        object->transform().localPosition = position;
        auto* vcam = object->AddComponent<VirtualCamera>();
        vcam->lens.fieldOfView = fieldOfView;
        // High enough to win the brain's own choice, were the controller not to take it over.
        vcam->priority = 50;
        return vcam;
    }

    CameraBlendingController* MakeController(std::vector<float> blendTimes = {1.0f, 0.5f, 0.7f}) {
        auto* object = GameObject::Create("Cameras");
        object->SetActive(false);
        controller = object->AddComponent<CameraBlendingController>();
        controller->virtualCameras = {start, jump, idle};
        controller->blendTimes = std::move(blendTimes);
        object->SetActive(true);
        return controller;
    }

    glm::vec3 View() const { return camera->transform().position(); }
    std::string Live() const { return brain->liveCamera() ? brain->liveCamera()->name() : "none"; }
    // What the brain showed in the last frame: the live camera, and whether it was mixing.
    std::string Shown() const { return Live() + (brain->IsBlending() ? " (blending)" : ""); }

    engine::Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    VirtualCamera* start = nullptr;
    VirtualCamera* jump = nullptr;
    VirtualCamera* idle = nullptr;
    CameraBlendingController* controller = nullptr;
};

TEST_F(CameraBlendingTest, TakesTheChoiceOverAndShowsTheStartCamera) {
    idle->gameObject()->SetActive(false);
    idle->priority = 99;
    MakeController();
    Frames(1);

    EXPECT_EQ(brain->liveCamera(), start);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(idle->gameObject()->activeSelf());  // switched on, but never live on its own
    for (VirtualCamera* vcam : {start, jump, idle}) EXPECT_FALSE(vcam->joinsPriorityList) << vcam->name();
    EXPECT_EQ(controller->cameraFrom, engine::VirtualCameraRef(start));
    EXPECT_EQ(controller->cameraTo, engine::VirtualCameraRef(start));
    Frames(5);
    EXPECT_EQ(brain->liveCamera(), start);
}

TEST_F(CameraBlendingTest, ABlendMixesByTheElapsedShareOfItsTimeAndKeepsTheLensUntilItEnds) {
    MakeController();
    controller->BlendTo("Idle");  // 0.7 s: seven frames
    for (int k = 0; k < 7; ++k) {
        Frames(1);
        SCOPED_TRACE("frame " + std::to_string(k) + " of the blend");
        ASSERT_TRUE(controller->mActiveBlend);
        const float w = static_cast<float>(k) * kStep / 0.7f;
        EXPECT_NEAR(controller->mActiveBlend->FromToBlendWeight(), w, 1e-5f);
        EXPECT_NEAR(View().x, 10.0f * w, 1e-4f);
        EXPECT_EQ(Shown(), "Idle (blending)");
        EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);  // the real camera's lens, not a mix
    }
    const std::shared_ptr<CustomBlendProvider> blend = controller->mActiveBlend;
    Frames(1);
    EXPECT_FALSE(controller->mActiveBlend);
    EXPECT_TRUE(blend->isComplete);
    EXPECT_EQ(Shown(), "Idle");
    EXPECT_FLOAT_EQ(View().x, 10.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
    EXPECT_FALSE(brain->IsAdded(start));  // the from-camera has left the brain
}

// Clock readings are floats: at some start frames (now - start) / T falls a hair short of 1 at
// the frame at which T seconds have passed (at 0.1 s a frame: 0.5 s from frame 9, 0.7 s from
// frame 16, 0.3 s from frame 24).
TEST_F(CameraBlendingTest, ABlendOfTSecondsCompletesOnTheFirstFrameAtWhichTSecondsHavePassed) {
    struct Case {
        float seconds;
        long startFrame;
    };
    MakeController();
    for (const Case c : {Case{0.7f, 1}, Case{0.5f, 9}, Case{0.7f, 16}, Case{0.3f, 24}, Case{0.5f, 36}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s from frame " + std::to_string(c.startFrame));
        Frames(static_cast<int>(c.startFrame - 1 - engine::Time::frameCount()));
        controller->blendTimes = {1.0f, c.seconds, c.seconds};
        // Alternate targets, so that every case blends to a camera that is not shown already.
        controller->BlendTo(controller->cameraTo == engine::VirtualCameraRef(idle) ? "Jump" : "Idle");
        const int frames = static_cast<int>(std::lround(c.seconds / kStep));
        Frames(frames);  // the blend's first frame and frames - 1 more
        EXPECT_TRUE(controller->mActiveBlend);
        EXPECT_TRUE(brain->IsBlending());
        Frames(1);
        EXPECT_FALSE(controller->mActiveBlend);
        EXPECT_FALSE(brain->IsBlending());
    }
}

TEST_F(CameraBlendingTest, TwoRequestsInOneFrameBlendOneAfterTheOther) {
    MakeController();
    controller->BlendTo("Jump");  // 0.5 s
    controller->BlendTo("Idle");  // 0.7 s
    EXPECT_EQ(controller->blendQueue.size(), 2u);

    std::vector<std::string> shown;
    std::shared_ptr<CustomBlendProvider> second;
    float secondStart = -1.0f;
    for (int k = 0; k < 15; ++k) {
        Frames(1);
        shown.push_back(Shown());
        if (!second && controller->mActiveBlend && controller->cameraTo == engine::VirtualCameraRef(idle)) {
            second = controller->mActiveBlend;
            secondStart = engine::Time::time();
        }
    }
    const std::vector<std::string> expected = {
        "Jump (blending)", "Jump (blending)", "Jump (blending)", "Jump (blending)", "Jump (blending)",
        "Jump",  // the first completes; the second starts on the next frame
        "Idle (blending)", "Idle (blending)", "Idle (blending)", "Idle (blending)", "Idle (blending)",
        "Idle (blending)", "Idle (blending)",
        "Idle", "Idle"};
    EXPECT_EQ(shown, expected);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->FromCam, engine::VirtualCameraRef(jump));  // from the first one's target
    EXPECT_EQ(second->ToCam, engine::VirtualCameraRef(idle));
    EXPECT_FLOAT_EQ(secondStart, 7 * kStep);
    EXPECT_TRUE(controller->blendQueue.empty());
    EXPECT_FALSE(brain->IsAdded(start));
    EXPECT_FALSE(brain->IsAdded(jump));
}

TEST_F(CameraBlendingTest, AnUnknownCameraNameIsLoggedAndChangesNothing) {
    MakeController();
    Frames(1);
    engine::LogCapture log;
    controller->BlendTo("Orbit");
    controller->BlendTo("idle");  // names match exactly
    EXPECT_TRUE(controller->blendQueue.empty());
    const std::vector<engine::LogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(entries[0].text, "camera Orbit not found!");
    EXPECT_EQ(entries[1].text, "camera idle not found!");
    Frames(3);
    EXPECT_EQ(Shown(), "Start");
    EXPECT_FALSE(controller->mActiveBlend);
}

// A blend time no clock can reach (0 or less, not a number, or none given for that camera) cuts:
// the blend completes on its first frame and the next request follows on the frame after.
TEST_F(CameraBlendingTest, ABlendTimeOfZeroOrLessCompletesOnItsFirstFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> blendTimes;
    };
    for (const Case& c : {Case{"zero", {1.0f, 0.5f, 0.0f}}, Case{"negative", {1.0f, 0.5f, -1.0f}},
                          Case{"not a number", {1.0f, 0.5f, nan}}, Case{"missing", {1.0f, 0.5f}}}) {
        SCOPED_TRACE(c.what);
        MakeController(c.blendTimes);
        controller->BlendTo("Idle");
        controller->BlendTo("Jump");
        Frames(1);
        EXPECT_EQ(Shown(), "Idle");
        EXPECT_FALSE(controller->mActiveBlend);
        EXPECT_FLOAT_EQ(View().x, 10.0f);
        Frames(1);
        EXPECT_EQ(Shown(), "Jump (blending)");
        EXPECT_EQ(controller->mActiveBlend->FromCam, engine::VirtualCameraRef(idle));
        engine::Destroy(controller->gameObject());
        Frames(6);
    }
}

TEST_F(CameraBlendingTest, BlendToJumpStartsAtOnceFromTheLastFromCamera) {
    MakeController();
    controller->BlendTo("Idle");
    Frames(9);  // done after 0.7 s: Idle shown, Start was the from-camera
    ASSERT_FALSE(controller->mActiveBlend);

    controller->BlendToJump();
    ASSERT_TRUE(controller->mActiveBlend);
    EXPECT_EQ(controller->mActiveBlend->FromCam, engine::VirtualCameraRef(start));
    EXPECT_EQ(controller->mActiveBlend->ToCam, engine::VirtualCameraRef(jump));
    EXPECT_FLOAT_EQ(controller->blendTime, 0.5f);
    EXPECT_FLOAT_EQ(controller->mBlendStart, 9 * kStep);
    Frames(1);
    EXPECT_EQ(Shown(), "Jump (blending)");
    EXPECT_NEAR(View().y, 2.0f * 0.2f, 1e-4f);  // 0.1 s into 0.5 s, from Start's place
}

TEST_F(CameraBlendingTest, BlendToJumpDuringABlendOnlyRetargetsItsEndAndTime) {
    MakeController();
    controller->BlendTo("Idle");
    Frames(2);
    const std::shared_ptr<CustomBlendProvider> blend = controller->mActiveBlend;
    controller->BlendToJump();
    EXPECT_EQ(controller->mActiveBlend, blend);
    EXPECT_EQ(controller->cameraTo, engine::VirtualCameraRef(jump));
    EXPECT_FLOAT_EQ(controller->blendTime, 0.5f);
    Frames(4);  // 0.5 s since the blend began: it ends on the jump camera's time
    EXPECT_FALSE(controller->mActiveBlend);
    EXPECT_TRUE(blend->isComplete);
    EXPECT_EQ(Shown(), "Idle");
}

TEST_F(CameraBlendingTest, ABlendToTheCameraShownLeavesItLive) {
    MakeController();
    controller->BlendTo("Start");
    Frames(12);
    EXPECT_FALSE(controller->mActiveBlend);
    EXPECT_EQ(Shown(), "Start");
    EXPECT_TRUE(brain->IsAdded(start));
}

TEST_F(CameraBlendingTest, ABlendToACameraThatGoesMeanwhileLeavesTheFromCameraLive) {
    MakeController();
    controller->BlendTo("Idle");
    Frames(2);
    engine::Destroy(idle->gameObject());
    Frames(8);
    EXPECT_FALSE(controller->mActiveBlend);
    EXPECT_EQ(Shown(), "Start");
}

TEST_F(CameraBlendingTest, SwitchedOffAndOnItShowsWhatItShowedAndFinishesItsBlend) {
    MakeController();
    controller->BlendTo("Idle");
    controller->BlendTo("Jump");
    Frames(9);  // Idle reached; the blend to Jump has just begun
    ASSERT_TRUE(controller->mActiveBlend);
    controller->SetEnabled(false);
    EXPECT_FALSE(brain->IsAdded(idle));
    EXPECT_FALSE(brain->IsAdded(jump));
    Frames(2);
    controller->SetEnabled(true);
    Frames(1);  // 0.3 s of the 0.5 s have passed: 60% of the way from Idle (x = 10) to Jump (x = 0)
    EXPECT_EQ(Shown(), "Jump (blending)");
    EXPECT_NEAR(View().x, 4.0f, 1e-4f);
    Frames(2);
    EXPECT_EQ(Shown(), "Jump");

    controller->SetEnabled(false);
    controller->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Live(), "Jump");  // not the from-camera of the finished blend
    controller->BlendTo("Start");
    Frames(11);
    EXPECT_EQ(Shown(), "Start");
}

TEST_F(CameraBlendingTest, WaitsForABrainThatComesLater) {
    engine::Destroy(brain->gameObject());
    Frames(1);
    engine::LogCapture log;
    MakeController();
    Frames(2);
    EXPECT_EQ(log.CountContaining("no camera brain"), 1u);

    auto* object = GameObject::Create("Late Camera");
    camera = object->AddComponent<engine::Camera>();
    brain = object->AddComponent<CameraBrain>();
    controller->BlendTo("Idle");
    Frames(1);
    EXPECT_EQ(Shown(), "Idle (blending)");
    Frames(7);
    EXPECT_EQ(Shown(), "Idle");
}

TEST_F(CameraBlendingTest, TheProviderMixesTheCamerasWhereTheyStandNow) {
    CustomBlendProvider blend(start, idle);
    blend.FromCamWeight = 3.0f;
    blend.ToCamWeight = 1.0f;
    EXPECT_FLOAT_EQ(blend.FromToBlendWeight(), 0.25f);
    idle->transform().SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0)));
    idle->transform().localPosition = {20.0f, 4.0f, 0.0f};  // moved after the blend was made
    blend.Advance(1.0f);                                    // no effect: the weights alone decide
    EXPECT_FLOAT_EQ(blend.FromToBlendWeight(), 0.25f);
    const glm::vec3 p = blend.BlendPosition();
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_NEAR(glm::degrees(glm::angle(blend.BlendOrientation())), 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(blend.BlendPeriod(), -1.0f);
    EXPECT_FALSE(blend.curve().has_value());
    EXPECT_FALSE(blend.IsComplete());

    camera->fieldOfView = 33.0f;
    EXPECT_FLOAT_EQ(blend.BlendLens().fieldOfView, 33.0f);

    // An end whose camera has gone stands in for the other.
    engine::Destroy(start->gameObject());
    Frames(1);
    EXPECT_FLOAT_EQ(blend.BlendPosition().x, 20.0f);
    engine::Destroy(idle->gameObject());
    Frames(1);
    EXPECT_TRUE(std::isnan(blend.BlendPosition().x));
}

}  // namespace
