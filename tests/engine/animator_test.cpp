/*
 * Exercises the animator's state machine: triggers and conditions, exit times, transitions,
 * events, layers, copying and the system that steps live animators. A test builds a small
 * controller, puts it on an object that also carries an event receiver, and advances time by hand
 * instead of running frames, so every state change falls on a known step. Events end up as strings
 * in the fixture's journal, whose order shows what fired and when. Warnings and errors are read
 * from a log capture. Transitions are taken at the end of a step, so a newly entered state starts
 * at time 0, and many expected numbers rest on that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/MethodTable.h"
#include "support/EngineFixture.h"

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorControllerBuilder;
using engine::GameObject;
using engine::LogLevel;
using testing_support::EngineTest;

namespace {

// Receives animation events by name and writes them, labelled with its object, to a journal.
class EventLog : public engine::ComponentOf<EventLog> {
public:
    void OnLand() { Note("OnLand"); }
    void Step(int foot) { Note("Step " + std::to_string(foot)); }
    void Say(const std::string& text) { Note("Say " + text); }
    void Slide(bool on) { Note(on ? "Slide on" : "Slide off"); }
    // Switches off the very object whose animator is sending the event, in the middle of that
    // animator's step.
    void Deactivate() {
        Note("Deactivate");
        gameObject()->SetActive(false);
    }
    // Changes the set of live animators while the system is stepping them: one goes and one is
    // added. The victim and the newcomer's controller must be set before the event fires.
    void DestroyVictim() {
        Note("DestroyVictim");
        // Immediate, so the victim is gone before the system reaches its turn in the same step. A
        // deferred destroy would leave it there to be stepped.
        engine::Engine::Get().DestroyImmediate(victim);
        GameObject* newcomer = GameObject::Create("Newcomer");
        auto* log = newcomer->AddComponent<EventLog>();
        // The newcomer writes to the same journal, so a step it should not have had would show up
        // there.
        log->journal = journal;
        log->labelled = true;
        newcomer->AddComponent<Animator>(newcomerController);
    }
    // Without a journal the note is dropped, so a receiver that was never wired up can still take
    // events. The label tells objects apart when several share one journal.
    void Note(const std::string& what) {
        if (journal) journal->push_back(labelled ? gameObject()->name() + ": " + what : what);
    }
    // Not owned: it points at a list that must outlive this component.
    std::vector<std::string>* journal = nullptr;
    bool labelled = false;
    GameObject* victim = nullptr;
    std::shared_ptr<const engine::AnimatorController> newcomerController;
};

// Bind runs as this constant is initialised, so no test has to register the names. Events find
// their method by these strings, and a name missing here has no receiver in this component.
const bool kEventLogMethods = engine::MethodTable<EventLog>::Bind({
    {"OnLand", &EventLog::OnLand},
    {"Step", &EventLog::Step},
    {"Say", &EventLog::Say},
    {"Slide", &EventLog::Slide},
    {"Deactivate", &EventLog::Deactivate},
    {"DestroyVictim", &EventLog::DestroyVictim},
});

// Run (looping) --Jump--> Jump --end--> Run; from any state --Hit--> Stumble (0.6 s) --end--> Run.
std::shared_ptr<const AnimatorController> RunnerController() {
    // Transitions with no Duration switch states within one step; the 0.6 s one into Stumble keeps
    // both states playing for a while. Jump and Stumble do not loop, so an exit time of 1 means
    // their end: 1 s and 2 s after they start.
    AnimatorControllerBuilder b("Runner");
    b.AddTrigger("Jump").AddTrigger("Hit").AddBool("Grounded", true);
    b.AddState("Run").Length(1.0f).Loop();
    b.AddState("Jump").Length(1.0f);
    b.AddState("Stumble").Length(2.0f);
    b.AddTransition("Run", "Jump").When("Jump");
    b.AddTransition("Jump", "Run").ExitTime(1.0f);
    b.AddAnyStateTransition("Stumble").When("Hit").Duration(0.6f);
    b.AddTransition("Stumble", "Run").ExitTime(1.0f);
    return b.Build();
}

class AnimatorTest : public EngineTest {
protected:
    // The receiver sits on the same object as the animator, which is where events look for their
    // methods. A null controller is allowed and gives an animator with no states.
    Animator* Make(std::shared_ptr<const AnimatorController> controller, const std::string& name = "Runner") {
        GameObject* object = GameObject::Create(name);
        auto* receiver = object->AddComponent<EventLog>();
        receiver->journal = &journal;
        return object->AddComponent<Animator>(std::move(controller));
    }
    // The default step of a quarter second is exact in binary, so four of them make exactly 1.0
    // and exit times can be hit on the dot.
    static void Steps(Animator* animator, int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) animator->Advance(dt);
    }

    engine::LogCapture log;
};

TEST_F(AnimatorTest, ATriggerStartsItsTransitionAndIsUsedUpByIt) {
    Animator* a = Make(RunnerController());
    EXPECT_EQ(a->CurrentStateName(), "Run");
    a->SetTrigger("Jump");
    EXPECT_TRUE(a->IsTriggerSet("Jump"));
    // Run plays this step, then the trigger is tested and Jump is entered at time 0.
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Jump");
    EXPECT_FALSE(a->IsTriggerSet("Jump"));

    // Set again while no transition of Jump tests it: it waits, and fires once back in Run.
    a->SetTrigger("Jump");
    // Jump stands at 0.75 now, short of its exit time.
    Steps(a, 3);
    EXPECT_EQ(a->CurrentStateName(), "Jump");
    EXPECT_TRUE(a->IsTriggerSet("Jump"));
    a->Advance(0.25f);  // normalized 1: the exit time takes it home
    EXPECT_EQ(a->CurrentStateName(), "Run");
    // The waiting trigger is taken on the first step that ends in Run, not on the step that came
    // back to it: one step makes one change here.
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Jump");
    EXPECT_FALSE(a->IsTriggerSet("Jump"));

    // A reset trigger is gone.
    Steps(a, 4);
    ASSERT_EQ(a->CurrentStateName(), "Run");
    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    Steps(a, 4);
    EXPECT_EQ(a->CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, BoolConditionsFollowTheValueAndAreNotUsedUp) {
    AnimatorControllerBuilder b("Stack panel");
    b.AddBool("Open");
    b.AddState("Closed");
    b.AddState("Opened");
    b.AddTransition("Closed", "Opened").When("Open");
    b.AddTransition("Opened", "Closed").WhenNot("Open");
    Animator* a = Make(b.Build());
    struct Case {
        bool open;
        const char* state;
    };
    // The repeated true case shows that a value which stays set does not move the animator on
    // again, as nothing leaves Opened while Open holds.
    for (const Case& c : std::vector<Case>{{false, "Closed"}, {true, "Opened"}, {true, "Opened"}, {false, "Closed"},
                                           {true, "Opened"}}) {
        a->SetBool("Open", c.open);
        // The first step takes the transition; the second shows that the new state is kept.
        Steps(a, 2);
        EXPECT_EQ(a->CurrentStateName(), c.state) << "Open=" << c.open;
        EXPECT_EQ(a->GetBool("Open"), c.open);
    }
}

TEST_F(AnimatorTest, ExitTimeHoldsFromThenOnInAOneShotAndOncePerLoopInALoop) {
    AnimatorControllerBuilder b("Exit times");
    b.AddBool("Go");
    b.AddState("OneShot").Length(1.0f);
    b.AddState("Looping").Length(1.0f).Loop();
    b.AddState("Done");
    b.AddTransition("OneShot", "Done").ExitTime(0.5f).When("Go");
    b.AddTransition("Looping", "Done").ExitTime(0.5f).When("Go");
    Animator* a = Make(b.Build());

    // The condition alone is not enough before the exit time.
    a->SetBool("Go", true);
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "OneShot");
    // Exactly 0.5: reaching the exit time counts, it need not be passed.
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Done");

    // A one-shot past its exit time leaves as soon as the condition holds.
    a->SetBool("Go", false);
    // Play starts the state from time 0, so the three steps below bring it to 0.75, past the exit
    // time but with the condition unmet.
    a->Play("OneShot");
    Steps(a, 3);
    ASSERT_EQ(a->CurrentStateName(), "OneShot");
    a->SetBool("Go", true);
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Done");

    // A loop that passed 0.5 before the condition held waits for 1.5.
    a->SetBool("Go", false);
    a->Play("Looping");
    Steps(a, 3);  // 0.75
    a->SetBool("Go", true);
    // Normalized time counts whole loops, so it runs on past 1 instead of wrapping. The condition
    // holds throughout, yet neither step crosses the 0.5 mark of a loop; the step to 1.5 does.
    for (float expected : {1.0f, 1.25f}) {
        a->Advance(0.25f);
        EXPECT_EQ(a->CurrentStateName(), "Looping");
        EXPECT_FLOAT_EQ(a->NormalizedTime(), expected);
    }
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Done");
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndRestartTheirTargetOnlyWhenAllowed) {
    Animator* a = Make(RunnerController());
    a->SetTrigger("Jump");
    a->SetTrigger("Hit");
    a->Advance(0.25f);
    EXPECT_EQ(a->NextStateName(), "Stumble");  // the any-state transition won
    // Only the transition that is taken uses up its trigger. The losing one stays set, and does no
    // harm as nothing in Stumble tests Jump.
    EXPECT_TRUE(a->IsTriggerSet("Jump"));
    // Brings the transition to 0.75 s, past its 0.6 s duration, so Stumble becomes the current
    // state.
    Steps(a, 3);
    ASSERT_EQ(a->CurrentStateName(), "Stumble");

    // Hit again while stumbling: no restart.
    const float before = a->NormalizedTime();
    a->SetTrigger("Hit");
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Stumble");
    // Both checks are needed: a restart with a duration would show as a transition under way, a
    // restart without one as a normalized time back at 0.
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_GT(a->NormalizedTime(), before);

    // Allowed to, it starts the state over.
    AnimatorControllerBuilder b("Restartable");
    b.AddTrigger("Hit");
    b.AddState("Stumble").Length(2.0f);
    b.AddAnyStateTransition("Stumble").When("Hit").CanTransitionToSelf();
    Animator* r = Make(b.Build(), "Restartable");
    Steps(r, 4);
    // Four quarter seconds of a two second state. The restart below has to bring this back to
    // exactly 0, since the step's time went to the state before it started over.
    EXPECT_FLOAT_EQ(r->NormalizedTime(), 0.5f);
    r->SetTrigger("Hit");
    r->Advance(0.25f);
    EXPECT_EQ(r->CurrentStateName(), "Stumble");
    EXPECT_FLOAT_EQ(r->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, ATransitionLastsItsDurationWithBothStatesPlaying) {
    Animator* a = Make(RunnerController());
    a->SetTrigger("Hit");
    // Started at the end of the first step, then 0.25, 0.5 of 0.6 s: still under way.
    for (int step = 0; step < 3; ++step) {
        a->Advance(0.25f);
        EXPECT_TRUE(a->IsInTransition()) << step;
        // Until the transition ends the source is still the current state and the target is the
        // next one.
        EXPECT_EQ(a->CurrentStateName(), "Run");
        EXPECT_EQ(a->NextStateName(), "Stumble");
    }
    a->Advance(0.25f);  // 0.75 s
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->CurrentStateName(), "Stumble");
    EXPECT_EQ(a->NextStateName(), "");
    // The target played throughout: three steps of its two seconds.
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.375f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassWhateverTheStepSize) {
    AnimatorControllerBuilder b("Jump events");
    // Event takes seconds and EventAtNormalized a fraction of the length, so these lie at 0, 1 and
    // 2 s, including both ends of the state.
    b.AddState("Jump").Length(2.0f).Event(0.0f, "Step", 0).EventAtNormalized(0.5f, "OnLand").EventAtNormalized(
        1.0f, "Step", 1);
    const auto controller = b.Build();
    const std::vector<std::string> once = {"Step 0", "OnLand", "Step 1"};
    // The sizes cover steps that land on the event times, steps that pass between them and one
    // that jumps over the whole state. With 0.7 the times are 0.7, 1.4, 2.1: OnLand fires in the
    // second step and Step 1 in the third.
    for (float dt : {0.25f, 0.1f, 1.0f, 0.7f, 10.0f}) {
        journal.clear();
        Animator* a = Make(controller, "Jumper");
        // Runs to 4 s, twice the state's length, so an end event that fired again while the state
        // holds its end would show.
        for (float t = 0.0f; t < 4.0f; t += dt) a->Advance(dt);
        EXPECT_EQ(journal, once) << "dt " << dt;
    }
}

TEST_F(AnimatorTest, ALoopingStateFiresItsEventsOnEveryLoopInOrderEvenInOneLongStep) {
    AnimatorControllerBuilder b("Run events");
    b.AddState("Run").Length(1.0f).Loop().Event(0.0f, "Step", 0).Event(0.5f, "Step", 1);
    Animator* a = Make(b.Build());
    // One step over 0, 0.5, 1, 1.5, 2, 2.5 and 3 s: seven events, and the quarter left over
    // reaches none.
    a->Advance(3.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Step 0", "Step 1", "Step 0", "Step 1", "Step 0", "Step 1", "Step 0"}));
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 3.25f);
    journal.clear();
    Steps(a, 4);  // 3.5, 3.75, 4.0, 4.25
    // The stretch from 3.25 to 4.25 holds 3.5 and 4.0. The step that ends exactly on 4.0 fires
    // that event and the next one does not repeat it.
    EXPECT_EQ(journal, (std::vector<std::string>{"Step 1", "Step 0"}));

    // Played into the middle, an event at exactly that time fires with the next step, earlier ones do not.
    journal.clear();
    // The third argument is the normalized start time. Starting at 0.5 must not make up for the
    // event at 0, but the one at 0.5 has not been passed yet.
    a->Play("Run", 0, 0.5f);
    a->Advance(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Step 1"}));
}

TEST_F(AnimatorTest, EventsPassTheirArgumentAndReachEveryComponentThatBindsTheName) {
    AnimatorControllerBuilder b("Voices");
    // The integer 1 reaches the bool method as true, and an event with no argument reaches it as
    // false. The two Slide events share a time and keep the order they were added in.
    b.AddState("Talk").Event(0.1f, "Say", std::string("hello")).Event(0.2f, "Slide", 1).Event(0.2f, "Slide");
    Animator* a = Make(b.Build());
    auto* second = a->gameObject()->AddComponent<EventLog>();
    second->journal = &journal;
    second->SetEnabled(false);  // disabled components still hear their events
    a->Advance(0.25f);
    // Each event goes to both receivers before the next event is sent, hence the pairs. The second
    // receiver was added after the animator and is still found.
    EXPECT_EQ(journal, (std::vector<std::string>{"Say hello", "Say hello", "Slide on", "Slide on", "Slide off",
                                                 "Slide off"}));
}

TEST_F(AnimatorTest, AnEventThatSwitchesTheObjectOffEndsTheStepAndTheAnimatorStartsOver) {
    AnimatorControllerBuilder b("Hide");
    b.AddTrigger("Hide");
    b.AddState("Shown");
    // Both events lie at the same moment, so the order they were added in decides that Deactivate
    // comes first and cuts the other off.
    b.AddState("Hiding").Length(0.5f).EventAtNormalized(1.0f, "Deactivate").EventAtNormalized(1.0f, "OnLand");
    b.AddTransition("Shown", "Hiding").When("Hide");
    Animator* a = Make(b.Build(), "Panel");
    a->SetTrigger("Hide");
    a->Advance(0.25f);
    ASSERT_EQ(a->CurrentStateName(), "Hiding");
    a->Advance(2.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Deactivate"}));  // the second event was not reached
    EXPECT_FALSE(a->gameObject()->activeSelf());
    a->Advance(1.0f);  // switched off: nothing
    EXPECT_EQ(journal.size(), 1u);

    a->SetTrigger("Hide");  // kept while off, as a panel's show is set right after it is activated
    // The state goes back to the first one, but the trigger set a moment ago must survive.
    // Resetting parameters at this point would lose it.
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->CurrentStateName(), "Shown");
    EXPECT_TRUE(a->IsTriggerSet("Hide"));
}

TEST_F(AnimatorTest, KeepStateOnDisableKeepsStateAndParameters) {
    Animator* kept = Make(RunnerController(), "Kept");
    kept->keepStateOnDisable = true;
    Animator* reset = Make(RunnerController(), "Reset");
    for (Animator* a : {kept, reset}) {
        // Both animators leave their starting values in the same way, in state and in parameter,
        // so the flag is the one difference between them.
        a->SetTrigger("Jump");
        a->SetBool("Grounded", false);
        a->Advance(0.25f);
        a->gameObject()->SetActive(false);
        a->gameObject()->SetActive(true);
    }
    EXPECT_EQ(kept->CurrentStateName(), "Jump");
    EXPECT_FALSE(kept->GetBool("Grounded"));
    EXPECT_EQ(reset->CurrentStateName(), "Run");
    // Back to the default the controller gives Grounded, which is true, not to a plain false.
    EXPECT_TRUE(reset->GetBool("Grounded"));
}

TEST_F(AnimatorTest, UnknownNamesAreWarnedOnceAndChangeNothing) {
    Animator* a = Make(RunnerController());
    // Three rounds of the same mistakes, so that a warning given on every call would be counted
    // three times below.
    for (int i = 0; i < 3; ++i) {
        a->SetTrigger("Jmup");
        a->SetBool("Hit", true);  // a trigger, not a bool
        EXPECT_FALSE(a->GetBool("Nothing"));
        a->Play("Nowhere");
    }
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "Run");
    // A call of the wrong kind must not set the trigger, or the step above would have started the
    // Stumble transition.
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
    EXPECT_EQ(log.CountContaining("'Jmup'"), 1u);
    EXPECT_EQ(log.CountContaining("'Hit' is a trigger, not a bool"), 1u);
    EXPECT_EQ(log.CountContaining("'Nothing'"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Play(\"Nowhere\")"));

    Animator* bare = Make(nullptr, "Bare");
    // With no controller the calls do nothing and the state name is empty. Two calls still make
    // one warning, counted by the object's name.
    bare->SetTrigger("Jump");
    bare->SetTrigger("Jump");
    bare->Advance(0.25f);
    EXPECT_EQ(bare->CurrentStateName(), "");
    EXPECT_FALSE(bare->IsInTransition());
    EXPECT_EQ(log.CountContaining("'Bare' has no controller"), 1u);

    // An event no component can receive: an error once, when the animator first runs.
    AnimatorControllerBuilder b("Orphan event");
    b.AddState("Run").Length(1.0f).Loop().Event(0.5f, "OnNobodyHome");
    Animator* orphan = Make(b.Build(), "Orphan");
    // Building the controller and adding the component do not report it yet, so receivers may be
    // added after the animator.
    EXPECT_EQ(log.CountContaining("OnNobodyHome"), 0u);
    // Three seconds pass the event three times, at 0.5, 1.5 and 2.5, and still give one error.
    Steps(orphan, 12);
    EXPECT_EQ(log.CountContaining("OnNobodyHome"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Orphan': no component has a method 'OnNobodyHome'"));
}

TEST_F(AnimatorTest, TheBuilderLeavesOutTransitionsItCannotResolve) {
    AnimatorControllerBuilder b("Faulty");
    b.AddTrigger("Go").AddBool("Open").AddFloat("Speed").AddInt("Lane");
    b.AddState("A");
    b.AddState("B");
    struct Case {
        std::function<void(AnimatorControllerBuilder&)> add;
        // A part of the expected message, enough to tell which check rejected the transition.
        const char* error;
    };
    const std::vector<Case> cases = {
        {[](auto& c) { c.AddTransition("A", "Nowhere").When("Go"); }, "leads to an unknown state"},
        {[](auto& c) { c.AddTransition("Nowhere", "B").When("Go"); }, "starts at an unknown state"},
        {[](auto& c) { c.AddTransition("A", "B").When("Gone"); }, "unknown parameter 'Gone'"},
        {[](auto& c) { c.AddTransition("A", "B").WhenNot("Go"); }, "tests the trigger 'Go' with WhenNot"},
        {[](auto& c) { c.AddTransition("A", "B").WhenEquals("Speed", 1); }, "tests the float 'Speed' with WhenEquals"},
        {[](auto& c) { c.AddTransition("A", "B").WhenGreater("Open", 0.5f); }, "tests the bool 'Open' with WhenGreater"},
        {[](auto& c) { c.AddTransition("A", "B"); }, "neither a condition nor an exit time"},
        {[](auto& c) { c.AddAnyStateTransition("B"); }, "neither a condition nor an exit time"},
    };
    // The faulty transitions all go into one builder, ahead of the good one, so a mistake must not
    // stop the build or spoil what follows it.
    for (const Case& c : cases) c.add(b);
    b.AddTransition("A", "B").WhenEquals("Lane", 2);  // the one good transition
    const auto controller = b.Build();
    for (const Case& c : cases) EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.error;
    const engine::AnimatorLayer& layer = controller->layers().at(0);
    // One normal transition is left and the any-state list is empty: a rejected transition is
    // dropped whole, not kept without its bad condition, which could let it fire freely.
    ASSERT_EQ(layer.transitions.size(), 1u);
    EXPECT_TRUE(layer.anyStateTransitions.empty());
    EXPECT_EQ(layer.transitions[0].conditions[0].mode, engine::AnimatorConditionMode::Equals);

    Animator* a = Make(controller);
    // A value that does not match keeps it in A, so the later move to B is down to the condition
    // and not to some leftover transition.
    a->SetInteger("Lane", 1);
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "A");
    a->SetInteger("Lane", 2);
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, LayersRunOnTheirOwn) {
    AnimatorControllerBuilder b("Layered");
    b.AddTrigger("Wave");
    b.AddState("Run").Loop();
    // The parameters belong to the controller as a whole: Wave is added on the main builder and
    // tested by a transition of this layer.
    auto upper = b.Layer("Upper Body");
    upper.AddState("Idle");
    upper.AddState("Wave").Length(0.5f);
    upper.AddTransition("Idle", "Wave").When("Wave");
    upper.AddTransition("Wave", "Idle").ExitTime(1.0f);
    Animator* a = Make(b.Build());
    ASSERT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Upper Body"), 1);
    a->SetTrigger("Wave");
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentStateName(0), "Run");
    EXPECT_EQ(a->CurrentStateName(1), "Wave");
    a->Play("Idle", 1);
    EXPECT_EQ(a->CurrentStateName(1), "Idle");
    EXPECT_EQ(a->CurrentStateName(0), "Run");
    // A layer index out of range, above or below, gives an empty name or false instead of failing.
    EXPECT_EQ(a->CurrentStateName(7), "");
    EXPECT_FALSE(a->IsInTransition(-1));
}

TEST_F(AnimatorTest, CopiesShareTheControllerAndStartAfresh) {
    const auto controller = RunnerController();
    // Detached, so it is not a live object of the scene and serves just as a pattern for copies.
    auto original = GameObject::CreateDetached("NPC");
    original->AddComponent<EventLog>();
    auto* templ = original->AddComponent<Animator>(controller);
    templ->speed = 2.0f;
    // Ownership moves to the engine here; from now on the template is reached through
    // LoadTemplate.
    engine().RegisterTemplate("Runners/NPC", std::move(original));
    const GameObject* stored = engine().LoadTemplate("Runners/NPC");

    // A live object in the middle of a jump, copied as it stands.
    Animator* live = engine::Instantiate(*stored)->GetComponent<Animator>();
    live->SetTrigger("Jump");
    live->SetBool("Grounded", false);
    live->Advance(0.25f);
    ASSERT_EQ(live->CurrentStateName(), "Jump");
    // Copied in mid-jump with Grounded switched off. The controller and the speed carry over,
    // while the state and the parameters start at their defaults.
    Animator* copy = engine::Instantiate(*live->gameObject())->GetComponent<Animator>();
    Animator* other = engine::Instantiate(*stored)->GetComponent<Animator>();

    for (Animator* a : {live, copy, other}) {
        EXPECT_EQ(a->controller().get(), controller.get());
        EXPECT_FLOAT_EQ(a->speed, 2.0f);
    }
    EXPECT_EQ(copy->CurrentStateName(), "Run");
    EXPECT_TRUE(copy->GetBool("Grounded"));
    // Only the copy is triggered. Since the three share one controller, any running state kept in
    // it would make the others start the transition too.
    copy->SetTrigger("Hit");
    copy->Advance(0.25f);
    other->Advance(0.25f);
    EXPECT_TRUE(copy->IsInTransition());
    EXPECT_FALSE(other->IsInTransition());
    EXPECT_FALSE(live->IsInTransition());
    EXPECT_EQ(live->CurrentStateName(), "Jump");
    EXPECT_FALSE(live->GetBool("Grounded"));
}

TEST_F(AnimatorTest, TheSystemStepsLiveAnimatorsInTheOrderTheyWereCreated) {
    AnimatorControllerBuilder b("Ticker");
    // With a 1 s loop and one event in it, a step of one second passes the event exactly once from
    // wherever the state stands. Each stepped animator therefore writes one line.
    b.AddState("Tick").Length(1.0f).Loop().Event(0.5f, "OnLand");
    const auto controller = b.Build();
    std::vector<Animator*> animators;
    for (const char* name : {"A", "B", "C"}) {
        animators.push_back(Make(controller, name));
        animators.back()->GetComponent<EventLog>()->labelled = true;
    }
    auto templ = GameObject::CreateDetached("Template");
    templ->AddComponent<Animator>(controller);  // asleep: not stepped
    engine::AnimationSystem& system = engine::AnimationSystem::Of(engine());
    EXPECT_EQ(system.size(), 3u);

    system.Step(1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A: OnLand", "B: OnLand", "C: OnLand"}));

    journal.clear();
    // Two ways to be off, the component alone and the whole object: neither is stepped.
    animators[0]->SetEnabled(false);
    animators[1]->gameObject()->SetActive(false);
    system.Step(1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"C: OnLand"}));

    // Back on, they keep their places.
    journal.clear();
    // Switched back on in reverse order, B before A, so an animator that joined the end of the
    // list again would change the order below.
    animators[1]->gameObject()->SetActive(true);
    animators[0]->SetEnabled(true);
    system.Step(1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A: OnLand", "B: OnLand", "C: OnLand"}));

    journal.clear();
    engine::Destroy(animators[1]->gameObject());
    // Destroy takes effect with the frame, so the count is read after one has run.
    Frames(1);
    EXPECT_EQ(system.size(), 2u);
    system.Step(1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"A: OnLand", "C: OnLand"}));
}

TEST_F(AnimatorTest, AnimatorsDestroyedOrCreatedDuringAStepAreLeftOutOfIt) {
    AnimatorControllerBuilder b("Ticker");
    b.AddState("Tick").Length(1.0f).Loop().Event(0.5f, "OnLand");
    AnimatorControllerBuilder k("Killer");
    // The state does not loop, so the event fires in the first step and the second step leaves the
    // killer silent.
    k.AddState("Kill").Length(1.0f).Event(0.25f, "DestroyVictim");
    const auto ticker = b.Build();
    // The order of creation matters: the killer is stepped first, so the victim is destroyed
    // before its own turn and the bystander comes after the change.
    Animator* killer = Make(k.Build(), "Killer");
    Animator* victim = Make(ticker, "Victim");
    Make(ticker, "Bystander");
    for (Animator* a : engine().FindObjectsOfType<Animator>()) a->GetComponent<EventLog>()->labelled = true;
    killer->GetComponent<EventLog>()->victim = victim->gameObject();
    killer->GetComponent<EventLog>()->newcomerController = ticker;

    engine::AnimationSystem& system = engine::AnimationSystem::Of(engine());
    system.Step(1.0f);
    // The newcomer runs the same ticker as the bystander, so it would have written a line if this
    // step had reached it.
    EXPECT_EQ(journal, (std::vector<std::string>{"Killer: DestroyVictim", "Bystander: OnLand"}));
    EXPECT_EQ(system.size(), 3u);  // the killer, the bystander and the newcomer
    journal.clear();
    system.Step(1.0f);
    // The newcomer joins from the next step on, behind those created before it.
    EXPECT_EQ(journal, (std::vector<std::string>{"Bystander: OnLand", "Newcomer: OnLand"}));
}

}  // namespace
