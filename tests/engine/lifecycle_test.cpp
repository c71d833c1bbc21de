/*
 * Takes scene objects through loading, activation, destruction and shutdown and checks the order
 * in which their callbacks arrive. Recorder components append entries such as "a.Awake" to the
 * fixture's shared journal, which the tests compare after each step. Waking and enabling happen at
 * once, inside the call that adds a component to an active object or activates it, while Start,
 * the updates and requested destruction wait for Frames. Where a test reads or clears the journal
 * therefore matters. Each frame advances unscaled time by 0.1 s.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// A backwards search limited to position 0 can only match at the front, so this is a starts-with
// test. Matches keep their journal order.
std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& prefix) {
    std::vector<std::string> out;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(out),
                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    return out;
}

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, AwakeThenEnableThenStartBeforeTheFirstUpdate) {
    auto* object = engine::GameObject::Create("Runner");
    object->AddComponent<Recorder>("a", &journal);
    // The object is active, so AddComponent wakes and enables the recorder on the spot. Start
    // comes with the first frame, just before the first Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                                 "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneObjectsAllAwakeBeforeAnyStarts) {
    engine().RegisterScene("Level", [this](engine::Scene&) {
        auto* first = engine::GameObject::Create("First");
        first->AddComponent<Recorder>("first", &journal);
        // Nothing wakes while the scene is being built.
        EXPECT_TRUE(journal.empty());
        auto* second = engine::GameObject::Create("Second", first);
        second->AddComponent<Recorder>("second", &journal);
    });
    engine().LoadScene("Level");
    Frames(1);
    // Stops the test before begin() + 6 can run past the end of a short journal.
    ASSERT_GE(journal.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 6),
              (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake", "second.OnEnable",
                                        "first.Start", "second.Start"}));
}

TEST_F(LifecycleTest, EveryRootOfALoadedSceneWakesBeforeAnyStarts) {
    engine().RegisterScene("Level", [this](engine::Scene&) {
        engine::GameObject::Create("Track")->AddComponent<Recorder>("track", &journal);
        engine::GameObject::Create("Spawner")->AddComponent<Recorder>("spawner", &journal);
        engine::GameObject::Create("Display")->AddComponent<Recorder>("display", &journal);
    });
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous load" : "load outside a frame");
        // The scene from the first pass is still loaded when the second pass starts, so its old
        // entries must go. The five frames below leave room for the asynchronous load to finish.
        journal.clear();
        if (async)
            engine().LoadSceneAsync("Level");
        else
            engine().LoadScene("Level");
        Frames(5);
        // The first steps of the new objects (an asynchronous load also shows the old ones' last).
        std::vector<std::string> firstSteps;
        std::copy_if(journal.begin(), journal.end(), std::back_inserter(firstSteps), [](const std::string& s) {
            return s.ends_with(".Awake") || s.ends_with(".OnEnable") || s.ends_with(".Start");
        });
        EXPECT_EQ(firstSteps,
                  (std::vector<std::string>{"track.Awake", "track.OnEnable", "spawner.Awake", "spawner.OnEnable",
                                            "display.Awake", "display.OnEnable", "track.Start", "spawner.Start",
                                            "display.Start"}));
    }
}

TEST_F(LifecycleTest, ComponentsThatNeverWokeGetNoOnDestroy) {
    engine().RegisterScene("Level", [this](engine::Scene&) {
        auto* hidden = engine::GameObject::Create("Hidden panel");
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>("scene", &journal);
    });
    engine().RegisterScene("Empty", [](engine::Scene&) {});
    engine().LoadScene("Level");
    auto* asleep = engine::GameObject::Create("Asleep");
    asleep->SetActive(false);
    asleep->AddComponent<Recorder>("destroyed", &journal);
    auto* survivor = engine::GameObject::Create("Survivor");
    survivor->SetActive(false);
    survivor->AddComponent<Recorder>("shutdown", &journal);
    // Keeps this object out of the unload when "Empty" is loaded, so that it is still there,
    // asleep, for the shutdown case.
    engine::DontDestroyOnLoad(survivor);
    Frames(1);

    engine::Destroy(asleep);  // destroyed
    Frames(1);
    engine().LoadScene("Empty");  // unloaded with its scene
    engine_.reset();              // and at shutdown
    // The message is evaluated only on failure, when the journal has an entry, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(LifecycleTest, DisabledComponentsAndInactiveObjectsGetNoCalls) {
    auto* parent = engine::GameObject::Create("Parent");
    auto* child = engine::GameObject::Create("Child", parent);
    auto* onChild = child->AddComponent<Recorder>("child", &journal);
    auto* disabled = parent->AddComponent<Recorder>("off", &journal);
    disabled->SetEnabled(false);
    Frames(1);
    // Drops the set-up entries, among them those of "off", which woke when it was added. The
    // comparisons below see only calls made from here on.
    journal.clear();

    // The child goes inactive through its parent and is told at once, without a frame. "off" was
    // disabled already and gets no second OnDisable.
    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"}));
    EXPECT_FALSE(onChild->isActiveAndEnabled());
    Frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"}));

    // Coming back brings OnEnable but neither Awake nor Start, which the child has already had.
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable", "child.OnEnable", "child.Update",
                                                 "child.LateUpdate"}));
    // The disabled component woke with its object but never started.
    EXPECT_TRUE(disabled->awake());
    EXPECT_FALSE(disabled->started());
    EXPECT_TRUE(Only(journal, "off.").empty());
}

TEST_F(LifecycleTest, InactiveObjectWakesAtItsFirstActivation) {
    auto* object = engine::GameObject::Create("Sleeper");
    // Deactivating first matters: on an active object AddComponent would wake the recorder at
    // once.
    object->SetActive(false);
    object->AddComponent<Recorder>("s", &journal);
    Frames(2);
    EXPECT_TRUE(journal.empty());
    object->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndOnDestroyRunsOnce) {
    auto* object = engine::GameObject::Create("Obstacle");
    object->AddComponent<Recorder>("o", &journal);
    Frames(1);
    journal.clear();

    struct Killer : engine::ComponentOf<Killer> {
        engine::GameObject* target = nullptr;
        bool sawTargetAfterDestroy = false;
        void Update() override {
            engine::Destroy(target);
            engine::Destroy(target);  // twice: still one OnDestroy
            // Destroy only queues the object, so a lookup within the same Update still finds it.
            sawTargetAfterDestroy = engine::Find("Obstacle") != nullptr;
        }
    };
    auto* killer = engine::GameObject::Create("Killer")->AddComponent<Killer>();
    killer->target = object;
    Frames(1);  // the killer starts and destroys in this frame
    EXPECT_TRUE(killer->sawTargetAfterDestroy);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "o.OnDestroy"), 1);
    EXPECT_EQ(engine::Find("Obstacle"), nullptr);
    // target now points to a destroyed object, and another Update would pass that pointer to
    // Destroy again.
    killer->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "o.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
    auto* object = engine::GameObject::Create("Coin");
    object->AddComponent<Recorder>("c", &journal);
    Frames(1);  // time 0.1
    engine().Destroy(object, 0.5f);  // due at 0.6
    engine::Time::SetTimeScale(0.5f);  // 0.05 per frame
    // Nine unscaled frames would bring the time to 1.0, well past 0.6, so finding the coin below
    // shows that the delay follows scaled time.
    Frames(9);                          // time 0.55
    EXPECT_NE(engine::Find("Coin"), nullptr);
    Frames(1);  // time 0.60
    EXPECT_EQ(engine::Find("Coin"), nullptr);
    EXPECT_EQ(journal.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto* object = engine::GameObject::Create("Runner");
    auto* recorder = object->AddComponent<Recorder>("r", &journal);
    Frames(1);
    engine::Destroy(recorder);
    Frames(1);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine::Find("Runner"), object);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DestroyingAParentQueuedTogetherWithItsChildIsSafe) {
    auto* parent = engine::GameObject::Create("Tile");
    auto* child = engine::GameObject::Create("Obstacle", parent);
    child->AddComponent<Recorder>("child", &journal);
    Frames(1);
    // Read before the destruction: afterwards parent must not be dereferenced, but the engine can
    // still be asked about the id.
    const uint64_t parentId = parent->instanceId();
    engine::Destroy(parent);
    // The parent takes its child with it, so the child's own request must not lead to a second
    // OnDestroy.
    engine::Destroy(child);
    Frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.OnDestroy"), 1);
    EXPECT_FALSE(engine().IsAlive(parentId));
}

TEST_F(LifecycleTest, AnErrorInAComponentIsLoggedAndTheFrameGoesOn) {
    struct Faulty : engine::ComponentOf<Faulty> {
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine::LogCapture capture;
    engine::GameObject::Create("Faulty")->AddComponent<Faulty>();
    engine::GameObject::Create("Fine")->AddComponent<Recorder>("fine", &journal);
    // One frame has to show both results: the exception is logged with the call, type, object and
    // message, and the other component still gets its Update.
    Frames(1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Update of Faulty on 'Faulty' failed: boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "fine.Update"), journal.end());
}

}  // namespace
