// The stack navigator: panels opened by menu items, the way back with the focus the player had.
#include "engine/ui/EventSystem.h"
#include "game/ui/MenuItem.h"
#include "game/ui/UIAnimationController.h"
#include "ui/ui_panels_fixture.h"

namespace ui_test {
namespace {

using rampion::UIAnimationController;

// Drives the stack navigator over three panels that lie under one canvas. Menu item B sits inside
// panel A and leads to B, and item C sits inside B and leads to C, so a test can go two steps down
// and come back. Opening and going back act on the controller directly; the outcome is read from
// the animators' "Open" flags, the focus, the order of the canvas's children and the stack of
// remembered steps. The navigator must be active before a test starts, because its activation
// opens panel A.
class StackTest : public UiTest {
protected:
    StackTest() {
        UIAnimationController::ResetForTests();
        engine::GameObject* canvas = Object("Canvas");
        a = StackPanel("Panel A", canvas);
        b = StackPanel("Panel B", canvas);
        c = StackPanel("Panel C", canvas);
        aButton = MakeButton("Button A", a->gameObject())->gameObject();
        bButton = MakeButton("Button B", b->gameObject())->gameObject();
        cButton = MakeButton("Button C", c->gameObject())->gameObject();
        itemB = MenuItemFor("Open B", aButton, b, bButton);
        itemC = MenuItemFor("Open C", bButton, c, cButton);

        engine::GameObject* navigator = Object("UI Animation Controller");
        // Kept off while the component is added and given its first panel, so that activation
        // finds initiallyOpen already filled. Panel A is expected open right after this, without a
        // frame being run.
        navigator->SetActive(false);
        controller = navigator->AddComponent<UIAnimationController>();
        controller->initiallyOpen = a;
        navigator->SetActive(true);
        engine::EventSystem::Of(engine()).SetSelected(aButton);
    }
    ~StackTest() override {
        // The engine and its objects go first, so nothing alive still uses the controller's static
        // state when it is reset. The base destructor's own reset then finds the engine already
        // gone.
        engine_.reset();
        UIAnimationController::ResetForTests();
    }

    engine::Animator* StackPanel(const std::string& name, engine::GameObject* parent) {
        return Object(name, parent)->AddComponent<engine::Animator>(StackPanelController());
    }
    engine::GameObject* MenuItemFor(const std::string& name, engine::GameObject* parent, engine::Animator* panel,
                                    engine::GameObject* first) {
        engine::GameObject* control = MakeButton(name, parent)->gameObject();
        auto* item = control->AddComponent<rampion::MenuItem>();
        item->Animator = panel;
        item->FirstSelected = first;
        return control;
    }
    // Reads the parameter, not the state. The flag changes within the call, while the state
    // follows only after a transition of 0.25 s, so the tests can check it before any frame runs.
    static bool Open(const engine::Animator* panel) { return panel->GetBool("Open"); }

    engine::Animator* a = nullptr;
    engine::Animator* b = nullptr;
    engine::Animator* c = nullptr;
    engine::GameObject* aButton = nullptr;
    engine::GameObject* bButton = nullptr;
    engine::GameObject* cButton = nullptr;
    engine::GameObject* itemB = nullptr;
    engine::GameObject* itemC = nullptr;
    UIAnimationController* controller = nullptr;
};

TEST_F(StackTest, BackReturnsThroughEveryStepWithItsFocusThenDoesNothing) {
    ASSERT_EQ(controller->currentlyOpen, a);
    ASSERT_TRUE(Open(a));

    // The item holds the focus when its panel opens, as it would when pressed; the way back is
    // expected to return the focus to this item and not to Button A.
    engine::EventSystem::Of(engine()).SetSelected(itemB);
    controller->OpenPanel(itemB);
    EXPECT_EQ(controller->currentlyOpen, b);
    EXPECT_FALSE(Open(a));
    EXPECT_TRUE(Open(b));
    EXPECT_EQ(Focused(), bButton);
    EXPECT_TRUE(log.Contains("Set Selected: Button B"));
    // Two quarter-second frames make 0.5 s, enough for the 0.25 s transition to end before the
    // next step.
    Frames(2);

    engine::EventSystem::Of(engine()).SetSelected(itemC);
    controller->OpenPanel(itemC);
    EXPECT_EQ(controller->currentlyOpen, c);
    EXPECT_EQ(Focused(), cButton);
    Frames(2);

    controller->Back();
    EXPECT_EQ(controller->currentlyOpen, b);
    EXPECT_TRUE(Open(b));
    EXPECT_FALSE(Open(c));
    EXPECT_EQ(Focused(), itemC);
    Frames(2);

    controller->Back();
    EXPECT_EQ(controller->currentlyOpen, a);
    EXPECT_TRUE(Open(a));
    EXPECT_FALSE(Open(b));
    EXPECT_EQ(Focused(), itemB);

    // One Back more than there were steps: the first panel has to stay open and keep its focus.
    controller->Back();
    EXPECT_EQ(controller->currentlyOpen, a);
    EXPECT_TRUE(Open(a));
    EXPECT_EQ(Focused(), itemB);
    EXPECT_TRUE(controller->menuHierarchy.empty());

    // Closed panels come to rest in "Closed" and stay on.
    Frames(4);
    EXPECT_TRUE(b->IsInState("Closed"));
    EXPECT_TRUE(c->IsInState("Closed"));
    EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(StackTest, OpeningTheOpenPanelChangesNothing) {
    engine::GameObject* canvas = a->gameObject()->parent();
    // A was created before B and C, so being the last child shows that opening moved it to the
    // end.
    ASSERT_EQ(canvas->child(canvas->childCount() - 1), a->gameObject()) << "opened on top";
    // The order is now B, C, A, D. Were A brought forward again it would be last, not second to
    // last.
    Object("Panel D", canvas);
    controller->OpenPanel(a);
    EXPECT_EQ(controller->currentlyOpen, a);
    EXPECT_TRUE(Open(a));
    EXPECT_EQ(canvas->child(canvas->childCount() - 2), a->gameObject()) << "not brought to the front again";

    // Another panel opens drawn over its siblings.
    controller->OpenPanel(b);
    EXPECT_EQ(canvas->child(canvas->childCount() - 1), b->gameObject());
    EXPECT_TRUE(controller->menuHierarchy.empty()) << "a direct open keeps the way back as it is";

    // A control without a menu item opens nothing and remembers nothing.
    controller->OpenPanel(aButton);
    // Button A carries no MenuItem, so B, opened directly above, has to remain the open panel.
    EXPECT_EQ(controller->currentlyOpen, b);
    EXPECT_TRUE(controller->menuHierarchy.empty());
}

TEST_F(StackTest, ParametersOfTheOpenPanelAreSetWithALogLine) {
    // Acts on the currently open panel. Its name follows the log text without a space, hence
    // "falsePanel A".
    controller->SetParameterFalse("Open");
    EXPECT_TRUE(log.Contains("Set Parameter falsePanel A"));
    EXPECT_FALSE(Open(a));
    controller->SetParameterTrue("Open");
    EXPECT_TRUE(log.Contains("Set Parameter truePanel A"));
    EXPECT_TRUE(Open(a));
}

}  // namespace
}  // namespace ui_test
