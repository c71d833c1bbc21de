// The runner templates as the spawner finds them: every character in every outfit, as a local
// runner and as an opponent, with the parts each needs; the model's animation states; and the
// fallback to a template that exists when an outfit or a character has none.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/race/RaceCameras.h"
#include "content/runner/NpcMachine.h"
#include "content/runner/RunnerTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/runner/MagnetController.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SpeedController.h"
#include "shared/match/PlayerType.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "support/EngineFixture.h"

namespace {

using rampion::PlayerController;

// Each test gets a fresh engine with an empty "Wildwest" scene and the runner templates
// registered, at a step of 0.05 seconds a frame. The match controller keeps static state, so it is
// cleared both before the scene is made and after the engine is gone; without that, one test's
// match could leak into the next.
class RunnerTemplatesTest : public testing_support::EngineTest {
protected:
    RunnerTemplatesTest() : EngineTest(0.05f) {
        rampion::GameController::ResetForTests();
        engine().CreateScene("Wildwest");
        content::runner::RegisterRunnerTemplates(engine());
    }
    ~RunnerTemplatesTest() override {
        // The base class would release the engine only after this body has run, so it is released
        // here by hand; the controller's static state is then cleared last.
        engine_.reset();
        rampion::GameController::ResetForTests();
    }

    // The path comes from the spawner's own function, so the tests ask for the name the game asks
    // for, such as "Runners/Player Goesta - Outfit 9". A null result is for the caller to check.
    const engine::GameObject* Template(const char* prefix, const std::string& character, const std::string& outfit) {
        return engine().LoadTemplate(
            PlayerController::TemplatePath(rampion::kRunnerTemplateFolder, prefix, character, outfit));
    }
    // Looks through all state machines on the runner, because taking the first one found would
    // miss a machine that sits behind another.
    static bool HasMachine(const engine::GameObject& runner, const std::string& name) {
        for (const engine::StateMachine* machine : runner.GetComponents<engine::StateMachine>())
            if (machine->FsmName() == name) return true;
        return false;
    }

    // As a member it is built before the constructor's body runs, so what the registration of the
    // templates logs is counted too.
    engine::LogCapture log;
};

TEST_F(RunnerTemplatesTest, EveryCharacterInEveryOutfitHasAPlayerAndAnNpcTemplate) {
    const std::vector<std::string> characters = rampion::PlayerType::GetClientValues();
    // An empty list would let the loop pass without checking anything. Ten characters in three
    // outfits, local and opponent, make 60 templates.
    ASSERT_EQ(characters.size(), 10u);
    for (const std::string& character : characters) {
        for (const char* outfit : {"Outfit 1", "Outfit 2", "Outfit 3"}) {
            SCOPED_TRACE(character + " - " + outfit);
            const engine::GameObject* local = Template(rampion::kPlayerTemplatePrefix, character, outfit);
            const engine::GameObject* npc = Template(rampion::kNpcTemplatePrefix, character, outfit);
            ASSERT_NE(local, nullptr);
            ASSERT_NE(npc, nullptr);
            for (const engine::GameObject* runner : {local, npc}) {
                const auto* animator = runner->GetComponentInChildren<engine::Animator>(true);
                ASSERT_NE(animator, nullptr);
                EXPECT_EQ(animator->gameObject()->name(), rampion::kPlayerModelChild);
                EXPECT_NE(animator->controller(), nullptr);
            }
            EXPECT_NE(local->GetComponent<rampion::Player>(), nullptr);
            EXPECT_TRUE(HasMachine(*local, rampion::kPlayerInputControllerFsm));
            const auto magnets = local->GetComponentsInChildren<rampion::MagnetController>(true);
            // Exactly one magnet, and the next line wants it directly below the runner, not deeper
            // in the model.
            ASSERT_EQ(magnets.size(), 1u);
            EXPECT_EQ(magnets[0]->gameObject()->parent(), local);

            EXPECT_EQ(npc->GetComponent<rampion::Player>(), nullptr);
            EXPECT_TRUE(npc->GetComponentsInChildren<rampion::MagnetController>(true).empty());
            EXPECT_TRUE(HasMachine(*npc, content::runner::kNpcControllerFsm));
            // The opponent's view, its computer driver and the driver's own speed law; the local
            // runner has none of them.
            EXPECT_NE(npc->GetComponent<rampion::OtherPlayer>(), nullptr);
            EXPECT_NE(npc->GetComponent<rampion::OtherPlayerSimulator>(), nullptr);
            EXPECT_NE(npc->GetComponent<rampion::SpeedController>(), nullptr);
            EXPECT_EQ(local->GetComponent<rampion::OtherPlayer>(), nullptr);
            EXPECT_EQ(local->GetComponent<rampion::OtherPlayerSimulator>(), nullptr);
        }
    }
}

TEST_F(RunnerTemplatesTest, TheModelPlaysEachMotionAndComesBackToTheRun) {
    // The test works on an instance, so switching components off and setting triggers leaves the
    // registered template as it was.
    engine::GameObject* runner = engine::Instantiate(*Template(rampion::kNpcTemplatePrefix, "Zwacky", "Outfit 2"));
    // The model alone: the opponent's view and driver need a race around them (the match
    // controller, the level's track), which this test has not.
    runner->GetComponent<rampion::OtherPlayer>()->SetEnabled(false);
    runner->GetComponent<rampion::OtherPlayerSimulator>()->SetEnabled(false);
    // Nor does its machine pick the poses: the test sets the triggers itself.
    for (engine::StateMachine* machine : runner->GetComponents<engine::StateMachine>()) machine->SetEnabled(false);
    auto* animator = runner->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // Brings the model into the run first, since the cases below start from it and expect to end
    // in it.
    animator->SetTrigger(content::runner::kAnimRun);
    Frames(5);
    EXPECT_EQ(animator->CurrentStateName(), content::runner::kAnimRun);

    // One motion: the trigger that starts it, the state it must lead to and the seconds it is
    // given before the run is expected again. A trigger's name need not be the state's, as the two
    // punches show.
    struct Case {
        const char* trigger;
        bool punchLeft;
        const char* state;
        float seconds;
    };
    namespace anim = content::runner;
    for (const Case c : {Case{anim::kAnimJump, false, anim::kAnimJump, 0.7f},
                         Case{anim::kAnimSlide, false, anim::kAnimSlide, 0.8f},
                         Case{anim::kAnimStumble, false, anim::kAnimStumble, 1.1f},
                         Case{anim::kAnimPunch, true, anim::kAnimPunchLeft, 0.45f},
                         Case{anim::kAnimPunch, false, anim::kAnimPunchRight, 0.45f},
                         Case{anim::kAnimHit, false, anim::kAnimHit, 0.6f}}) {
        SCOPED_TRACE(c.state);
        // Set before the trigger, because the punch trigger is shared and this flag decides
        // between the left and the right state.
        animator->SetBool(anim::kPunchLeftParameter, c.punchLeft);
        animator->SetTrigger(c.trigger);
        Frames(4);  // through the cross-fade
        EXPECT_EQ(animator->CurrentStateName(), c.state);
        // A slide of 0.8 seconds is 0.8 / 0.05 = 16 frames, and with the 4 spare ones 20. The
        // spare frames cover the blend back to the run and a frame lost when the cast cuts off a
        // fraction.
        Frames(static_cast<int>(c.seconds / 0.05f) + 4);
        EXPECT_EQ(animator->CurrentStateName(), content::runner::kAnimRun);
    }
    // These two must hold instead of falling back to the run: after 60 frames, three seconds, the
    // state is still the one triggered. Idle is entered straight from the cheer.
    for (const char* lasting : {content::runner::kAnimCheer, content::runner::kAnimIdle}) {
        animator->SetTrigger(lasting);
        Frames(60);
        EXPECT_EQ(animator->CurrentStateName(), lasting);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// An outfit nobody made falls back to the character's first; a character without templates (a
// name the tables let through unchanged) to Tamarek's.
TEST_F(RunnerTemplatesTest, AMissingOutfitOrCharacterFallsBackToATemplateThatExists) {
    engine::GameObject::Create("Server Simulator");
    engine::GameObject::Create("Server Communication");
    rampion::GameData data;
    auto* match = engine::GameObject::Create("Game Controller")->AddComponent<rampion::GameController>();
    // The controller gets its game data through this function, so here it works on the test's own
    // object.
    match->SetGameDataSource([&data]() -> rampion::GameData& { return data; });

    auto assignment = std::make_shared<rampion::JoinMatchMessage>();
    assignment->secret = "AQIDBP////8F";
    assignment->levelProperties = rampion::LevelProperties{};
    // Index 0 is the local runner, which is why the first spawned name begins with "Player" and
    // the second with "NPC".
    assignment->myIndex = 0;
    for (const auto& [index, type, outfit] :
         {std::tuple{0, "GOESTA", "Outfit 9"}, std::tuple{1, "MALTE", "Outfit 3"}}) {
        rampion::PlayerProperties player;
        player.index = index;
        player.type = type;
        player.outfit = outfit;
        assignment->players.push_back(player);
    }
    rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "GOESTA", "Outfit 9"));
    rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(assignment));
    // The name is changed in the stored match, after the assignment was taken in and before the
    // spawner exists, so the spawner meets a character that has no template. The outfit stays
    // "Outfit 3", yet the fallback ends at "Outfit 1".
    match->JoinMatch()->players[1].type = "Malte the Second";

    auto* spawner = engine::GameObject::Create("Player Controller")->AddComponent<PlayerController>();
    spawner->cameraBlendingController = content::race::BuildRaceCameras();
    Frames(1);

    ASSERT_EQ(spawner->players.size(), 2u);
    EXPECT_EQ(spawner->players[0].Get()->name(), "Player Goesta - Outfit 1");
    EXPECT_EQ(spawner->players[1].Get()->name(), "NPC Tamarek - Outfit 1");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Runners/Player Goesta - Outfit 9 not found!"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Falling back to Runners/NPC Tamarek - Outfit 1"));
    // The fallback must also be written back to the match, so that code reading the roster later
    // agrees with the runner that was really spawned.
    const auto& players = match->JoinMatch()->players;
    EXPECT_EQ(players[0].type, "Goesta");
    EXPECT_EQ(players[0].outfit, "Outfit 1");
    EXPECT_EQ(players[1].type, "Tamarek");
    EXPECT_EQ(players[1].outfit, "Outfit 1");
}

}  // namespace
