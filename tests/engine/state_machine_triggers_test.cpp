/*
 * Connects physics triggers to the state machine: a contact with an object of the right tag
 * becomes an event and can store that object in a variable. MakeRunnerMachine declares the
 * mappings and states, MakeBox places tagged boxes out of reach, and PassThrough moves one onto
 * the runner and away again, with a frame for each step. Tests must create their boxes and run a
 * first frame before the pass, and then read states, variables and journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fsm/StateMachine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using engine::FsmTrigger;
using engine::StateMachine;
using testing_support::EngineTest;

namespace {

class StateMachineTriggerTest : public EngineTest {
protected:
    // A runner whose capsule (on `colliderHolder`, the runner itself by default) is a trigger.
    static void GiveCapsule(engine::GameObject* colliderHolder) {
        auto* capsule = colliderHolder->AddComponent<engine::CapsuleCollider>();
        capsule->isTrigger = true;
    }
    // Running --"Obstacle Hit"--> Stumbling --"Obstacle Passed"--> Running.
    StateMachine* MakeRunnerMachine(engine::GameObject* runner) {
        auto* fsm = runner->AddComponent<StateMachine>("Player Input Controller");
        // The last argument names the variable that receives the other object, and the mapping
        // declares it. The exit mapping below names none, so leaving an obstacle does not clear
        // "Obstacle".
        fsm->AddTriggerEvent(FsmTrigger::Enter, "Obstacle", "Obstacle Hit", "Obstacle");
        fsm->AddTriggerEvent(FsmTrigger::Exit, "Obstacle", "Obstacle Passed");
        fsm->AddState("Running").On("Obstacle Hit", "Stumbling");
        fsm->AddState("Stumbling")
            .OnEnter([this](StateMachine& m) {
                // Reads the variable inside the enter action, which works only because the object
                // is stored before the event is sent. In the other order the journal would say
                // "nothing" on the first hit.
                engine::GameObject* obstacle = m.GetObject("Obstacle");
                journal.push_back("stumbling over " + (obstacle ? obstacle->name() : std::string("nothing")));
            })
            .On("Obstacle Passed", "Running");
        return fsm;
    }
    static engine::GameObject* MakeBox(const std::string& name, const std::string& tag, float z) {
        auto* object = engine::GameObject::Create(name);
        object->SetTag(tag);
        object->transform().localPosition = {0.0f, 1.0f, z};
        object->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
        return object;
    }
    // Puts the object on the runner, lets a contact step run, and takes it away again.
    void PassThrough(engine::GameObject* object, std::vector<std::string>* statesSeen = nullptr,
                     StateMachine* fsm = nullptr) {
        object->transform().localPosition.z = 0.0f;
        // Contacts are found during a frame, so each move needs one of its own: the first reports
        // the enter, the second the exit. With both moves in one frame, the runner would never be
        // touched.
        Frames(1);
        // A caller that passes statesSeen must pass fsm as well, since it is dereferenced here.
        if (statesSeen) statesSeen->push_back(fsm->ActiveStateName());
        object->transform().localPosition.z = 50.0f;
        Frames(1);
        if (statesSeen) statesSeen->push_back(fsm->ActiveStateName());
    }

    engine::LogCapture log;
};

TEST_F(StateMachineTriggerTest, ContactsWithTaggedObjectsBecomeEventsAndStoreTheOtherObject) {
    auto* runner = engine::GameObject::Create("Runner");
    GiveCapsule(runner);
    StateMachine* fsm = MakeRunnerMachine(runner);
    fsm->AddTriggerEvent(FsmTrigger::Enter, "", "Touched", "Last Touched");  // any tag
    engine::GameObject* coin = MakeBox("Coin", "Collectible", 50.0f);
    engine::GameObject* barrier = MakeBox("Barrier", "Obstacle", 50.0f);
    Frames(1);

    std::vector<std::string> states;
    PassThrough(coin, &states, fsm);
    // Only the untagged mapping heard the coin: no stumble on entering, nothing on leaving.
    EXPECT_EQ(fsm->GetObject("Last Touched"), coin);
    EXPECT_EQ(fsm->GetObject("Obstacle"), nullptr);
    PassThrough(barrier, &states, fsm);
    // Two entries per pass, one while touching and one after leaving. The coin's tag matches
    // neither "Obstacle" mapping, so its pair stays at Running.
    EXPECT_EQ(states, (std::vector<std::string>{"Running", "Running", "Stumbling", "Running"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"stumbling over Barrier"}));
    EXPECT_EQ(fsm->GetObject("Obstacle"), barrier);
    // One contact can serve several mappings: the barrier set both this variable and "Obstacle".
    EXPECT_EQ(fsm->GetObject("Last Touched"), barrier);
    EXPECT_EQ(fsm->VariableKind("Obstacle"), engine::FsmVariableKind::Object);  // declared by the mapping
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineTriggerTest, TheBodysRootHearsItsChildColliderButNotWhileSwitchedOff) {
    auto* runner = engine::GameObject::Create("Runner");
    // The machine sits on the runner but the capsule on its child. The body on the runner joins
    // them, so contacts of the child's collider reach components on the root.
    runner->AddComponent<engine::Rigidbody>();
    GiveCapsule(engine::GameObject::Create("Model", runner));
    StateMachine* fsm = MakeRunnerMachine(runner);
    engine::GameObject* first = MakeBox("Barrier 1", "Obstacle", 50.0f);
    engine::GameObject* second = MakeBox("Barrier 2", "Obstacle", 50.0f);
    Frames(1);

    PassThrough(first);
    EXPECT_EQ(journal, (std::vector<std::string>{"stumbling over Barrier 1"}));
    fsm->SetEnabled(false);
    // The whole pass, enter and exit, happens while the machine is off, so switching on again
    // finds no contact still open.
    PassThrough(second);
    fsm->SetEnabled(true);
    // Neither the event nor the store happened while it was off.
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(fsm->GetObject("Obstacle"), first);
    EXPECT_EQ(fsm->ActiveStateName(), "Running");
}

TEST_F(StateMachineTriggerTest, AStoreVariableOfAnotherKindIsReportedAndTheEventStillGoesOut) {
    auto* runner = engine::GameObject::Create("Runner");
    GiveCapsule(runner);
    auto* fsm = runner->AddComponent<StateMachine>("Player Input Controller");
    // Takes the name as an int before the mapping wants it as an object. The int stays, and the
    // mapping is reported right away and kept.
    fsm->AddInt("Obstacle");
    fsm->AddTriggerEvent(FsmTrigger::Enter, "Obstacle", "Obstacle Hit", "Obstacle");
    const std::string mismatch =
        "Variable 'Obstacle' of State machine 'Player Input Controller' on 'Runner' is an int, not an object";
    EXPECT_EQ(log.CountContaining(mismatch), 1u);
    fsm->AddState("Running").On("Obstacle Hit", "Stumbling");
    fsm->AddState("Stumbling");
    engine::GameObject* barrier = MakeBox("Barrier", "Obstacle", 50.0f);
    Frames(1);

    PassThrough(barrier);
    // No exit mapping exists here, so the machine is still in Stumbling after the barrier has
    // gone.
    EXPECT_EQ(fsm->ActiveStateName(), "Stumbling");
    // The second report comes from the contact, when the store fails again. The event is sent all
    // the same.
    EXPECT_EQ(log.CountContaining(mismatch), 2u);
    EXPECT_EQ(fsm->GetInt("Obstacle"), 0);
}

}  // namespace
