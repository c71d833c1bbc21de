/*
 * Checks int, string and object variables of a state machine, with most of the weight on object
 * references. They must read null once their object is destroyed, and in a copy of a template they
 * must point to the copy's own parts. The copy test goes through the whole chain: register a
 * template, instantiate it twice, let a runner touch one copy, change that copy's variables and
 * restart it. Any unexpected log entry fails a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "support/EngineFixture.h"

using engine::FsmVariableKind;
using engine::StateMachine;
using testing_support::EngineTest;

namespace {

class StateMachineVariablesTest : public EngineTest {
protected:
    engine::LogCapture log;
};

TEST_F(StateMachineVariablesTest, IntStringAndObjectVariablesKeepTheirKindAndReportMistakes) {
    auto* fsm = engine::GameObject::Create("NPC 2")->AddComponent<StateMachine>("NPC Controller");
    auto* coin = engine::GameObject::Create("Coin");
    fsm->AddInt("Lane", -1);
    fsm->AddString("Last Event", "none");
    fsm->AddObject("Obstacle");
    fsm->AddFloat("Speed", 25.0f);

    EXPECT_EQ(fsm->GetInt("Lane"), -1);
    EXPECT_EQ(fsm->GetString("Last Event"), "none");
    EXPECT_EQ(fsm->GetObject("Obstacle"), nullptr);
    EXPECT_TRUE(fsm->SetInt("Lane", 1));
    EXPECT_TRUE(fsm->SetString("Last Event", "Corvandel/NPC Events/NPC Jumps"));
    EXPECT_TRUE(fsm->SetObject("Obstacle", coin));
    EXPECT_EQ(fsm->GetInt("Lane"), 1);
    EXPECT_EQ(fsm->GetString("Last Event"), "Corvandel/NPC Events/NPC Jumps");
    EXPECT_EQ(fsm->GetObject("Obstacle"), coin);
    EXPECT_EQ(fsm->VariableKind("Lane"), FsmVariableKind::Int);
    EXPECT_EQ(fsm->VariableKind("Last Event"), FsmVariableKind::String);
    EXPECT_EQ(fsm->VariableKind("Obstacle"), FsmVariableKind::Object);
    EXPECT_TRUE(log.Entries().empty());

    const std::string owner = "State machine 'NPC Controller' on 'NPC 2'";
    // A std::function is needed because one case captures coin, which a plain function pointer
    // cannot hold.
    struct Case {
        std::function<bool(StateMachine&)> attempt;  // true when it failed cleanly: false, or the empty value
        std::string text;
    };
    // Covers both ways to fail: a name that was never declared, and a name declared as another
    // kind. Kinds are not converted, so even an int read as a float is an error and gives 0.
    const std::vector<Case> cases = {
        {[](StateMachine& m) { return !m.SetInt("Lanes", 2); }, owner + " has no int variable 'Lanes'"},
        {[](StateMachine& m) { return m.GetString("Name").empty(); }, owner + " has no string variable 'Name'"},
        {[&](StateMachine& m) { return !m.SetObject("Coin", coin); }, owner + " has no object variable 'Coin'"},
        {[](StateMachine& m) { return !m.SetInt("Speed", 3); },
         "Variable 'Speed' of " + owner + " is a float, not an int"},
        {[](StateMachine& m) { return m.GetFloat("Lane") == 0.0f; },
         "Variable 'Lane' of " + owner + " is an int, not a float"},
        {[](StateMachine& m) { return !m.SetString("Obstacle", "Barrier"); },
         "Variable 'Obstacle' of " + owner + " is an object, not a string"},
        {[](StateMachine& m) { return m.GetObject("Last Event") == nullptr; },
         "Variable 'Last Event' of " + owner + " is a string, not an object"},
        {[](StateMachine& m) { return m.GetInt("Obstacle") == 0; },
         "Variable 'Obstacle' of " + owner + " is an object, not an int"},
    };
    for (const Case& c : cases) {
        // Empties the log so that the count below belongs to this case alone.
        log.Clear();
        EXPECT_TRUE(c.attempt(*fsm)) << c.text;
        ASSERT_EQ(log.Entries().size(), 1u) << c.text;
        EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Entries()[0].text, c.text);
    }
    // The failed writes changed nothing and declared nothing.
    EXPECT_FLOAT_EQ(fsm->GetFloat("Speed"), 25.0f);
    EXPECT_EQ(fsm->GetObject("Obstacle"), coin);
    // A setter does not declare the name it fails to find; only the Add calls and trigger mappings
    // do.
    EXPECT_FALSE(fsm->HasVariable("Lanes"));
    EXPECT_FALSE(fsm->HasVariable("Coin"));
}

TEST_F(StateMachineVariablesTest, AnObjectVariableReadsNullOnceItsObjectIsDestroyed) {
    auto* fsm = engine::GameObject::Create("Runner")->AddComponent<StateMachine>("Player Input Controller");
    auto* barrier = engine::GameObject::Create("Barrier");
    fsm->AddObject("Obstacle", barrier);
    fsm->AddState("Running");
    Frames(1);
    engine::Destroy(barrier);
    EXPECT_EQ(fsm->GetObject("Obstacle"), barrier);  // destruction takes effect at the end of the frame
    // The pending destruction is carried out in this frame. The barrier pointer is invalid from
    // here on and is not used again.
    Frames(1);
    EXPECT_EQ(fsm->GetObject("Obstacle"), nullptr);
    // Objects made afterwards (possibly where the old one lay) are not taken for it.
    for (int i = 0; i < 8; ++i) engine::GameObject::Create("Barrier");
    // A variable that kept only the address could come back to life here, if one of the eight new
    // objects got the old one's memory.
    EXPECT_EQ(fsm->GetObject("Obstacle"), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineVariablesTest, CopiesOfATemplateHaveTheirOwnVariablesPointingIntoThemselves) {
    // Detached, so the template is owned by this pointer and not by a scene until RegisterTemplate
    // takes it over.
    std::unique_ptr<engine::GameObject> original = engine::GameObject::CreateDetached("Obstacle");
    // One referenced object lies inside the template and the other in the scene, because copying
    // has to treat the two differently.
    engine::GameObject* decal = engine::GameObject::Create("Decal Group", original.get());
    auto* scenery = engine::GameObject::Create("Scenery");
    auto* fsm = original->AddComponent<StateMachine>("Obstacle Controller");
    fsm->restartOnEnable = true;
    fsm->AddObject("Decal Group", decal);
    fsm->AddObject("Scenery", scenery);
    fsm->AddInt("Hits", 0);
    fsm->AddString("Look", "intact");
    // Declares "Hit By" as an object variable with no value, which is why a restart later sets it
    // back to null.
    fsm->AddTriggerEvent(engine::FsmTrigger::Enter, "Runner", "NPC Collided", "Hit By");
    fsm->AddState("Intact").On("NPC Collided", "Broken");
    fsm->AddState("Broken");
    original->AddComponent<engine::BoxCollider>()->isTrigger = true;
    // The pointer original is empty after the move, but the object lives on in the engine. That is
    // why fsm can still be read further down.
    engine().RegisterTemplate("Obstacles/Barrier", std::move(original));
    const engine::GameObject* stored = engine().LoadTemplate("Obstacles/Barrier");

    engine::GameObject* a = engine().Instantiate(*stored);
    // Placed 10 units away, so that the runner at the origin overlaps only the first copy. The
    // quaternion has w first and means no rotation.
    engine::GameObject* b = engine().Instantiate(*stored, glm::vec3(10.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
    auto* fsmA = a->GetComponent<StateMachine>();
    auto* fsmB = b->GetComponent<StateMachine>();
    ASSERT_TRUE(fsmA && fsmB);
    // A reference into the template lands on the copy's own part; one outside stays.
    EXPECT_EQ(fsmA->GetObject("Decal Group"), a->FindChildByPath("Decal Group"));
    EXPECT_EQ(fsmB->GetObject("Decal Group"), b->FindChildByPath("Decal Group"));
    EXPECT_EQ(fsmA->GetObject("Scenery"), scenery);
    EXPECT_TRUE(fsmA->restartOnEnable);
    auto* runner = engine::GameObject::Create("NPC 1");
    runner->SetTag("Runner");
    // The runner's collider is not a trigger; the obstacles' boxes are, and one trigger in the
    // pair is enough for the contact to be reported.
    runner->AddComponent<engine::SphereCollider>();
    // One frame is enough for all of it: both machines start in Intact, the contact is found, and
    // the first copy moves on to Broken.
    Frames(1);

    // Only the copy the runner touched hears it.
    EXPECT_EQ(fsmA->GetObject("Hit By"), runner);
    EXPECT_EQ(fsmA->ActiveStateName(), "Broken");
    EXPECT_EQ(fsmB->GetObject("Hit By"), nullptr);
    EXPECT_EQ(fsmB->ActiveStateName(), "Intact");
    // Changes one variable of each kind in the first copy. The second copy and the template must
    // keep theirs, which rules out shared storage.
    fsmA->SetInt("Hits", 2);
    fsmA->SetString("Look", "broken");
    fsmA->SetObject("Scenery", nullptr);
    EXPECT_EQ(fsmB->GetInt("Hits"), 0);
    EXPECT_EQ(fsmB->GetString("Look"), "intact");
    EXPECT_EQ(fsmB->GetObject("Scenery"), scenery);
    EXPECT_EQ(fsm->GetInt("Hits"), 0);

    // A restart puts back the declared values, the copy's own part included.
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(fsmA->ActiveStateName(), "Intact");
    EXPECT_EQ(fsmA->GetInt("Hits"), 0);
    EXPECT_EQ(fsmA->GetString("Look"), "intact");
    EXPECT_EQ(fsmA->GetObject("Hit By"), nullptr);
    // Copying must redirect the declared value as well as the current one. If only the current
    // value were redirected, the restart would bring back the template's own decal.
    EXPECT_EQ(fsmA->GetObject("Decal Group"), a->FindChildByPath("Decal Group"));
    // Was set to null above, so this shows the declared reference coming back and not a value that
    // merely stayed.
    EXPECT_EQ(fsmA->GetObject("Scenery"), scenery);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
