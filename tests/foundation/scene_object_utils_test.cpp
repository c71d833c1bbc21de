/*
 * Checks the helpers that look up objects, components and state machines by name in a scene, and
 * the errors they log when a look-up fails. The fixture builds one small tree with inactive
 * branches and two objects of the same name, so the results show the order of the search and
 * whether inactive objects are seen. A log capture runs alongside: a successful look-up must leave
 * it empty, and a failed one must return null and add the exact message. Tests that expect an
 * error clear the capture first where earlier entries would disturb the count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fsm/StateMachine.h"
#include "game/foundation/FsmUtils.h"
#include "game/foundation/SceneObjectUtils.h"
#include "support/EngineFixture.h"

using rampion::FsmUtils;
using rampion::SceneObjectUtils;
using testing_support::EngineTest;

namespace {

struct Marker : engine::ComponentOf<Marker> {
    // Tells the two "Start" objects apart once only their component is returned.
    int id = 0;
};

engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr, bool active = true) {
    auto* object = engine::GameObject::Create(name, parent);
    // Sets the object's own flag only. Frame is created active but still counts as inactive,
    // because Panel above it is.
    object->SetActive(active);
    return object;
}

// Canvas
// ├── Panel (inactive)
// │   └── Frame
// │       └── Buttons (inactive)
// │           └── Start          <- deep, inactive, first "Start" in hierarchy order
// ├── Settings
// │   └── Start
// └── Header
//     └── Title
class SceneObjectUtilsTest : public EngineTest {
protected:
    // The order of creation matters: Panel has to come before Settings, so that the deep "Start"
    // is the first one in hierarchy order.
    SceneObjectUtilsTest() {
        canvas = Make("Canvas");
        auto* panel = Make("Panel", canvas, false);
        auto* frame = Make("Frame", panel);
        auto* buttons = Make("Buttons", frame, false);
        deepStart = Make("Start", buttons);
        deepStart->AddComponent<Marker>()->id = 1;
        auto* settings = Make("Settings", canvas);
        settingsStart = Make("Start", settings);
        settingsStart->AddComponent<Marker>()->id = 2;
        header = Make("Header", canvas);
        title = Make("Title", header);
    }

    engine::GameObject* canvas = nullptr;
    engine::GameObject* deepStart = nullptr;
    engine::GameObject* settingsStart = nullptr;
    engine::GameObject* header = nullptr;
    engine::GameObject* title = nullptr;
    // Collects the engine's log entries, so that a test can check silence as well as messages.
    engine::LogCapture log;
};

TEST_F(SceneObjectUtilsTest, FindReturnsActiveObjectsAndReportsTheRest) {
    EXPECT_EQ(SceneObjectUtils::Find("Title"), title);
    EXPECT_EQ(log.Entries().size(), 0u);

    // "Frame" exists, but below an inactive object.
    for (const char* name : {"Ghost", "Frame"}) {
        // Each name must produce exactly one entry of its own.
        log.Clear();
        EXPECT_EQ(SceneObjectUtils::Find(name), nullptr) << name;
        ASSERT_EQ(log.Entries().size(), 1u) << name;
        EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Entries()[0].text, std::string(name) + " not found!");
    }
}

TEST_F(SceneObjectUtilsTest, FindChildTriesTheDirectPathThenSearchesEverythingBelow) {
    struct Case {
        const char* childName;
        engine::GameObject* expected;
        const char* why;
    };
    // The tree holds two objects called "Start". The plain name goes to the search and finds the
    // deep one, while the path leads straight to the one under Settings.
    const std::vector<Case> cases = {
        {"Header", header, "direct child"},
        {"Header/Title", title, "slash path"},
        {"Settings/Start", settingsStart, "path to the later of two equal names"},
        {"Title", title, "grandchild, found by the search"},
        {"Start", deepStart, "first in hierarchy order: deep and inactive beats shallow"},
        {"Canvas", canvas, "the parent itself comes first in the search"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneObjectUtils::FindChild(canvas, c.childName), c.expected) << c.why;
    }
    // The look-ups that needed the search have not logged their failed first attempt either.
    EXPECT_EQ(log.Entries().size(), 0u);

    // A direct child wins over an earlier namesake deeper down.
    auto* directStart = Make("Start", canvas);
    // The search alone would still return the deep "Start", which comes earlier in the hierarchy,
    // so this shows that the direct path is tried first.
    EXPECT_EQ(SceneObjectUtils::FindChild(canvas, "Start"), directStart);
}

TEST_F(SceneObjectUtilsTest, FindChildReportsWhatIsMissingAndWhere) {
    struct Case {
        engine::GameObject* parent;
        const char* childName;
        const char* text;
    };
    // "Start" lies several levels below Panel, so "Panel/Start" fails as a path, and the search
    // then compares the whole text with single names. A null parent is reported like any other
    // failure, with "null" in place of its name.
    const std::vector<Case> cases = {
        {header, "Start", "Start not found on Header"},           // exists, but not below Header
        {canvas, "Panel/Start", "Panel/Start not found on Canvas"},  // path is not a name
        {canvas, "start", "start not found on Canvas"},           // names match exactly
        {nullptr, "Start", "Start not found on null"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(SceneObjectUtils::FindChild(c.parent, c.childName), nullptr) << c.text;
        ASSERT_EQ(log.Entries().size(), 1u) << c.text;
        EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Entries()[0].text, c.text);
    }
}

TEST_F(SceneObjectUtilsTest, TypedLookupsReturnTheComponentOrReportItsClass) {
    Marker* marker = SceneObjectUtils::FindChild<Marker>(canvas, "Start");
    ASSERT_NE(marker, nullptr);
    // Id 1 belongs to the deep, inactive object: the typed form picks the same "Start" as the
    // untyped one.
    EXPECT_EQ(marker->id, 1);
    EXPECT_EQ(SceneObjectUtils::GetComponent<Marker>(settingsStart)->id, 2);
    EXPECT_EQ(log.Entries().size(), 0u);

    // Found object without the component: none, and no complaint from FindChild<T>.
    EXPECT_EQ(SceneObjectUtils::FindChild<Marker>(canvas, "Title"), nullptr);
    EXPECT_EQ(log.Entries().size(), 0u);
    // Missing object: the same error as FindChild.
    EXPECT_EQ(SceneObjectUtils::FindChild<Marker>(canvas, "Ghost"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Ghost not found on Canvas"));

    log.Clear();
    // Unlike the typed FindChild, this look-up does report a missing component, naming both the
    // class and the object.
    EXPECT_EQ(SceneObjectUtils::GetComponent<Marker>(title), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text, "Marker not found on Title");
}

TEST_F(SceneObjectUtilsTest, FindFsmOnObjectTellsMachinesApartByName) {
    auto* runner = Make("Runner");
    auto* animation = runner->AddComponent<engine::StateMachine>("Animation");
    // Two components of the same type on one object, told apart only by the name given here, so a
    // look-up by type could not choose between them.
    auto* input = runner->AddComponent<engine::StateMachine>("Player Input Controller");
    EXPECT_EQ(FsmUtils::FindFsmOnObject(runner, "Player Input Controller"), input);
    EXPECT_EQ(FsmUtils::FindFsmOnObject(runner, "Animation"), animation);
    EXPECT_EQ(log.Entries().size(), 0u);

    EXPECT_EQ(FsmUtils::FindFsmOnObject(runner, "NPC Controller"), nullptr);
    // title carries no state machine at all, and the message has the same form as for a machine
    // with another name.
    EXPECT_EQ(FsmUtils::FindFsmOnObject(title, "Obstacle Controller"), nullptr);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].text, "State machine 'NPC Controller' not found on Runner");
    EXPECT_EQ(log.Entries()[1].text, "State machine 'Obstacle Controller' not found on Title");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

}  // namespace
