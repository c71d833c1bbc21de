/*
 * Covers the core of the state machine: when it starts, how events pick transitions, how actions
 * may send further events, per-frame updates, typed variables and copying. MakeRunner supplies a
 * three-state machine for the general cases, and the others build a small one of their own. Tests
 * declare states and variables first, let Frames start the machine, then send events and compare
 * the active state, the journal of actions and the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fsm/StateMachine.h"
#include "support/EngineFixture.h"

using engine::StateMachine;
using testing_support::EngineTest;

namespace {

class StateMachineTest : public EngineTest {
protected:
    // Running --"Jump"--> Jumping --"Landed"--> Running; any state --"Hit"--> Stumbling.
    StateMachine* MakeRunner(engine::GameObject* object = nullptr) {
        // Without an object a new "Runner" is made. A test that needs two machines passes its own
        // object to tell them apart.
        object = object ? object : engine::GameObject::Create("Runner");
        auto* fsm = object->AddComponent<StateMachine>("Player Input Controller");
        // Running is added first, which makes it the start state unless SetStartState names
        // another. The later AddState calls with the same names extend these states with
        // transitions and keep their actions.
        for (const char* name : {"Running", "Jumping", "Stumbling"})
            fsm->AddState(name).OnEnter(Note(std::string(name) + ".enter")).OnExit(Note(std::string(name) + ".exit"));
        fsm->AddState("Running").On("Jump", "Jumping");
        // Jumping answers "Hit" itself, with a transition back to Jumping, so a test can tell a
        // state's own transition from the global one to Stumbling.
        fsm->AddState("Jumping").On("Landed", "Running").On("Hit", "Jumping");
        fsm->AddState("Stumbling").On("Recovered", "Running");
        fsm->AddGlobalTransition("Hit", "Stumbling");
        return fsm;
    }
    engine::FsmAction Note(std::string entry) {
        return [this, entry](StateMachine&) { journal.push_back(entry); };
    }

    engine::LogCapture log;
};

TEST_F(StateMachineTest, EntersItsStartStateWhenTheComponentStarts) {
    StateMachine* fsm = MakeRunner();
    EXPECT_EQ(fsm->FsmName(), "Player Input Controller");
    // Adding the component and its states enters nothing yet; the name stays empty until the first
    // frame or the first event.
    EXPECT_EQ(fsm->ActiveStateName(), "");
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_EQ(fsm->ActiveStateName(), "Running");
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Running.enter"}));

    StateMachine* other = MakeRunner(engine::GameObject::Create("Other"));
    // The start state has to be chosen before the frame that starts the machine.
    other->SetStartState("Stumbling");
    Frames(1);
    EXPECT_EQ(other->ActiveStateName(), "Stumbling");
}

TEST_F(StateMachineTest, EventsFollowTheActiveStatesTransitionsThenTheGlobalOnes) {
    StateMachine* fsm = MakeRunner();
    Frames(1);
    struct Step {
        const char* event;
        bool handled;
        const char* stateAfter;
    };
    // The steps build on each other, since each event is sent in the state the step before it
    // left. The return value tells whether a transition was taken, not whether the state's name
    // changed: "Hit" in Stumbling gives true and stays in Stumbling.
    const std::vector<Step> steps = {
        {"Landed", false, "Running"},    // not a transition of Running: ignored
        {"Jump", true, "Jumping"},
        {"Jump", false, "Jumping"},
        {"Hit", true, "Jumping"},        // the state's own transition beats the global one
        {"Landed", true, "Running"},
        {"Hit", true, "Stumbling"},      // global
        {"Hit", true, "Stumbling"},      // global, into the state that is already active
        {"Recovered", true, "Running"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(fsm->SendEvent(step.event), step.handled) << step.event;
        EXPECT_EQ(fsm->ActiveStateName(), step.stateAfter) << step.event;
    }
    // Six handled events give an exit and an enter each, which with the first enter makes 13
    // entries. A transition into the active state also leaves and enters it again, while the two
    // ignored events leave no trace here or in the log.
    EXPECT_EQ(journal, (std::vector<std::string>{"Running.enter", "Running.exit", "Jumping.enter", "Jumping.exit",
                                                 "Jumping.enter", "Jumping.exit", "Running.enter", "Running.exit",
                                                 "Stumbling.enter", "Stumbling.exit", "Stumbling.enter",
                                                 "Stumbling.exit", "Running.enter"}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineTest, AnEventBeforeTheFirstFrameStartsTheMachineFirst) {
    StateMachine* fsm = MakeRunner();
    EXPECT_TRUE(fsm->SendEvent("Jump"));
    EXPECT_EQ(fsm->ActiveStateName(), "Jumping");
    Frames(1);  // Start does not enter the start state again
    EXPECT_EQ(fsm->ActiveStateName(), "Jumping");
    // The early event cannot skip the start state: Running is entered and left on the way to
    // Jumping.
    EXPECT_EQ(journal, (std::vector<std::string>{"Running.enter", "Running.exit", "Jumping.enter"}));
}

TEST_F(StateMachineTest, ADisabledMachineOrInactiveObjectIgnoresEvents) {
    StateMachine* fsm = MakeRunner();
    Frames(1);
    fsm->SetEnabled(false);
    EXPECT_FALSE(fsm->SendEvent("Jump"));
    // Enabled again before the object is deactivated, so that each of the two switches is shown to
    // block events by itself.
    fsm->SetEnabled(true);
    fsm->gameObject()->SetActive(false);
    EXPECT_FALSE(fsm->SendEvent("Jump"));
    fsm->gameObject()->SetActive(true);
    EXPECT_EQ(fsm->ActiveStateName(), "Running");
    EXPECT_TRUE(fsm->SendEvent("Jump"));
    EXPECT_EQ(fsm->ActiveStateName(), "Jumping");
}

TEST_F(StateMachineTest, EventsSentFromActionsWaitUntilTheRunningTransitionIsComplete) {
    auto* fsm = engine::GameObject::Create("Obstacle")->AddComponent<StateMachine>("Obstacle Controller");
    fsm->AddState("Idle").On("NPC Collided", "Breaking");
    fsm->AddState("Breaking")
        .OnEnter([this](StateMachine& m) {
            journal.push_back("Breaking.enter.begin");
            // Both events wait until this enter action has returned. Then "Broken" leads to Gone,
            // and "Cleared" is looked up in Gone and leads to Idle. Looked up at the moment of
            // sending, "Cleared" would be lost, because Breaking has no transition for it.
            m.SendEvent("Broken");
            m.SendEvent("Cleared");
            journal.push_back("Breaking.enter.end");
        })
        .OnExit(Note("Breaking.exit"))
        .On("Broken", "Gone");
    fsm->AddState("Gone").OnEnter(Note("Gone.enter")).On("Cleared", "Idle");
    // Adds an enter action to the Idle state declared above. The start enters Idle too, so the
    // journal is cleared after the first frame.
    fsm->AddState("Idle").OnEnter(Note("Idle.enter"));
    Frames(1);
    journal.clear();

    EXPECT_TRUE(fsm->SendEvent("NPC Collided"));
    EXPECT_EQ(journal, (std::vector<std::string>{"Breaking.enter.begin", "Breaking.enter.end", "Breaking.exit",
                                                 "Gone.enter", "Idle.enter"}));
    EXPECT_EQ(fsm->ActiveStateName(), "Idle");
}

TEST_F(StateMachineTest, ActionsThatKeepSendingEachOtherEventsAreCutOff) {
    auto* fsm = engine::GameObject::Create("Loop")->AddComponent<StateMachine>("Loop");
    int entries = 0;
    // A's enter action sends the event that leads to B, and B's sends the one that leads back to
    // A, so without a limit the first frame would never end.
    fsm->AddState("A").OnEnter([&](StateMachine& m) {
                   ++entries;
                   m.SendEvent("next");
               }).On("next", "B");
    fsm->AddState("B").OnEnter([&](StateMachine& m) {
                   ++entries;
                   m.SendEvent("next");
               }).On("next", "A");
    Frames(1);
    EXPECT_GT(entries, 2);
    // The bounds are loose on purpose: they require that the chain runs for a while and then
    // stops, and leave the exact limit free to change.
    EXPECT_LT(entries, 1000);
    // Reported once for the whole run, not once per dropped event. This has to be checked before
    // the next SendEvent, which sets the loop going again.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("State machine 'Loop' on 'Loop' sent more than"));
    // The machine is still usable afterwards.
    const int before = entries;
    // Fails if the cut-off left the machine marked as busy, because the event would then wait and
    // no state would be entered.
    EXPECT_TRUE(fsm->SendEvent("next"));
    EXPECT_GT(entries, before);
}

TEST_F(StateMachineTest, UpdateRunsTheActiveStatesActionEveryFrameAndKnowsItsTime) {
    auto* fsm = engine::GameObject::Create("Runner")->AddComponent<StateMachine>("Jump");
    int runningUpdates = 0;
    std::vector<float> jumpTimes;
    fsm->AddState("Running").OnUpdate([&](StateMachine&) { ++runningUpdates; }).On("Jump", "Jumping");
    fsm->AddState("Jumping")
        .OnUpdate([&](StateMachine& m) {
            jumpTimes.push_back(m.activeStateTime());
            // The threshold lies between two frames, at 0.2 and 0.3 s, so float rounding in the
            // summed time cannot shift the landing to another frame.
            if (m.activeStateTime() >= 0.25f) m.SendEvent("Landed");
        })
        .On("Landed", "Running");
    Frames(3);  // start and two more updates
    // The frame that starts the machine also updates it, so three frames give three updates.
    EXPECT_EQ(runningUpdates, 3);
    fsm->SendEvent("Jump");
    // Three frames update Jumping at 0.1, 0.2 and 0.3 s. The last one sends "Landed", and the
    // fourth frame updates Running, which raises its count from 3 to 4.
    Frames(4);
    // 0.1 s per frame: the jump lands in the frame where 0.3 s have passed.
    ASSERT_EQ(jumpTimes.size(), 3u);
    EXPECT_NEAR(jumpTimes[0], 0.1f, 1e-4f);
    EXPECT_NEAR(jumpTimes[2], 0.3f, 1e-4f);
    EXPECT_EQ(fsm->ActiveStateName(), "Running");
    EXPECT_EQ(runningUpdates, 4);
}

TEST_F(StateMachineTest, AnUnknownTargetStateIsReportedAndTheMachineStays) {
    auto* fsm = engine::GameObject::Create("Runner")->AddComponent<StateMachine>("Player Input Controller");
    // A transition may name a state that is added later, so a wrong target shows up only when the
    // event arrives. SendEvent then returns false and Running stays active.
    fsm->AddState("Running").On("Jump", "Jumpin");
    Frames(1);
    EXPECT_FALSE(fsm->SendEvent("Jump"));
    EXPECT_EQ(fsm->ActiveStateName(), "Running");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "State machine 'Player Input Controller' on 'Runner' has no state 'Jumpin' (event "
                             "'Jump' in state 'Running')"));
}

TEST_F(StateMachineTest, VariablesKeepTheirKindAndReportMissingOrMismatchedNames) {
    auto* fsm = engine::GameObject::Create("NPC 2")->AddComponent<StateMachine>("NPC Controller");
    fsm->AddVector3("Player Position", {0.0f, 0.0f, 1.0f});
    fsm->AddFloat("Player Movement Direction");
    fsm->AddBool("Corvandel/Player Movement/Play Punch Left");

    EXPECT_EQ(fsm->GetVector3("Player Position"), glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(fsm->SetVector3("Player Position", {1.5f, 0.0f, 2.0f}));
    EXPECT_TRUE(fsm->SetFloat("Player Movement Direction", -0.2f));
    EXPECT_TRUE(fsm->SetBool("Corvandel/Player Movement/Play Punch Left", true));
    EXPECT_EQ(fsm->GetVector3("Player Position"), glm::vec3(1.5f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(fsm->GetFloat("Player Movement Direction"), -0.2f);
    EXPECT_TRUE(fsm->GetBool("Corvandel/Player Movement/Play Punch Left"));
    EXPECT_EQ(fsm->VariableKind("Player Position"), engine::FsmVariableKind::Vector3);
    // Asking for the kind of an unknown name is the quiet way to probe for a variable: it gives
    // nullopt and logs nothing, unlike the getters and setters below.
    EXPECT_EQ(fsm->VariableKind("Speed"), std::nullopt);
    EXPECT_TRUE(log.Entries().empty());

    struct Case {
        // Returns false when the access failed as it should. A failed setter returns false itself,
        // and a failed getter gives the empty value of its kind: false for GetBool, and a zero
        // vector that makes the != comparison false.
        bool (*attempt)(StateMachine&);
        const char* text;
    };
    const std::vector<Case> cases = {
        {[](StateMachine& m) { return m.SetFloat("Speed", 1.0f); },
         "State machine 'NPC Controller' on 'NPC 2' has no float variable 'Speed'"},
        {[](StateMachine& m) { return m.GetBool("Play Punch Left"); },
         "State machine 'NPC Controller' on 'NPC 2' has no bool variable 'Play Punch Left'"},
        {[](StateMachine& m) { return m.SetFloat("Player Position", 3.0f); },
         "Variable 'Player Position' of State machine 'NPC Controller' on 'NPC 2' is a vector3, not a float"},
        {[](StateMachine& m) { return m.GetVector3("Player Movement Direction") != glm::vec3(0.0f); },
         "Variable 'Player Movement Direction' of State machine 'NPC Controller' on 'NPC 2' is a float, not a vector3"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that a size of 1 means this one access logged exactly one message.
        // The ASSERT also protects the reads of entry 0.
        log.Clear();
        EXPECT_FALSE(c.attempt(*fsm)) << c.text;
        ASSERT_EQ(log.Entries().size(), 1u) << c.text;
        EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Entries()[0].text, c.text);
    }
    // The failed writes changed nothing.
    EXPECT_EQ(fsm->GetVector3("Player Position"), glm::vec3(1.5f, 0.0f, 2.0f));
    EXPECT_FALSE(fsm->HasVariable("Speed"));
}

TEST_F(StateMachineTest, AnInstantiatedCopyHasItsOwnVariablesAndStartsAfresh) {
    StateMachine* fsm = MakeRunner();
    fsm->AddFloat("Height", 2.0f);
    Frames(1);
    fsm->SendEvent("Jump");

    // The original is in Jumping at this point. The copy takes over its states, transitions and
    // variables but not its active state, and enters Running on its own first frame.
    engine::GameObject* copy = engine().Instantiate(*fsm->gameObject());
    auto* copied = copy->GetComponent<StateMachine>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->FsmName(), "Player Input Controller");
    EXPECT_FLOAT_EQ(copied->GetFloat("Height"), 2.0f);
    copied->SetFloat("Height", 5.0f);
    EXPECT_FLOAT_EQ(fsm->GetFloat("Height"), 2.0f);
    Frames(1);
    EXPECT_EQ(copied->ActiveStateName(), "Running");
    EXPECT_EQ(fsm->ActiveStateName(), "Jumping");
    // The copy is in Running, so the global transition applies. The original in Jumping has a
    // transition of its own for "Hit" and must not notice the event at all.
    EXPECT_TRUE(copied->SendEvent("Hit"));
    EXPECT_EQ(copied->ActiveStateName(), "Stumbling");
    EXPECT_EQ(fsm->ActiveStateName(), "Jumping");
}

}  // namespace
