// The runners' poses: each clip moves the figure the way its motion reads from afar, and the
// runners' own state machines pick the pose from what the runner really does. The local runner
// races a short generated track on scripted input; an opponent follows the events of its updates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/look/RunnerLook.h"
#include "content/runner/RunnerAnimation.h"
#include "content/runner/RunnerMotion.h"
#include "content/runner/RunnerTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Engine.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/runner/InputController.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/track/TileController.h"
#include "runner/RunnerTestSupport.h"
#include "shared/net/ProtocolRecords.h"
#include "support/EngineFixture.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using engine::GameObject;
using rampion::NotificationCenter;
namespace anim = content::runner;
namespace look = content::look;

// Where a limb hanging from `pivot` points, in the world (its rest direction is straight down).
glm::vec3 LimbDirection(const GameObject& model, const char* pivot) {
    const engine::Transform* joint = model.transform().Find(pivot);
    EXPECT_NE(joint, nullptr) << pivot;
    return joint ? glm::normalize(joint->rotation() * glm::vec3(0.0f, -1.0f, 0.0f)) : glm::vec3(0.0f);
}

glm::vec3 HeadPosition(const GameObject& model) {
    const engine::Transform* head = model.transform().Find("Figure/Hips/Head");
    EXPECT_NE(head, nullptr);
    return head ? head->position() : glm::vec3(0.0f);
}

class RunnerPoseClipTest : public testing_support::EngineTest {
protected:
    RunnerPoseClipTest() : EngineTest(1.0f / 60.0f) {
        model = GameObject::Create("Model");
        animator = model->AddComponent<engine::Animator>(anim::RunnerAnimatorController());
        look::BuildRunnerFigure(*model, "Tamarek", "Outfit 1", false);
        Frames(1);
    }
    // The figure halfway through the state's clip.
    void Midway(const char* state) {
        animator->Play(state, 0, 0.5f);
        animator->Advance(0.0f);
    }

    engine::LogCapture log;
    GameObject* model = nullptr;
    engine::Animator* animator = nullptr;
};

// Each pose, halfway through, puts the limbs where the motion shows from behind the runner:
// forward is +z, up +y, left -x.
TEST_F(RunnerPoseClipTest, EachPoseMovesTheLimbsItShould) {
    const glm::vec3 restHead = HeadPosition(*model);
    struct Case {
        const char* state;
        std::function<void()> check;
    };
    const auto forward = [this](const char* pivot) { return LimbDirection(*model, pivot).z; };
    const auto up = [this](const char* pivot) { return LimbDirection(*model, pivot).y; };
    const Case cases[] = {
        {anim::kAnimRun,
         [&] {
             // A quarter into the loop the legs pass each other; at the start of the loop they are
             // apart, one forward and one back, the arms the other way round.
             animator->Play(anim::kAnimRun, 0, 0.0f);
             animator->Advance(0.0f);
             EXPECT_GT(forward(look::kLeftHipPath), 0.4f);
             EXPECT_LT(forward(look::kRightHipPath), -0.4f);
             EXPECT_LT(forward(look::kLeftShoulderPath), -0.4f);
             EXPECT_GT(forward(look::kRightShoulderPath), 0.4f);
             Midway(anim::kAnimRun);
             EXPECT_LT(forward(look::kLeftHipPath), -0.4f);
             EXPECT_GT(forward(look::kRightHipPath), 0.4f);
         }},
        {anim::kAnimJump,
         [&] {
             // The tuck: both knees up in front.
             EXPECT_GT(forward(look::kLeftHipPath), 0.6f);
             EXPECT_GT(forward(look::kRightHipPath), 0.6f);
         }},
        {anim::kAnimSlide,
         [&] {
             // Low and laid back: the head well down and behind where it stands.
             const glm::vec3 head = HeadPosition(*model);
             EXPECT_LT(head.y, restHead.y - 0.8f);
             EXPECT_LT(head.z, restHead.z - 0.4f);
             EXPECT_GT(forward(look::kLeftHipPath), 0.8f);
         }},
        {anim::kAnimStumble,
         [&] {
             EXPECT_GT(up(look::kLeftShoulderPath), 0.7f) << "arms thrown up";
             EXPECT_GT(up(look::kRightShoulderPath), 0.7f);
         }},
        {anim::kAnimPunchLeft,
         [&] {
             EXPECT_GT(forward(look::kLeftShoulderPath), 0.8f) << "the whole left arm out";
             EXPECT_LT(forward(look::kRightShoulderPath), 0.0f);
             // Turned into the punch, towards the left.
             EXPECT_LT((model->transform().Find(look::kHipsPath)->rotation() * glm::vec3(0, 0, 1)).x, -0.3f);
         }},
        {anim::kAnimPunchRight,
         [&] {
             EXPECT_GT(forward(look::kRightShoulderPath), 0.8f);
             EXPECT_LT(forward(look::kLeftShoulderPath), 0.0f);
             EXPECT_GT((model->transform().Find(look::kHipsPath)->rotation() * glm::vec3(0, 0, 1)).x, 0.3f);
         }},
        {anim::kAnimHit,
         [&] {
             const glm::vec3 head = HeadPosition(*model);
             EXPECT_LT(head.z, restHead.z - 0.3f) << "reeling back";
         }},
        {anim::kAnimCheer,
         [&] {
             EXPECT_GT(up(look::kLeftShoulderPath), 0.7f);
             EXPECT_GT(up(look::kRightShoulderPath), 0.7f);
         }},
        {anim::kAnimIdle,
         [&] {
             // Standing: the arms hang, the head stays about where it is.
             EXPECT_LT(up(look::kLeftShoulderPath), -0.9f);
             EXPECT_NEAR(HeadPosition(*model).y, restHead.y, 0.1f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Midway(c.state);
        c.check();
    }
    // Every clip found every pivot it names.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// The limbs differ from their rest at the middle of every clip, on every character's figure: the
// pivots carry the same names whatever the proportions.
TEST_F(RunnerPoseClipTest, EveryCharactersFigureHasThePivotsThePosesTurn) {
    for (const char* character : {"Big Tumbleweed", "Haeberle", "Zwacky"}) {
        GameObject* other = GameObject::Create("Model");
        auto* playing = other->AddComponent<engine::Animator>(anim::RunnerAnimatorController());
        look::BuildRunnerFigure(*other, character, "Outfit 3", true);
        Frames(1);
        const glm::vec3 rest = LimbDirection(*other, look::kLeftShoulderPath);
        playing->Play(anim::kAnimCheer, 0, 0.5f);
        playing->Advance(0.0f);
        EXPECT_GT(glm::distance(LimbDirection(*other, look::kLeftShoulderPath), rest), 1.0f) << character;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// A machine asks for the run at every turn; a request for the pose already playing must leave no
// trigger behind, or it would cut the next jump short the moment the jump began.
TEST_F(RunnerPoseClipTest, AskingForThePosePlayingLeavesNothingToFireLater) {
    GameObject* runner = GameObject::Create("Runner");
    auto* machine = runner->AddComponent<engine::StateMachine>("Poses");
    machine->AddString(anim::kPunchSideVariable);
    machine->AddState("Running");
    model->SetParent(runner, false);
    anim::PlayPose(*machine, anim::kAnimRun);
    Frames(15);
    ASSERT_EQ(animator->CurrentStateName(), anim::kAnimRun);
    anim::PlayPose(*machine, anim::kAnimRun);
    EXPECT_FALSE(animator->IsTriggerSet(anim::kAnimRun));
    anim::PlayPose(*machine, anim::kAnimJump);
    Frames(20);  // a third of a second into the jump
    EXPECT_EQ(animator->CurrentStateName(), anim::kAnimJump);
    // A request not yet taken is dropped by the next one.
    anim::PlayPose(*machine, anim::kAnimIdle);
    anim::PlayPose(*machine, anim::kAnimSlide);
    EXPECT_FALSE(animator->IsTriggerSet(anim::kAnimIdle));
}

// ---- the poses the runners' state machines pick ----

// Frames until the model plays `state` (or is blending into it); false after `frames`.
template <typename Tick>
bool Reaches(engine::Animator& animator, const std::string& state, int frames, Tick tick) {
    for (int i = 0; i < frames; ++i) {
        if (animator.CurrentStateName() == state && !animator.IsInTransition()) return true;
        if (animator.IsInTransition() && animator.NextStateName() == state) return true;
        tick();
    }
    return animator.CurrentStateName() == state;
}

class LocalRunnerPosesTest : public track_test::TrackSceneTest {
protected:
    LocalRunnerPosesTest() { content::runner::RegisterRunnerTemplates(engine()); }

    bool Reaches(const std::string& state, int frames = 30) {
        return ::Reaches(*animator, state, frames, [this] { Tick(1); });
    }

    engine::Animator* animator = nullptr;
    engine::LogCapture log;
};

TEST_F(LocalRunnerPosesTest, TheLocalRunnersMovesPickItsPoses) {
    // A short clean track: the test puts the one obstacle there itself.
    rampion::TileController* track =
        Build(track_test::SharedLevel("Wildwest"), track_test::Assigned(7, 9, 14, 0, 0));
    GameObject::Create("Input")->AddComponent<rampion::InputController>();
    engine::ScriptedInput& input = engine::InputService::Of(engine()).UseScriptedSource();
    const GameObject* templ = engine().LoadTemplate(rampion::PlayerController::TemplatePath(
        rampion::kRunnerTemplateFolder, rampion::kPlayerTemplatePrefix, "Tamarek", "Outfit 1"));
    ASSERT_NE(templ, nullptr);
    GameObject* runner = engine::Instantiate(*templ);
    runner->GetComponent<rampion::Player>()->index = 0;
    animator = runner->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // The one to punch: the spawner aims at the nearest other runner.
    GameObject* opponent = GameObject::Create("Opponent");
    // What the spawner looks up in a level scene.
    GameObject::Create("Server Simulator");
    GameObject::Create("Server Communication");
    auto* spawner = GameObject::Create("Player Controller")->AddComponent<rampion::PlayerController>();
    Tick(1);
    spawner->players = {runner, opponent};

    Tick(10);
    EXPECT_TRUE(Reaches(anim::kAnimIdle)) << "before the start";
    NotificationCenter::Publish(rampion::CountDownStartedEvent());
    Tick(10);
    EXPECT_EQ(animator->CurrentStateName(), anim::kAnimIdle) << "during the countdown";
    NotificationCenter::Publish(rampion::GameStartedEvent());
    EXPECT_TRUE(Reaches(anim::kAnimRun));

    int hits = 0;
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* pose;
    };
    const Step steps[] = {
        {"jump", [&] { input.Press(engine::input_names::kJump); }, anim::kAnimJump},
        {"slide", [&] { input.Press(engine::input_names::kSlide); }, anim::kAnimSlide},
        {"punch at a runner on the left",
         [&] {
             opponent->transform().localPosition = {-1.0f, 0.0f, 0.5f};
             input.Press(engine::input_names::kPunch);
         },
         anim::kAnimPunchLeft},
        {"punch at a runner on the right",
         [&] {
             opponent->transform().localPosition = {1.0f, 0.0f, 0.5f};
             input.Press(engine::input_names::kPunch);
         },
         anim::kAnimPunchRight},
        {"a hit the server confirmed",
         [&] {
             auto entry = std::make_shared<rampion::PlayerUpdate>();
             entry->Index = 0;
             entry->Position = rampion::Vector3(0.0f, 0.0f, 0.0f);
             rampion::Event hit;
             hit.Type = rampion::PlayerEventType::Hit;
             hit.Duration = 100 + ++hits;
             hit.Payload = std::vector<uint8_t>{1};
             entry->Events = {hit};
             NotificationCenter::Publish(rampion::PlayerUpdateEvent(entry));
         },
         anim::kAnimHit},
        {"a wall across the track",
         [&] {
             // On a tile ahead, so it comes towards the runner with the track.
             GameObject* ahead = nullptr;
             for (const engine::WeakRef& ref : track->currentTiles)
                 if (GameObject* tile = ref.Get(); tile && tile->transform().position().z > 5.0f && !ahead) ahead = tile;
             ASSERT_NE(ahead, nullptr);
             GameObject* wall = runner_test::MakeObstacle(900, 0.0f, 0.0f, 4.0f);
             wall->GetComponent<rampion::Obstacle>()->hasObstacleController = false;
             wall->SetParent(ahead, false);
             wall->transform().localPosition = {0.0f, 0.0f, 2.0f};
         },
         anim::kAnimStumble},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A punch is allowed once a second.
        Tick(70);
        ASSERT_TRUE(Reaches(anim::kAnimRun, 120)) << animator->CurrentStateName();
        step.act();
        EXPECT_TRUE(Reaches(step.pose, 120)) << animator->CurrentStateName();
    }
    for (int i = 0; i < 3000 && !track->Finished(); ++i) Tick(1);
    ASSERT_TRUE(track->Finished());
    EXPECT_TRUE(Reaches(anim::kAnimCheer, 10)) << "at the finish";
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

class OpponentPosesTest : public testing_support::EngineTest {
protected:
    OpponentPosesTest() : EngineTest(1.0f / 60.0f) {
        engine().CreateScene("Wildwest");
        // What the opponent's computer driver looks up, switched off here.
        GameObject::Create("Server Simulator");
        GameObject::Create("Server Communication");
        content::runner::RegisterRunnerTemplates(engine());
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine().Frame();
            NotificationCenter::Publish(rampion::UpdateEvent(engine::Time::time(), engine::Time::deltaTime()));
        }
    }
    bool Reaches(const std::string& state, int frames = 30) {
        return ::Reaches(*animator, state, frames, [this] { Tick(1); });
    }
    void Report(rampion::PlayerEventType type, std::vector<uint8_t> payload = {}) {
        auto entry = std::make_shared<rampion::PlayerUpdate>();
        entry->Index = 2;
        entry->Position = rampion::Vector3(0.0f, 0.0f, 10.0f);
        rampion::Event event;
        event.Type = type;
        event.Duration = ++stamp;
        if (!payload.empty()) event.Payload = std::move(payload);
        entry->Events = {event};
        NotificationCenter::Publish(rampion::PlayerUpdateEvent(entry));
    }

    int32_t stamp = 100;
    engine::Animator* animator = nullptr;
    engine::LogCapture log;
};

TEST_F(OpponentPosesTest, TheEventsOfItsUpdatesPickItsPoses) {
    const GameObject* templ = engine().LoadTemplate(rampion::PlayerController::TemplatePath(
        rampion::kRunnerTemplateFolder, rampion::kNpcTemplatePrefix, "Malte", "Outfit 2"));
    ASSERT_NE(templ, nullptr);
    GameObject* runner = engine::Instantiate(*templ);
    runner->GetComponent<rampion::OtherPlayer>()->index = 2;
    // Its updates come from the test, not from its computer driver.
    runner->GetComponent<rampion::OtherPlayerSimulator>()->SetEnabled(false);
    animator = runner->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    Tick(10);
    EXPECT_TRUE(Reaches(anim::kAnimIdle)) << "before the start";
    NotificationCenter::Publish(rampion::TileDefaultEvent(50.0f, 25.0f, 1.5f, 5.0f));
    NotificationCenter::Publish(rampion::GameStartedEvent());
    EXPECT_TRUE(Reaches(anim::kAnimRun));

    using T = rampion::PlayerEventType;
    struct Step {
        T type;
        std::vector<uint8_t> payload;
        const char* pose;
    };
    const Step steps[] = {
        {T::Jump, {}, anim::kAnimJump},         {T::Duck, {}, anim::kAnimSlide},
        {T::Stumble, {}, anim::kAnimStumble},   {T::Punch, {1}, anim::kAnimPunchLeft},
        {T::Punch, {0}, anim::kAnimPunchRight}, {T::Hit, {3}, anim::kAnimHit},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pose);
        ASSERT_TRUE(Reaches(anim::kAnimRun, 120));
        Report(step.type, step.payload);
        EXPECT_TRUE(Reaches(step.pose, 10));
    }
    ASSERT_TRUE(Reaches(anim::kAnimRun, 120));
    NotificationCenter::Publish(rampion::OtherPlayerReachedFinishEvent(2));
    EXPECT_TRUE(Reaches(anim::kAnimCheer, 10)) << "over the line";
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

// Frozen in place once the local runner is over the line, an opponent still racing stands.
TEST_F(OpponentPosesTest, AnOpponentFrozenByTheLocalFinishStands) {
    const GameObject* templ = engine().LoadTemplate(rampion::PlayerController::TemplatePath(
        rampion::kRunnerTemplateFolder, rampion::kNpcTemplatePrefix, "Pinn", "Outfit 1"));
    GameObject* runner = engine::Instantiate(*templ);
    runner->GetComponent<rampion::OtherPlayer>()->index = 2;
    runner->GetComponent<rampion::OtherPlayerSimulator>()->SetEnabled(false);
    animator = runner->GetComponentInChildren<engine::Animator>();
    Tick(2);
    NotificationCenter::Publish(rampion::TileDefaultEvent(50.0f, 25.0f, 1.5f, 5.0f));
    NotificationCenter::Publish(rampion::GameStartedEvent());
    ASSERT_TRUE(Reaches(anim::kAnimRun));
    NotificationCenter::Publish(rampion::GameFinishedEvent());
    EXPECT_TRUE(Reaches(anim::kAnimIdle));
}

}  // namespace
