/*
 * Switches an obstacle's state machine off and on again, by component or by object, and checks
 * what survives. MakeObstacle builds the machine, frames and events bring it to the wanted state,
 * and the shared journal then shows which enter and exit actions ran. With restartOnEnable the
 * machine returns to its start state and declared variable values; without it, state and variables
 * stay as they were. The last test sets destruction apart from switching off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fsm/StateMachine.h"
#include "support/EngineFixture.h"

using engine::StateMachine;
using testing_support::EngineTest;

namespace {

class StateMachineRestartTest : public EngineTest {
protected:
    // Intact --"NPC Collided"--> Broken, counting "Hits" and naming its "Look".
    StateMachine* MakeObstacle(bool restartOnEnable) {
        auto* fsm = engine::GameObject::Create("Barrier")->AddComponent<StateMachine>("Obstacle Controller");
        fsm->restartOnEnable = restartOnEnable;
        fsm->AddInt("Hits", 0);
        fsm->AddString("Look", "intact");
        fsm->AddState("Intact").OnEnter(Note("Intact.enter")).OnExit(Note("Intact.exit")).On("NPC Collided", "Broken");
        fsm->AddState("Broken")
            .OnEnter([this](StateMachine& m) {
                journal.push_back("Broken.enter");
                m.SetInt("Hits", m.GetInt("Hits") + 1);
                m.SetString("Look", "broken");
            })
            .OnExit(Note("Broken.exit"));
        return fsm;
    }
    // The action keeps its own copy of entry but only a pointer to the fixture, so it must not run
    // after the test object is gone.
    engine::FsmAction Note(std::string entry) {
        return [this, entry](StateMachine&) { journal.push_back(entry); };
    }

    engine::LogCapture log;
};

TEST_F(StateMachineRestartTest, SwitchingBackOnRestartsOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool restartOnEnable;
        bool byComponent;  // the component is disabled instead of its object deactivated
        const char* stateAfter;
        int hitsAfter;
        std::vector<std::string> journalAfter;
    };
    const std::vector<Case> cases = {
        {"object, restart", true, false, "Intact", 0, {"Broken.exit", "Intact.enter"}},
        {"component, restart", true, true, "Intact", 0, {"Broken.exit", "Intact.enter"}},
        {"object, keep", false, false, "Broken", 1, {}},
        {"component, keep", false, true, "Broken", 1, {}},
    };
    for (const Case& c : cases) {
        journal.clear();
        StateMachine* fsm = MakeObstacle(c.restartOnEnable);
        Frames(1);
        ASSERT_TRUE(fsm->SendEvent("NPC Collided")) << c.name;
        // Drops the entries from starting and breaking, so journalAfter holds only what switching
        // off and on adds.
        journal.clear();

        auto switchOn = [&](bool on) { c.byComponent ? fsm->SetEnabled(on) : fsm->gameObject()->SetActive(on); };
        switchOn(false);
        // Entering Broken made Hits 1. The 7 tells the two modes apart: a restart puts back the
        // declared 0 even over a value written while off, and a kept machine still reads 7.
        fsm->SetInt("Hits", 7);  // written while switched off
        Frames(2);
        switchOn(true);
        EXPECT_EQ(fsm->ActiveStateName(), c.stateAfter) << c.name;
        EXPECT_EQ(fsm->GetInt("Hits"), c.restartOnEnable ? 0 : 7) << c.name;
        EXPECT_EQ(fsm->GetString("Look"), c.restartOnEnable ? "intact" : "broken") << c.name;
        EXPECT_EQ(journal, c.journalAfter) << c.name;

        // Either way it runs on normally: a restarted machine breaks again from its start.
        Frames(1);
        fsm->SendEvent("NPC Collided");
        EXPECT_EQ(fsm->ActiveStateName(), "Broken") << c.name;
        // The restarted machine goes from Intact to Broken and counts 0 + 1 = 1. The kept one is
        // already in Broken, which has no transition for the event, so Hits stays 7.
        EXPECT_EQ(fsm->GetInt("Hits"), c.restartOnEnable ? 1 : 7) << c.name;
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineRestartTest, SwitchedOffAndOnBeforeItsFirstFrameItEntersItsStartOnce) {
    StateMachine* fsm = MakeObstacle(true);
    fsm->SendEvent("NPC Collided");  // starts it early
    fsm->gameObject()->SetActive(false);
    fsm->gameObject()->SetActive(true);
    EXPECT_EQ(fsm->ActiveStateName(), "");  // Start enters it
    Frames(2);
    EXPECT_EQ(fsm->ActiveStateName(), "Intact");
    // The early event enters Intact and moves on to Broken, switching off and on leaves Broken,
    // and Start then enters Intact. The second frame adds nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"Intact.enter", "Intact.exit", "Broken.enter", "Broken.exit",
                                                 "Intact.enter"}));
}

TEST_F(StateMachineRestartTest, AnExitActionThatSwitchesItsObjectOffStillRestartsCleanly) {
    // AddState with a known name continues that state: its transition to Broken stays, and the new
    // exit action takes the place of the one from MakeObstacle, hence a single "Intact.exit"
    // below.
    StateMachine* fsm = MakeObstacle(true);
    // Leaving Intact hides the obstacle, as a recycled tile's obstacle is hidden.
    fsm->AddState("Intact").OnExit([this](StateMachine& m) {
        journal.push_back("Intact.exit");
        m.gameObject()->SetActive(false);
    });
    Frames(1);
    journal.clear();
    EXPECT_TRUE(fsm->SendEvent("NPC Collided"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Intact.exit"}));  // Broken is never entered
    EXPECT_EQ(fsm->ActiveStateName(), "");
    fsm->gameObject()->SetActive(true);
    // This machine has already had its Start, so switching on enters Intact at once, without
    // waiting for a frame.
    EXPECT_EQ(fsm->ActiveStateName(), "Intact");
    EXPECT_EQ(fsm->GetInt("Hits"), 0);
}

TEST_F(StateMachineRestartTest, ADestroyedObjectsMachineIsNotLeftLikeASwitchedOffOne) {
    StateMachine* fsm = MakeObstacle(true);
    Frames(1);
    journal.clear();
    engine::Destroy(fsm->gameObject());
    // Destruction takes effect at the end of the frame. The fsm pointer must not be used after
    // that, so only the journal is checked.
    Frames(1);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
