// The bookkeeping that spares the frame its walks of the scenes: the lists of running cameras, the
// active-in-hierarchy flag each object keeps, the per-step lists of the update passes, the queue of
// starts and the body each collider remembers. Each is checked against what a plain walk (of the
// scenes, the registry) answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/RunningComponents.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

// The tests compare two answers to one question: a slow one worked out here from the scenes, and
// the engine's quick one from its own records. The slow side must not lean on the records under
// test, or both could be wrong together and still agree.
class FrameBookkeepingTest : public EngineTest {
protected:
    // What the walk of the scenes finds: the running cameras on active objects, in its order.
    std::vector<engine::Camera*> Walked() {
        std::vector<engine::Camera*> found;
        for (engine::Camera* camera : engine().FindObjectsOfType<engine::Camera>())
            if (camera->isActiveAndEnabled()) found.push_back(camera);
        return found;
    }
    // Reads the kept list. If the service does not exist the result is empty, which equals the
    // walk just when no running camera is found. The callback returns true each time so that the
    // visit goes on to the next camera.
    std::vector<engine::Camera*> Listed() {
        std::vector<engine::Camera*> found;
        if (auto* list = engine().FindService<engine::RunningComponents<engine::Camera>>())
            list->ForEach(engine(), [&](engine::Camera* camera) {
                found.push_back(camera);
                return true;
            });
        return found;
    }
    // Works the answer out from the activeSelf of the object and of each parent above it, never
    // from the kept flag. A single switched-off link is enough for false; a root with no parent
    // answers with its own switch alone.
    static bool WalkedUpActive(const engine::GameObject& object) {
        for (const engine::GameObject* o = &object; o; o = o->parent())
            if (!o->activeSelf()) return false;
        return true;
    }
    // Every object of every scene: the flag it keeps against the walk up its parents.
    void ExpectActiveFlagsAsWalked(const std::string& when) {
        // Starts from the roots of the loaded scenes, so an object that hangs below none of them
        // is not compared. The label ends up in the failure text, which tells at which step a flag
        // went stale.
        for (engine::Scene* scene : engine().loadedScenes())
            for (auto& root : scene->rootObjects())
                root->VisitDepthFirst(true, [&](const engine::GameObject& o) {
                    EXPECT_EQ(o.activeInHierarchy(), WalkedUpActive(o)) << o.name() << " " << when;
                    return true;
                });
    }
};

TEST_F(FrameBookkeepingTest, RunningCamerasComeInTheOrderOfAWalkOfTheScenes) {
    // A
    // ├── A1 (camera, camera)
    // │   └── A11 (camera)
    // └── A2 (camera)
    // B (camera)
    // The cameras are enabled in an order unlike the hierarchy's.
    auto* b = engine::GameObject::Create("B");
    auto* a = engine::GameObject::Create("A");
    auto* a2 = engine::GameObject::Create("A2", a);
    auto* a1 = engine::GameObject::Create("A1", a);
    auto* a11 = engine::GameObject::Create("A11", a1);
    b->AddComponent<engine::Camera>();
    a11->AddComponent<engine::Camera>();
    a2->AddComponent<engine::Camera>();
    // A1 carries two cameras, and the first is kept so that the steps can switch it off and on.
    // Put back behind its sibling, it would give an order that differs from the walk's.
    auto* first = a1->AddComponent<engine::Camera>();
    a1->AddComponent<engine::Camera>();

    // Each step starts from the state the one before it left behind, so steps can't be reordered
    // or dropped on their own.
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    // Null until the last step creates it. The lambdas capture by reference, so they use the value
    // at the time they run, not the one at the time the list is built.
    engine::GameObject* late = nullptr;
    const std::vector<Step> steps = {
        {"as built", [] {}},
        {"a camera switched off", [&] { first->SetEnabled(false); }},
        {"and on again: it keeps its place", [&] { first->SetEnabled(true); }},
        {"an ancestor switched off", [&] { a1->SetActive(false); }},
        {"and on again", [&] { a1->SetActive(true); }},
        {"a parent moved to the end", [&] { a1->SetParent(b); }},
        {"a child made a root", [&] { a11->SetParent(nullptr); }},
        {"a camera destroyed", [&] {
             // Destroy takes effect at the end of a frame, so a frame is run before the two lists
             // are compared.
             engine().Destroy(a2->GetComponent<engine::Camera>());
             Frames(1);
         }},
        {"an object with cameras destroyed", [&] {
             // By now A11 has been made a root, so it is not under A1 and its camera outlives this
             // step. Both cameras of A1 go.
             engine().Destroy(a1);
             Frames(1);
         }},
        {"new roots, and an old one moved below the first of them", [&] {
             late = engine::GameObject::Create("Late");
             late->AddComponent<engine::Camera>();
             engine::GameObject::Create("C")->AddComponent<engine::Camera>();
             a->SetParent(late);
         }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(Listed(), Walked()) << step.what;
    }
    // Proves that the comparisons did not pass on empty lists. The cameras left are those of B,
    // A11, Late and C: the one on A2 and the two on A1 were destroyed, and A never had one.
    EXPECT_EQ(Walked().size(), 4u);
}

TEST_F(FrameBookkeepingTest, CamerasOfAnUnloadedSceneLeaveAndSurvivorsComeLast) {
    // The depth of 2 marks the new scene's camera, since the test holds no pointer to it.
    engine().RegisterScene("Next", [](engine::Scene&) {
        engine::GameObject::Create("Arrival")->AddComponent<engine::Camera>()->depth = 2;
    });
    auto* leaving = engine::GameObject::Create("Leaving");
    leaving->AddComponent<engine::Camera>();
    auto* staying = engine::GameObject::Create("Staying");
    staying->AddComponent<engine::Camera>();
    staying->SetTag("MainCamera");
    // Leaving gets no such call, so its camera has to be gone from the list after the load while
    // this one stays.
    engine().DontDestroyOnLoad(staying);
    EXPECT_EQ(Listed(), Walked());

    // No frame runs between the load and the next reading, so the list has to be right as soon as
    // LoadScene returns.
    ASSERT_TRUE(engine().LoadScene("Next"));
    const std::vector<engine::Camera*> after = Listed();
    EXPECT_EQ(after, Walked());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.front()->depth, 2.0f);  // the new scene's, then the survivors'
    EXPECT_EQ(engine::Camera::main(), staying->GetComponent<engine::Camera>());
}

// The start is Root > Off > Mid > Deep, with Other as a second root. The flags are compared after
// a whole step, not between the calls inside one.
TEST_F(FrameBookkeepingTest, ActiveFlagFollowsEveryAncestorThroughMovesAndCopies) {
    auto* root = engine::GameObject::Create("Root");
    auto* off = engine::GameObject::Create("Off", root);
    auto* deep = engine::GameObject::Create("Deep", engine::GameObject::Create("Mid", off));
    auto* other = engine::GameObject::Create("Other");
    // The variable owns the template, which therefore has to live until the step that copies it
    // has run.
    auto original = engine::GameObject::CreateDetached("Template");
    auto* part = engine::GameObject::Create("Part", original.get());
    engine::GameObject::Create("Inside", part);
    // Switched off before the copy is made, so the copy has to bring along a part that is off and
    // an Inside that is inactive only because of that part.
    part->SetActive(false);

    struct Step {
        const char* what;
        std::function<void()> run;
    };
    engine::GameObject* copy = nullptr;
    // Step four is the subtle one: Off is on again, but Root above it is off, so Off, Mid and Deep
    // must stay inactive. Moving Off below Other then makes all three active without any switch
    // being touched.
    const std::vector<Step> steps = {
        {"a grandparent switched off", [&] { off->SetActive(false); }},
        {"moved out from under it", [&] { deep->SetParent(other); }},
        {"moved back under it", [&] { deep->SetParent(off); }},
        {"the grandparent's parent switched off too, then it on", [&] {
             root->SetActive(false);
             off->SetActive(true);
         }},
        {"the whole branch moved to an active root", [&] { off->SetParent(other); }},
        {"a copy with a switched-off part, under a switched-off parent", [&] {
             copy = engine().Instantiate(*original, deep);
             deep->SetActive(false);
         }},
        {"the parent on again", [&] { deep->SetActive(true); }},
        {"the copy made a root", [&] { copy->SetParent(nullptr); }},
    };
    for (const Step& step : steps) {
        step.run();
        ExpectActiveFlagsAsWalked(step.what);
    }
}

// Steps that a pass calls, by class: a journal entry for each.
struct UpdateOnly : engine::ComponentOf<UpdateOnly> {
    // Has to be set before the first frame, because Update writes through it without a null check.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Optional. It runs after the entry is written, so the entry stands in front of whatever the
    // callback brings about.
    std::function<void()> during;
    void Update() override {
        journal->push_back(label + ".Update");
        if (during) during();
    }
};
struct LateOnly : engine::ComponentOf<LateOnly> {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void LateUpdate() override { journal->push_back(label + ".LateUpdate"); }
};
// Takes its Update from a base between it and ComponentOf.
struct CountingBase : engine::Component {
    int updates = 0;
    void Update() override { ++updates; }
};
// Has no Update of its own, so it gets a place in the update pass only if inherited steps are
// recognised too.
struct Inherits : engine::ComponentOf<Inherits, CountingBase> {};
// Overrides no step. It wakes among the others to give the passes a component they have to leave
// out.
struct Quiet : engine::ComponentOf<Quiet> {};

// The wake order is late, Quiet, first, inherits, victim. The late entry still comes last in each
// frame, because the whole Update pass is over before LateUpdate begins.
TEST_F(FrameBookkeepingTest, PassesCallOnlyTheirStepsInWakeOrderAndNewcomersWaitAFrame) {
    auto* object = engine::GameObject::Create("Object");
    auto* late = object->AddComponent<LateOnly>();
    late->journal = &journal;
    late->label = "late";
    object->AddComponent<Quiet>();
    auto* first = object->AddComponent<UpdateOnly>();
    first->journal = &journal;
    first->label = "first";
    auto* inherits = object->AddComponent<Inherits>();
    auto* victim = object->AddComponent<UpdateOnly>();
    victim->journal = &journal;
    victim->label = "victim";
    // During its Update the first one destroys the next at once and brings in a new one.
    UpdateOnly* newcomer = nullptr;
    first->during = [&] {
        // The pointer doubles as a flag: the change happens in the first frame only. Without this
        // return each later frame would add another object.
        if (newcomer) return;
        // Victim woke after first, so the pass has not reached it yet. Switched off here, it must
        // write nothing even in the frame already running.
        victim->SetEnabled(false);
        newcomer = engine::GameObject::Create("New")->AddComponent<UpdateOnly>();
        newcomer->journal = &journal;
        newcomer->label = "new";
    };

    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Update", "late.LateUpdate"}));
    EXPECT_EQ(inherits->updates, 1);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first.Update", "new.Update", "late.LateUpdate"}));
    journal.clear();
    // Victim is enabled long after the newcomer arrived, yet it has to run before it again: the
    // place comes from the waking, not from the last enabling.
    victim->SetEnabled(true);
    engine().Destroy(first);
    Frames(1);  // destroyed at the end of the frame, so it runs once more
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"victim.Update", "new.Update", "late.LateUpdate"}));
    // Four frames have run in all, with one update in each.
    EXPECT_EQ(inherits->updates, 4);
}

struct ContactCount : engine::ComponentOf<ContactCount> {
    int enters = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
};

TEST_F(FrameBookkeepingTest, ColliderBodyFollowsRigidbodiesAddedDestroyedAndObjectsMoved) {
    // Two overlapping triggers touch unless they belong to one body.
    auto* holder = engine::GameObject::Create("Holder");
    auto* a = engine::GameObject::Create("A", holder);
    a->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* counter = a->AddComponent<ContactCount>();
    auto* b = engine::GameObject::Create("B", holder);
    b->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* loose = engine::GameObject::Create("Loose");

    // Each step ends with the pair apart for a frame, so the next contact is a fresh enter.
    const auto touchesAfter = [&](const std::function<void()>& change) {
        a->transform().localPosition.x = 100.0f;
        Frames(1);
        change();
        a->transform().localPosition.x = 0.0f;
        // Read after the change, so an enter from an earlier round can't count for this one.
        const int before = counter->enters;
        Frames(1);
        return counter->enters > before;
    };
    EXPECT_TRUE(touchesAfter([] {}));
    engine::Rigidbody* body = nullptr;
    // The new body on Holder is above both colliders, so they now belong together, though neither
    // collider nor its object was touched.
    EXPECT_FALSE(touchesAfter([&] { body = holder->AddComponent<engine::Rigidbody>(); }));
    EXPECT_TRUE(touchesAfter([&] { b->SetParent(loose); }));
    EXPECT_FALSE(touchesAfter([&] { b->SetParent(holder); }));
    EXPECT_TRUE(touchesAfter([&] {
        // The extra frame lets the destruction happen while A is still far away, so the pair meets
        // again with no body above it.
        engine().Destroy(body);
        Frames(1);
    }));
}

struct StartNote : engine::ComponentOf<StartNote> {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> during;
    void Start() override {
        journal->push_back(label);
        if (during) during();
    }
};

TEST_F(FrameBookkeepingTest, StartsComeInWakeOrderAndThoseEnabledDuringAStartFollowTheWalk) {
    // The component is added first and switched off afterwards, so even a disabled one has its
    // place in the wake order.
    const auto make = [&](const char* label, bool enabled) {
        auto* note = engine::GameObject::Create(label)->AddComponent<StartNote>();
        note->journal = &journal;
        note->label = label;
        note->SetEnabled(enabled);
        return note;
    };
    auto* earlier = make("earlier", false);  // woke before the one that enables it
    auto* middle = make("middle", true);
    auto* later = make("later", false);      // woke after it
    auto* pooled = make("pooled", true);
    pooled->gameObject()->SetActive(false);  // put away before it ever started
    // Enables them in the reverse of their wake order. Later lies ahead of the walk and starts in
    // the same frame; earlier lies behind it and has to wait for the next.
    middle->during = [&] {
        later->SetEnabled(true);
        earlier->SetEnabled(true);
    };

    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"middle", "later"}));
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"middle", "later", "earlier"}));
    pooled->gameObject()->SetActive(true);
    // Two frames, so that a second Start would show up as one more entry.
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"middle", "later", "earlier", "pooled"}));
}

}  // namespace
