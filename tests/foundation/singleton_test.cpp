/*
 * Checks when rampion::Singleton creates, finds, keeps and gives up its instance, with three small
 * subclasses as test objects. The fixture clears the static state of each subclass around every
 * test, because that state outlives the engine and would otherwise leak from one test into the
 * next. Tests place objects in the scene, call Instance() and compare the result with the log, the
 * hook counters and what the engine can still find. The order of calls matters: it is Instance(),
 * not the creation of an object, that registers one, and duplicates destroy themselves only once a
 * registration exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Counts its own creation and destruction hooks so that tests can tell a surviving object from a
// duplicate that destroyed itself.
class Manager : public rampion::Singleton<Manager> {
public:
    int awakeHooks = 0;
    // Static, unlike awakeHooks, because it is read after the counted object is gone.
    static inline int destroyHooks = 0;

protected:
    void OnSingletonAwake() override { ++awakeHooks; }
    void OnSingletonDestroy() override { ++destroyHooks; }
};

// Asks for its own instance while it is being created: the lazy creation must neither deadlock
// nor register a second object.
class SelfAsking : public rampion::Singleton<SelfAsking> {
public:
    SelfAsking* seenInAwake = nullptr;

protected:
    // On lazy creation this call runs inside the outer Instance() call, so it must see the object
    // before that outer call has returned.
    void OnSingletonAwake() override { seenInAwake = Instance(); }
};

// A type of its own has its own static state, so its loss with a scene leaves Manager's
// registration alone.
class SceneBound : public rampion::Singleton<SceneBound> {};

const std::string kCreatedText =
    "[Singleton] An instance of Manager is needed in the scene, so '(singleton) Manager' was created with "
    "DontDestroyOnLoad.";
// The odd spacing and spelling are part of the expected text; the log is searched for exactly
// these characters.
const std::string kMoreThanOneText =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the "
    "scene might fix it.";
const std::string kQuitText =
    "[Singleton] Instance 'Manager' already destroyed on application quit. Won't create again - returning null.";

class SingletonTest : public EngineTest {
protected:
    SingletonTest() {
        Manager::ResetForTests();
        SelfAsking::ResetForTests();
        SceneBound::ResetForTests();
        Manager::destroyHooks = 0;
    }
    ~SingletonTest() override {
        // The engine goes first, so that whatever its teardown does to the static state is cleared
        // by the resets below.
        engine_.reset();
        Manager::ResetForTests();
        SelfAsking::ResetForTests();
        SceneBound::ResetForTests();
    }

    // Configured while the object is inactive, as a scene sets it up before anything wakes.
    Manager* AddManager(const std::string& objectName, bool dontDestroyOnLoad = false) {
        auto* object = engine::GameObject::Create(objectName);
        object->SetActive(false);
        auto* manager = object->AddComponent<Manager>();
        manager->dontDestroyOnLoad = dontDestroyOnLoad;
        object->SetActive(true);
        return manager;
    }
    void RegisterEmptyScene(const std::string& name) {
        engine().RegisterScene(name, [](engine::Scene&) { engine::GameObject::Create("Ground"); });
    }

    engine::LogCapture log;
};

TEST_F(SingletonTest, WithoutAnObjectTheFirstRequestCreatesOneThatSurvivesSceneLoads) {
    RegisterEmptyScene("Wildwest");
    Manager* created = Manager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name(), "(singleton) Manager");
    EXPECT_EQ(created->awakeHooks, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, kCreatedText));

    // Emptied so that the check below sees only what the second request logs, which must be
    // nothing.
    log.Clear();
    EXPECT_EQ(Manager::Instance(), created);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(engine().FindObjectsOfType<Manager>().size(), 1u);

    engine().LoadScene("Wildwest");
    Frames(2);
    EXPECT_EQ(engine::Find("(singleton) Manager"), created->gameObject());
    EXPECT_EQ(Manager::Instance(), created);
}

TEST_F(SingletonTest, AwakeThatAsksForItsOwnInstanceGetsTheObjectBeingCreated) {
    SelfAsking* created = SelfAsking::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->seenInAwake, created);
    EXPECT_EQ(engine().FindObjectsOfType<SelfAsking>().size(), 1u);
}

TEST_F(SingletonTest, TheFirstRequestRegistersTheObjectAlreadyInTheScene) {
    Manager* placed = AddManager("GameController");
    EXPECT_EQ(Manager::Instance(), placed);
    EXPECT_EQ(engine::Find("(singleton) Manager"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(SingletonTest, ASecondObjectCreatedAfterRegistrationDestroysItselfAtOnce) {
    Manager* first = AddManager("GameController");
    ASSERT_EQ(Manager::Instance(), first);

    auto* second = engine::GameObject::Create("GameController (copy)");
    engine::GameObject::Create("Child", second);
    // The recorder is added before the Manager because the next line removes the whole object; its
    // OnDestroy entry shows that the other components were told.
    second->AddComponent<Recorder>("copy", &journal);
    // `second` must not be used after this call, since the object is destroyed while the component
    // is being added.
    second->AddComponent<Manager>();

    // Gone before the frame ends, children and other components with it.
    EXPECT_EQ(engine::Find("GameController (copy)"), nullptr);
    EXPECT_EQ(engine::Find("Child"), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "copy.OnDestroy"), journal.end());
    // The duplicate's own creation and destruction code never ran.
    EXPECT_EQ(Manager::destroyHooks, 0);
    Frames(1);
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(engine().FindObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(first->awakeHooks, 1);
}

// Neither object can see a duplicate on waking, as no request has registered one yet. The first
// request picks the one created first, and the other stays with its hook run.
TEST_F(SingletonTest, TwoObjectsCreatedBeforeAnyRequestBothStayAndTheFirstRequestReportsIt) {
    Manager* first = AddManager("First");
    Manager* second = AddManager("Second");
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(log.CountContaining(kMoreThanOneText), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kMoreThanOneText));
    EXPECT_NE(engine::Find("Second"), nullptr);
    EXPECT_EQ(second->awakeHooks, 1);
    // Registered now: later requests neither search nor complain again.
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(log.CountContaining(kMoreThanOneText), 1u);
}

TEST_F(SingletonTest, ReloadingTheSceneOfASurvivingSingletonKeepsTheOriginalAndWakesTheRest) {
    engine().RegisterScene("Menue", [this](engine::Scene&) {
        auto* controller = engine::GameObject::Create("GameController");
        controller->AddComponent<Manager>()->dontDestroyOnLoad = true;
        engine::GameObject::Create("Canvas")->AddComponent<Recorder>("canvas", &journal);
    });
    engine().LoadScene("Menue");
    // This request registers the original. Without it the reload would meet no registered
    // instance, and the duplicate would stay as in the test above.
    Manager* original = Manager::Instance();
    ASSERT_NE(original, nullptr);
    Frames(1);

    engine().LoadScene("Menue");
    Frames(1);
    EXPECT_EQ(Manager::Instance(), original);
    EXPECT_EQ(engine().FindObjectsOfType<Manager>().size(), 1u);
    // The object after the destroyed duplicate still woke and started.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "canvas.Awake"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "canvas.Start"), 2);
    EXPECT_NE(engine::Find("Canvas"), nullptr);
}

TEST_F(SingletonTest, OnceTheRegisteredInstanceIsDestroyedNoInstanceIsHandedOutAgain) {
    Manager* registered = AddManager("GameController");
    ASSERT_EQ(Manager::Instance(), registered);
    engine::Destroy(registered->gameObject());
    // The destruction has taken effect once this frame has run; the hook and the quitting flag are
    // checked after it.
    Frames(1);
    EXPECT_EQ(Manager::destroyHooks, 1);
    EXPECT_TRUE(Manager::IsApplicationQuitting());

    // Not even a fresh object in the scene brings it back, and every request warns.
    AddManager("Late");
    log.Clear();
    for (int request = 0; request < 3; ++request) EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(log.CountContaining(kQuitText), 3u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
    EXPECT_EQ(engine::Find("(singleton) Manager"), nullptr);
}

TEST_F(SingletonTest, OnlyObjectsMarkedToSurviveOutliveASceneLoad) {
    RegisterEmptyScene("Planet");
    // Never requested, so it is the flag alone and not a registration that carries it through the
    // load.
    AddManager("Kept", /*dontDestroyOnLoad=*/true);
    engine::GameObject::Create("Dropped")->AddComponent<SceneBound>();
    // Registers the instance, so that losing it with the scene counts as a destroyed singleton and
    // not as one that never existed, which a request would create.
    ASSERT_NE(SceneBound::Instance(), nullptr);

    engine().LoadScene("Planet");
    EXPECT_NE(engine::Find("Kept"), nullptr);
    EXPECT_EQ(engine::Find("Dropped"), nullptr);
    // A scene-bound singleton asked for after its scene is gone: none, with the warning.
    EXPECT_EQ(SceneBound::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Singleton] Instance 'SceneBound' already destroyed"));
}

}  // namespace
