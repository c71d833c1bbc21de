/*
 * Creates, destroys and moves objects from inside OnDestroy, while the engine shuts down or a
 * scene unloads. The helper component spawns recorders as it goes, and the journal counts their
 * Awake and OnDestroy calls. The rule behind the tests is that such late objects still get a
 * complete life: each is destroyed exactly once, at shutdown or with the scene it joined.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Leaves something behind when it goes, as a component that spawns an effect on destruction does.
struct LeavesSomethingBehind : engine::ComponentOf<LeavesSomethingBehind> {
    // Must be set before the component is destroyed, because the recorders it spawns write through
    // it. The journal lives in the fixture and so outlasts the engine.
    std::vector<std::string>* journal = nullptr;
    int count = 1;
    void OnDestroy() override {
        for (int i = 0; i < count; ++i)
            engine::GameObject::Create("Leftover " + std::to_string(i))->AddComponent<Recorder>("leftover", journal);
    }
};

class TeardownCreationTest : public EngineTest {
protected:
    long CountOf(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }
    void AddLeaver(const std::string& name, int count) {
        auto* leaver = engine::GameObject::Create(name)->AddComponent<LeavesSomethingBehind>();
        leaver->journal = &journal;
        leaver->count = count;
    }
};

TEST_F(TeardownCreationTest, ObjectsCreatedDuringShutdownAreDestroyedToo) {
    // Several roots that each add several more: the list of roots grows while it is walked.
    for (int i = 0; i < 3; ++i) AddLeaver("Leaver " + std::to_string(i), 4);
    auto* survivor = engine::GameObject::Create("Managers");
    // Keeps the default count of 1, so the object outside the normal scenes leaves one more
    // behind.
    survivor->AddComponent<LeavesSomethingBehind>()->journal = &journal;
    engine::DontDestroyOnLoad(survivor);
    Frames(1);

    // Destroying the engine is the shutdown under test. Afterwards only the journal may be read.
    engine_.reset();
    // Three leavers with four each and the survivor with one: 3 * 4 + 1 = 13. Equal counts of
    // Awake and OnDestroy show that no late object was left over.
    EXPECT_EQ(CountOf("leftover.Awake"), 13);
    EXPECT_EQ(CountOf("leftover.OnDestroy"), 13);
}

TEST_F(TeardownCreationTest, AnOnDestroyAtShutdownMayDestroyOrMoveObjectsNotYetDestroyed) {
    struct TakesOthersAlong : engine::ComponentOf<TakesOthersAlong> {
        engine::GameObject* destroy = nullptr;
        engine::GameObject* move = nullptr;
        void OnDestroy() override {
            engine::Engine::Get().DestroyImmediate(destroy);
            // The new parent has just been destroyed. Third must still get its own OnDestroy, and
            // second must not get another one when the shutdown reaches it.
            move->SetParent(destroy);
        }
    };
    auto* first = engine::GameObject::Create("First")->AddComponent<TakesOthersAlong>();
    auto* second = engine::GameObject::Create("Second");
    second->AddComponent<Recorder>("second", &journal);
    auto* third = engine::GameObject::Create("Third");
    third->AddComponent<Recorder>("third", &journal);
    first->destroy = second;
    first->move = third;
    Frames(1);
    engine_.reset();
    EXPECT_EQ(CountOf("second.OnDestroy"), 1);
    EXPECT_EQ(CountOf("third.OnDestroy"), 1);
}

TEST_F(TeardownCreationTest, ObjectsCreatedWhileASceneUnloadsBelongToTheSceneBeingLoaded) {
    engine().RegisterScene("Wildwest", [this](engine::Scene&) { AddLeaver("Track", 1); });
    engine().RegisterScene("Menue", [this](engine::Scene&) {
        engine::GameObject::Create("Main Menu")->AddComponent<Recorder>("menu", &journal);
    });
    // Builds the scene with the leaver in it. Loading the next scene destroys it, and its leftover
    // is created in the middle of that change.
    engine().LoadScene("Wildwest");
    Frames(1);

    engine().LoadScene("Menue");
    std::vector<std::string> loaded;
    for (engine::Scene* scene : engine().loadedScenes()) loaded.push_back(scene->name());
    // The old scene must be gone from the list: an object created during the unload may not keep
    // it loaded.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menue", "DontDestroyOnLoad"}));
    engine::GameObject* leftover = engine::Find("Leftover 0");
    ASSERT_NE(leftover, nullptr);
    EXPECT_EQ(leftover->scene(), engine().activeScene());
    // It joined the new scene like the scene's own objects: awake with them, before any Start.
    Frames(1);
    const auto awake = std::find(journal.begin(), journal.end(), "leftover.Awake");
    const auto firstStart = std::find_if(journal.begin(), journal.end(),
                                         [](const std::string& s) { return s.ends_with(".Start"); });
    // If no Awake was recorded, awake would be end() and the comparison would fail, so this also
    // checks that the entry exists.
    EXPECT_LT(awake, firstStart);

    // And it goes with that scene.
    engine().LoadScene("Wildwest");
    EXPECT_EQ(engine::Find("Leftover 0"), nullptr);
    // The builder has run again and added a new leaver, but that spawns nothing until it is
    // destroyed itself, so the count stays at one.
    EXPECT_EQ(CountOf("leftover.OnDestroy"), 1);
}

}  // namespace
