// The panel toolkit: showing and hiding trigger panels, the message box, click and toggle
// handlers with the interface sounds' hooks, button transitions and the focus.
#include <string>
#include <vector>

#include "game/foundation/Events.h"
#include "game/ui/AnimationEventReceiver.h"
#include "game/ui/AnimationTriggerResetter.h"
#include "game/ui/UISpecialPowerButtonController.h"
#include "ui/ui_panels_fixture.h"

namespace ui_test {
namespace {

using rampion::UIUtils;

// Exercises the panel helpers on small object trees built by each test. A test calls a helper,
// advances quarter-second frames where an animation or the focus needs time, and then reads active
// flags, animator triggers, the focus, log lines or recorded calls. The message box, the click and
// toggle hooks and the focus target are held statically by the helpers, so the base fixture resets
// them before and after each test. Hiding takes two steps: the helper sets a trigger, and the
// event at the end of the hide animation switches the panel off.
class PanelTest : public UiTest {};

TEST_F(PanelTest, HideAndShowInOneFrameEndsShowingWhileHideAloneSwitchesThePanelOff) {
    engine::GameObject* canvas = Object("Canvas");
    engine::GameObject* panel = TriggerPanel("Panel", canvas);
    panel->SetActive(false);
    auto* animator = panel->GetComponent<engine::Animator>();

    UIUtils::ShowPanel(panel);
    Frames(4);
    ASSERT_TRUE(animator->IsInState("Shown"));

    UIUtils::HidePanel(panel);
    EXPECT_TRUE(panel->activeSelf()) << "hiding leaves the panel to its animation";
    EXPECT_TRUE(animator->IsTriggerSet("Hide"));
    // Show has to withdraw the pending Hide. A Hide left set would lead from "Shown" to "Hiding",
    // and the event at its end would switch the panel off.
    UIUtils::ShowPanel(panel);
    EXPECT_FALSE(animator->IsTriggerSet("Hide"));
    EXPECT_TRUE(animator->IsTriggerSet("Show"));
    // Eight frames are 2 s, well past the 0.5 s hide animation, so a Hide that had survived would
    // show by now.
    Frames(8);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(animator->IsInState("Shown"));

    // The hide animation slid the panel aside; its last frame puts it back and switches it off.
    panel->GetComponent<engine::UiRect>()->position = {0.0f, 300.0f};
    UIUtils::HidePanel(panel);
    // A Show still pending from before would lead from "Hiding" back to "Shown", so this also
    // checks that the earlier call leaves nothing behind that undoes the hide.
    Frames(8);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->GetComponent<engine::UiRect>()->position, glm::vec2(0.0f));

    // Shown again, it plays from the start.
    UIUtils::SwitchPanels(nullptr, panel);
    // There is no panel to hide here, so null is passed for it and the switch just shows the other
    // one.
    Frames(4);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(animator->IsInState("Shown"));
}

// A message box as the scenes lay it out. The frame and OK carry the "DontHide" tag and stay on
// with the box; the texts, the images and Yes are untagged and are expected off unless the message
// names them.
class MessageBoxTest : public UiTest {
protected:
    MessageBoxTest() {
        box = Object("Screen - Message Box", Object("Canvas"), "DontHide");
        engine::GameObject* frame = Object("Frame", box, "DontHide");
        ok = MakeButton("Button OK", frame, "DontHide")->gameObject();
        textA = Object("Server Error - Text", frame);
        textB = Object("No Connection - Text", frame);
        imageA = Object("Succeeded - Image", frame);
        imageB = Object("Cancelled - Image", frame);
        yes = MakeButton("Button Yes", frame)->gameObject();
        // Off before it is registered, so the tests see that showing a message switches the box
        // on.
        box->SetActive(false);
        UIUtils::SetMessagePanel(box, ok);
    }

    engine::GameObject* box = nullptr;
    engine::GameObject* ok = nullptr;
    engine::GameObject* textA = nullptr;
    engine::GameObject* textB = nullptr;
    engine::GameObject* imageA = nullptr;
    engine::GameObject* imageB = nullptr;
    engine::GameObject* yes = nullptr;
};

TEST_F(MessageBoxTest, ShowsExactlyOneTextAndAtMostOneImage) {
    EXPECT_EQ(UIUtils::messageText(), nullptr);

    // Two messages without a frame between them: the second has to replace both the text and the
    // image of the first.
    UIUtils::ShowMessage(textA, imageA);
    UIUtils::ShowMessage(textB, imageB);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_TRUE(ok->activeInHierarchy());
    EXPECT_FALSE(textA->activeSelf());
    EXPECT_TRUE(textB->activeSelf());
    EXPECT_FALSE(imageA->activeSelf());
    EXPECT_TRUE(imageB->activeSelf());
    // No message named Yes and the test has not touched it since it was created on, so showing a
    // message is what switched it off.
    EXPECT_FALSE(yes->activeSelf());
    EXPECT_FALSE(UIUtils::ActiveMessageText(textA));
    EXPECT_TRUE(UIUtils::ActiveMessageText(textB));
    EXPECT_EQ(Focused(), ok) << "the box's OK takes the focus";

    // A confirmation turned Yes on; the next message restores the ordinary box, without images.
    yes->SetActive(true);
    UIUtils::ShowMessage(textA);
    EXPECT_TRUE(textA->activeSelf());
    EXPECT_FALSE(textB->activeSelf());
    EXPECT_FALSE(imageA->activeSelf());
    EXPECT_FALSE(imageB->activeSelf());
    EXPECT_FALSE(yes->activeSelf());
    EXPECT_TRUE(UIUtils::ActiveMessageText(textA));

    // A new scene's box replaces the old one and forgets the last message.
    UIUtils::SetMessagePanel(box, ok);
    // Registering the very same box is enough to forget the message; textA was the active one just
    // before.
    EXPECT_FALSE(UIUtils::ActiveMessageText(textA));
}

// The handlers and hooks append to one list, so a test can check their order as well as their
// number.
class HandlerTest : public UiTest {
protected:
    HandlerTest() { parent = Object("Screen"); }
    engine::GameObject* parent = nullptr;
    std::vector<std::string> calls;
};

TEST_F(HandlerTest, TheClickHookRunsBeforeTheHandlerOnceEach) {
    engine::Button* button = MakeButton("Button Start", parent);
    UIUtils::FindChildAndAddOnClickEvent(parent, "Button Start", [this] { calls.push_back("handler"); });
    // Set after the handler was registered: the hook is the one set at the time of the click.
    UIUtils::SetOnButtonClickAction([this] { calls.push_back("hook"); });

    button->Press();
    // An exact comparison: a hook or handler that ran twice, or in the other order, would fail it.
    EXPECT_EQ(calls, (std::vector<std::string>{"hook", "handler"}));
}

TEST_F(HandlerTest, TheToggleHookHearsTheNewStateBeforeTheAction) {
    auto* sound = Object("Sound Toggle", parent)->AddComponent<engine::Toggle>();
    auto* music = Object("Music Toggle", parent)->AddComponent<engine::Toggle>();
    UIUtils::SetOnToggleClickAction([this](bool on) { calls.push_back(std::string("hook ") + (on ? "on" : "off")); });
    EXPECT_EQ(UIUtils::FindChildAndAddOnValueChangedEvent(
                  parent, "Sound Toggle", [this](bool on) { calls.push_back(std::string("action ") + (on ? "on" : "off")); }),
              sound);
    // A toggle may be registered without an action; the hook still has to be attached to it.
    EXPECT_EQ(UIUtils::FindChildAndAddOnValueChangedEvent(parent, "Music Toggle", nullptr), music);

    sound->SetIsOn(true);
    music->SetIsOn(true);
    // Sound adds two entries, hook then action. Music has no action, so it adds just its "hook
    // on".
    EXPECT_EQ(calls, (std::vector<std::string>{"hook on", "action on", "hook on"}));
}

TEST_F(HandlerTest, MissingControlsAreLoggedAndTheSetUpGoesOn) {
    Object("Credits Button", parent);  // no button on it
    Object("Voice Toggle", parent);    // no toggle on it

    // A missing child gives null and two errors, one from the search and one for the absent
    // button.
    EXPECT_EQ(UIUtils::FindChildAndAddOnClickEvent(parent, "OK Button", [] {}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OK Button not found on Screen"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OK Button not defined on UIController!"));
    // The child exists but has no button: the object is still returned and the error logged. A
    // result other than null therefore means the child was found, not that a handler was attached.
    EXPECT_NE(UIUtils::FindChildAndAddOnClickEvent(parent, "Credits Button", [] {}), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Credits Button not defined on UIController!"));

    EXPECT_EQ(UIUtils::FindChildAndAddOnValueChangedEvent(parent, "Sound Toggle", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sound Toggle not found on Screen"));
    // The toggle variant returns the toggle itself, so an object without one gives null, unlike
    // the button case above.
    EXPECT_EQ(UIUtils::FindChildAndAddOnValueChangedEvent(parent, "Voice Toggle", nullptr), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not found on Voice Toggle"));
    UIUtils::AddOnValueChangedEvent(nullptr, nullptr);  // silently nothing
}

TEST_F(HandlerTest, ButtonTransitionsAreSwitchedOffUnderTheParentOnly) {
    engine::GameObject* hidden = Object("Hidden Panel", parent);
    engine::Button* visible = MakeButton("Button A", parent);
    // Sits under a panel that is switched off below, so the search has to reach inactive children
    // too.
    engine::Button* inside = MakeButton("Button B", hidden);
    hidden->SetActive(false);
    engine::Button* outside = MakeButton("Button C", Object("Menu"));

    UIUtils::DisableButtonTransitions(parent);
    EXPECT_EQ(visible->transition, engine::SelectableTransition::None);
    EXPECT_EQ(inside->transition, engine::SelectableTransition::None);
    EXPECT_NE(outside->transition, engine::SelectableTransition::None);
}

// Selections are published as messages, and the fixture collects them in order. The focus is
// updated by hand after each engine frame, since these tests have no screen controller to do it.
class FocusTest : public UiTest {
protected:
    FocusTest() {
        UIUtils::PublishSelections(engine());
        UIUtils::PublishSelections(engine());  // a second screen controller hooks nothing more
        rampion::NotificationCenter::Subscribe<&FocusTest::OnSelected>(this);
    }
    // Runs before the list is destroyed and before the base tears the engine down, so no late
    // selection message can reach a dead fixture.
    ~FocusTest() override { rampion::NotificationCenter::Unsubscribe<&FocusTest::OnSelected>(this); }
    void OnSelected(const rampion::UISelectedEvent& message) { selections.push_back(message.Selected); }
    // Unlike Frames, this also updates the focus. A test that expects the focus to move must end
    // with this one.
    void Frame() {
        engine().Frame();
        UIUtils::UpdateFocus();
    }

    std::vector<engine::GameObject*> selections;
};

TEST_F(FocusTest, AFocusTargetGetsTheFocusOnceItCanTakeIt) {
    engine::GameObject* menu = Object("Main Menu");
    engine::GameObject* settings = TriggerPanel("Settings Panel");
    engine::GameObject* buttons = Object("Buttons", settings);
    engine::Button* ok = MakeButton("OK Button", buttons);
    buttons->SetActive(false);  // comes on with the panel's show animation
    settings->SetActive(false);

    UIUtils::SwitchPanels(menu, settings, ok->gameObject());
    Frame();
    // The button is still inactive through its parent, so the target waits instead of being
    // dropped.
    EXPECT_EQ(Focused(), nullptr);
    buttons->SetActive(true);
    Frame();
    EXPECT_EQ(Focused(), ok->gameObject());
    // Exactly one message, although publishing was hooked up twice in the constructor.
    EXPECT_EQ(selections, std::vector<engine::GameObject*>{ok->gameObject()});
}

TEST_F(FocusTest, AShownPanelWithNothingFocusedFocusesItsFirstUsableControl) {
    engine::GameObject* panel = TriggerPanel("Shop Panel");
    // Comes first in the panel but cannot be used, so the focus has to pass over it.
    MakeButton("Button Diamonds 1", panel)->interactable = false;
    engine::Button* second = MakeButton("Button Diamonds 2", panel);
    panel->SetActive(false);

    UIUtils::ShowPanel(panel);
    Frame();
    EXPECT_EQ(Focused(), second->gameObject());

    // A panel over it takes the focus; hidden again, it hands the focus back to the one below.
    engine::GameObject* box = TriggerPanel("Screen - Message Box");
    engine::Button* ok = MakeButton("Button OK", box);
    UIUtils::ShowPanel(box, ok->gameObject());
    Frame();
    EXPECT_EQ(Focused(), ok->gameObject());
    UIUtils::HidePanel(box);
    Frames(4);  // the hide animation switches the box off
    // Frames left the focus alone while the box went off; this call lets the panel below take it
    // back.
    Frame();
    ASSERT_FALSE(box->activeSelf());
    EXPECT_EQ(Focused(), second->gameObject());

    // The focused control is gone: the panel hands the focus on again.
    engine::Engine::Get().Destroy(second->gameObject());
    Frame();
    Frame();
    // The shop's remaining button is not interactable and the box with its OK is off, so there is
    // no candidate.
    EXPECT_EQ(Focused(), nullptr) << "nothing usable is left";
}

TEST_F(PanelTest, PlayAudioOutsideTheClipsIsLoggedAndPlaysNothing) {
    auto* receiver = engine::GameObject::Create("Countdown")->AddComponent<rampion::AnimationEventReceiver>();
    // Two slots, both empty: indices 0 and 1 are in range even though there is nothing to play.
    receiver->clips = {nullptr, nullptr};

    receiver->PlayAudio(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // The index just past the end, a negative one and one far outside. Clearing the log each time
    // ties the error to the index being tried.
    for (int index : {2, -1, 1000}) {
        log.Clear();
        receiver->PlayAudio(index);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlayAudio: no clip " + std::to_string(index)));
    }
}

struct Heard {
    int profileHidden = 0;
    int menuShown = 0;
    void OnProfileHidden(const rampion::PlayerProfileHideFinishedEvent&) { ++profileHidden; }
    void OnMenuShown(const rampion::MainMenueShowAnimationEvent&) { ++menuShown; }
};

TEST_F(PanelTest, AnimationEndsTellTheScreensAndAProfileRemovesItself) {
    Heard heard;
    rampion::NotificationCenter::Subscribe<&Heard::OnProfileHidden>(&heard);
    rampion::NotificationCenter::Subscribe<&Heard::OnMenuShown>(&heard);
    engine::GameObject* profile = Object("Player Profile");
    auto* receiver = profile->AddComponent<rampion::AnimationEventReceiver>();
    // Watches the profile without keeping it alive; the raw pointer must not be used once the
    // object has removed itself.
    const engine::WeakRef alive(profile);

    receiver->SetSelectedOnAnimationFinished();
    EXPECT_EQ(heard.menuShown, 1);
    receiver->PlayerProfileHideFinished();
    EXPECT_EQ(heard.profileHidden, 1);
    // The message arrives within the call, while the removal is checked after a frame.
    Frames(1);
    EXPECT_FALSE(alive);
    // The listener is a local, so it has to be unsubscribed before it goes out of scope.
    rampion::NotificationCenter::Unsubscribe<&Heard::OnProfileHidden>(&heard);
    rampion::NotificationCenter::Unsubscribe<&Heard::OnMenuShown>(&heard);
}

TEST_F(PanelTest, AnimationHelpersResetTriggersAndFillThePowerRing) {
    engine::GameObject* panel = TriggerPanel("Panel");
    auto* resetter = panel->AddComponent<rampion::AnimationTriggerResetter>();
    resetter->animator = panel->GetComponent<engine::Animator>();
    resetter->animator->SetTrigger("Hide");
    // No frame runs between setting and resetting, so the trigger can only have been cleared by
    // the resetter, not used up by a transition.
    resetter->ResetTrigger("Hide");
    EXPECT_FALSE(resetter->animator->IsTriggerSet("Hide"));

    auto* power = Object("Special Power Button")->AddComponent<rampion::UISpecialPowerButtonController>();
    power->outterRingFilled = Object("Ring", power->gameObject())->AddComponent<engine::UiImage>();
    power->powerText = Label("Power Text", power->gameObject());
    // The ring fills by hundredths: 40 gives a fill of 0.4, while the label shows the whole
    // number.
    power->AddPower(40);
    EXPECT_FLOAT_EQ(power->outterRingFilled->fillAmount, 0.4f);
    EXPECT_EQ(power->powerText->text, "40");
}

}  // namespace
}  // namespace ui_test
