/*
 * Checks how one scene replaces another: what is destroyed, what survives, and when the change
 * takes place. The fixture registers two scenes whose builders create one named object each, so
 * finding that object tells which scene is loaded. Recorder components write their callbacks to
 * the fixture's journal, where the tests count them. Called between frames, LoadScene has finished
 * when it returns; called inside a frame, it waits for a later one.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class SceneLoadingTest : public EngineTest {
protected:
    SceneLoadingTest() {
        engine().RegisterScene("Menue", [](engine::Scene&) { engine::GameObject::Create("Main Menu"); });
        engine().RegisterScene("Wildwest", [this](engine::Scene&) {
            engine::GameObject::Create("Track")->AddComponent<Recorder>("track", &journal);
        });
    }
};

TEST_F(SceneLoadingTest, AsyncLoadReportsProgressThenReplacesTheSceneKeepingSurvivors) {
    engine().LoadScene("Menue");
    auto* manager = engine::GameObject::Create("Managers");
    manager->AddComponent<Recorder>("manager", &journal);
    engine::DontDestroyOnLoad(manager);
    auto* menuObject = engine::Find("Main Menu");
    ASSERT_NE(menuObject, nullptr);
    // Kept as a number because menuObject must not be read once the load has destroyed it; IsAlive
    // needs the id alone.
    const uint64_t menuId = menuObject->instanceId();

    auto operation = engine().LoadSceneAsync("Wildwest");
    ASSERT_TRUE(operation);
    std::vector<float> progress;
    while (!operation->isDone()) {
        progress.push_back(operation->progress());
        Frames(1);
        // Ends the test if the load never completes, instead of looping forever.
        ASSERT_LT(progress.size(), 100u);
    }
    // Strictly growing, from 0, below 1 until done.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), 0.0f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_LT(progress.back(), 1.0f);
    EXPECT_EQ(operation->progress(), 1.0f);

    EXPECT_EQ(engine::Find("Main Menu"), nullptr);
    EXPECT_FALSE(engine().IsAlive(menuId));
    EXPECT_EQ(engine::Find("Managers"), manager);
    EXPECT_NE(engine::Find("Track"), nullptr);
    EXPECT_EQ(engine().activeScene()->name(), "Wildwest");
    // Marked with DontDestroyOnLoad, the manager must be the same object as before and not one
    // destroyed and made anew.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "manager.OnDestroy"), 0);
}

TEST_F(SceneLoadingTest, UnloadDestroysTheOldScenesObjectsOnce) {
    engine().LoadScene("Wildwest");
    Frames(1);
    engine().LoadScene("Menue");
    // Exactly one of each: a count of 0 would mean the object was dropped without its callbacks, 2
    // that it was torn down twice.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "track.OnDisable"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "track.OnDestroy"), 1);
    EXPECT_EQ(engine::Find("Track"), nullptr);
}

TEST_F(SceneLoadingTest, UnknownSceneIsAnError) {
    engine::LogCapture capture;
    // The failed request gives a null operation, so callers have to test the result before they
    // ask for progress.
    EXPECT_EQ(engine().LoadSceneAsync("Atlantis"), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Atlantis"));
}

TEST_F(SceneLoadingTest, LoadRequestedInsideAFrameHappensAtTheNextLoadingStep) {
    struct Loader : engine::ComponentOf<Loader> {
        void Update() override {
            engine::Engine::Get().LoadScene("Menue");
            // Keeps the next Update from asking again. This still runs on a live component only
            // because the load is put off until after this frame's updates.
            SetEnabled(false);
        }
    };
    engine().LoadScene("Wildwest");
    engine::Find("Track")->AddComponent<Loader>();
    Frames(1);
    EXPECT_NE(engine::Find("Track"), nullptr);  // still here: the loader itself lives on it
    Frames(1);
    EXPECT_EQ(engine::Find("Track"), nullptr);
    EXPECT_NE(engine::Find("Main Menu"), nullptr);
}

}  // namespace
