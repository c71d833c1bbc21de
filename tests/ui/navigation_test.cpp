// Focus moving by keys, the d-pad and the stick, and submitting the focused control.
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/UiFixture.h"

namespace {

using testing_support::UiTest;

// Sends keys, pad buttons and stick positions to the event system and reads back the name of the
// focused control. SetUp lays out four buttons in two rows; a test puts the focus on one with
// SetSelected, sends input and checks Focused, a click count or a value. The result of Tap and
// TapPad tells whether the UI took the input, which it does only while a usable control has the
// focus.
class NavigationTest : public UiTest {
protected:
    void SetUp() override {
        // Runs first because the buttons below are made on canvas_, which comes from the base
        // fixture.
        UiTest::SetUp();
        // A B
        // C D
        a_ = MakeButton(canvas_, "A", {100, 100});
        b_ = MakeButton(canvas_, "B", {300, 100});
        c_ = MakeButton(canvas_, "C", {100, 200});
        d_ = MakeButton(canvas_, "D", {300, 200});
        Frame();
    }
    engine::Button *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr;
};

TEST_F(NavigationTest, ArrowsMoveToTheNeighbourThatWay) {
    struct Case {
        const char* from;
        SDL_Scancode key;
        const char* to;
    };
    // Where both names are the same there is nothing that way: the focus stays instead of wrapping
    // round, and the key still counts as taken.
    const Case cases[] = {
        {"A", SDL_SCANCODE_RIGHT, "B"}, {"A", SDL_SCANCODE_DOWN, "C"}, {"A", SDL_SCANCODE_LEFT, "A"},
        {"A", SDL_SCANCODE_UP, "A"},    {"D", SDL_SCANCODE_UP, "B"},   {"D", SDL_SCANCODE_LEFT, "C"},
        {"B", SDL_SCANCODE_DOWN, "D"},  {"C", SDL_SCANCODE_RIGHT, "D"}, {"C", SDL_SCANCODE_UP, "A"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so no case depends on where the one before it ended.
        events().SetSelected(canvas_->FindChildByPath(c.from));
        EXPECT_TRUE(Tap(c.key)) << c.from << " " << SDL_GetScancodeName(c.key);
        EXPECT_EQ(Focused(), c.to) << c.from << " " << SDL_GetScancodeName(c.key);
    }
}

// From A's corner, E lies 120 right and 60 down, about 134 points away, and B 200 straight right.
// Plain distance would pick E.
TEST_F(NavigationTest, TheStraightNeighbourBeatsANearerOneOffToTheSide) {
    // E sits just right of A but well below its row; B, further, is straight ahead.
    MakeButton(canvas_, "E", {220, 160}, {40, 40});
    Frame();
    events().SetSelected(a_->gameObject());
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "B");
}

TEST_F(NavigationTest, ANamedNeighbourWins) {
    // D lies diagonally below A, and the layout alone would give B, so only the named neighbour
    // can lead to D.
    a_->navigateRight = d_;
    events().SetSelected(a_->gameObject());
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "D");
}

// Covers both ways of being unusable, not interactable and inactive. Neither row has another
// control further right, so the focus stays where it is.
TEST_F(NavigationTest, ControlsThatCannotBeUsedAreSkipped) {
    b_->interactable = false;
    d_->gameObject()->SetActive(false);
    events().SetSelected(a_->gameObject());
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "A");
    events().SetSelected(c_->gameObject());
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "C");
}

TEST_F(NavigationTest, TheTopCanvasHoldsTheFocus) {
    engine::GameObject* dialog = Canvas("Dialog", 10);
    engine::Button* ok = MakeButton(dialog, "Ok", {100, 400});
    MakeButton(dialog, "Cancel", {300, 400});
    Frame();
    events().SetSelected(ok->gameObject());
    Tap(SDL_SCANCODE_UP);  // the menu's C is up there, but under the dialog
    EXPECT_EQ(Focused(), "Ok");
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(Focused(), "Cancel");
}

// False from Tap or TapPad means the UI left the input alone.
TEST_F(NavigationTest, WithoutFocusTheKeysStayTheGames) {
    EXPECT_FALSE(Tap(SDL_SCANCODE_RIGHT));
    EXPECT_FALSE(Tap(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(TapPad(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(Focused(), "");
    // A focused control that is switched off counts as no focus.
    events().SetSelected(a_->gameObject());
    a_->gameObject()->SetActive(false);
    EXPECT_FALSE(Tap(SDL_SCANCODE_DOWN));
}

TEST_F(NavigationTest, EnterSpaceAndPadASubmit) {
    int clicks = 0;
    a_->onClick.AddListener([&] { ++clicks; });
    events().SetSelected(a_->gameObject());
    EXPECT_TRUE(Tap(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(Tap(SDL_SCANCODE_KP_ENTER));
    EXPECT_TRUE(Tap(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(TapPad(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(clicks, 4);
    // Held keys repeat nothing.
    SDL_Event repeat = Key(SDL_SCANCODE_RETURN, true);
    // SDL sets `repeat` on the key-down events it sends while a key is held, so this stands for a
    // held Enter.
    repeat.key.repeat = 1;
    Send(repeat);
    EXPECT_EQ(clicks, 4);
    // The control keeps the focus but no longer clicks.
    a_->interactable = false;
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(clicks, 4);
}

// The first move comes at once. The next is due after 0.4 s, 24 frames: after 23 the focus is
// still on F, after 25 it is on G. The one after that is due at 0.52 s, a little past 31 frames,
// and 32 frames show H.
TEST_F(NavigationTest, PadDpadAndStickMoveAndAHeldDirectionRepeats) {
    // A row of six: A B E F G H along y = 100.
    engine::Button* e = MakeButton(canvas_, "E", {500, 100});
    MakeButton(canvas_, "F", {700, 100});
    MakeButton(canvas_, "G", {900, 100});
    MakeButton(canvas_, "H", {1100, 100});
    Frame();
    events().SetSelected(a_->gameObject());
    EXPECT_TRUE(TapPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    EXPECT_EQ(Focused(), "B");

    // Starts from E so that three controls are left to the right for the three moves.
    events().SetSelected(e->gameObject());
    Send(Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000));
    EXPECT_EQ(Focused(), "F");
    // 0.4 s before the first repeat, then one each 0.12 s (frames of 1/60 s).
    Frames(23);
    EXPECT_EQ(Focused(), "F");
    Frames(2);
    EXPECT_EQ(Focused(), "G");
    Frames(7);
    EXPECT_EQ(Focused(), "H");
    Send(Stick(SDL_CONTROLLER_AXIS_LEFTX, 0));
    events().SetSelected(a_->gameObject());
    // Half a second, longer than the wait before a first repeat, so a direction still held would
    // have moved the focus by now.
    Frames(30);
    EXPECT_EQ(Focused(), "A");
}

// Right changes the value by 0.1 and leaves the focus alone. Up has no meaning for the slider, so
// it moves on to C, straight above the bar's left end.
TEST_F(NavigationTest, ASliderUsesLeftAndRightAndPassesUpAndDown) {
    engine::UiImage* bar = Image(canvas_, "Volume", {100, 300}, {300, 20});
    auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
    slider->SetValue(0.5f);
    Frame();
    events().SetSelected(slider->gameObject());
    Tap(SDL_SCANCODE_RIGHT);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(Focused(), "Volume");
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(Focused(), "C");
}

TEST_F(NavigationTest, AToggleFlipsOnSubmit) {
    engine::UiImage* box = Image(canvas_, "Sound", {100, 300}, {40, 40});
    auto* toggle = box->gameObject()->AddComponent<engine::Toggle>();
    engine::GameObject* check = engine::GameObject::Create("Check", box->gameObject());
    toggle->checkmark = check;
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Frame();
    events().SetSelected(box->gameObject());
    Tap(SDL_SCANCODE_RETURN);
    // The point lies inside the box, 100..140 x 300..340, so this is the second flip: Enter
    // switched the toggle on and the click switches it off, with the checkmark following.
    Click({110, 310});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->activeSelf());
}

TEST_F(NavigationTest, FocusListenersHearEveryChange) {
    std::vector<std::string> heard;
    // Clearing the focus calls the listeners with null, so a listener has to check before it uses
    // the object.
    events().onSelected.push_back([&](engine::GameObject* o) { heard.push_back(o ? o->name() : "-"); });
    events().SetSelected(a_->gameObject());
    Tap(SDL_SCANCODE_DOWN);
    events().SetSelected(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "C", "-"}));
}

}  // namespace
