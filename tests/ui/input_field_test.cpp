// Typing into a field: the editing itself, and the keyboard kept from the game meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputService.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenKeyboard.h"
#include "support/SdlInputHarness.h"
#include "ui/UiFixture.h"

namespace {

using testing_support::UiTest;

// Sends synthetic key, text and pad events through the input service into an input field, then
// checks its text, caret, selection, callbacks and drawn caret. SetUp leaves the field selected
// and editing, so a test can type at once. Send and Tap report whether the interface kept an
// event, which is how these tests tell typing from input meant for the game. The last test uses
// the SDL source instead and builds its own scene, so that it can read the game's axes and buttons
// while a field is being edited.
class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::UiImage* back = Image(canvas_, "Name", {100, 100}, {300, 40});
        engine::GameObject* label = engine::GameObject::Create("Text", back->gameObject());
        field_ = back->gameObject()->AddComponent<engine::InputField>();
        field_->textComponent = label->AddComponent<engine::UiText>();
        Frame();
        // Selecting the field starts editing straight away here because the last input did not
        // come from a pad; the pad test below shows the other case.
        events().SetSelected(field_->gameObject());
    }
    engine::InputField* field_ = nullptr;
};

TEST_F(InputFieldTest, EditingKeysChangeTextCaretAndSelection) {
    struct Step {
        const char* what;
        SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN: type `text` instead
        Uint16 mod;
        const char* text;
        const char* expected;
        // Counted in characters: after "aЖé", five bytes long, the caret is at 3.
        int caret;
        // The end of the selection that stays put while shift moves the caret; equal to the caret
        // when nothing is selected. Caret 0 and anchor 3 in "abcé" select "abc", so typing X
        // leaves "Xé".
        int anchor;
    };
    // "Ж" and "é" are two bytes each and one character each.
    const Step steps[] = {
        {"type", SDL_SCANCODE_UNKNOWN, 0, "aЖé", "aЖé", 3, 3},
        {"left", SDL_SCANCODE_LEFT, 0, "", "aЖé", 2, 2},
        {"backspace removes Ж whole", SDL_SCANCODE_BACKSPACE, 0, "", "aé", 1, 1},
        {"type at the caret", SDL_SCANCODE_UNKNOWN, 0, "bc", "abcé", 3, 3},
        {"shift+left selects", SDL_SCANCODE_LEFT, KMOD_LSHIFT, "", "abcé", 2, 3},
        {"shift+home selects to the start", SDL_SCANCODE_HOME, KMOD_LSHIFT, "", "abcé", 0, 3},
        {"typing replaces the selection", SDL_SCANCODE_UNKNOWN, 0, "X", "Xé", 1, 1},
        {"delete removes é whole", SDL_SCANCODE_DELETE, 0, "", "X", 1, 1},
        {"delete at the end", SDL_SCANCODE_DELETE, 0, "", "X", 1, 1},
        {"home", SDL_SCANCODE_HOME, 0, "", "X", 0, 0},
        {"backspace at the start", SDL_SCANCODE_BACKSPACE, 0, "", "X", 0, 0},
        {"end", SDL_SCANCODE_END, 0, "", "X", 1, 1},
        {"ctrl+a", SDL_SCANCODE_A, KMOD_LCTRL, "", "X", 1, 0},
        {"backspace clears the selection", SDL_SCANCODE_BACKSPACE, 0, "", "", 0, 0},
        {"line breaks and tabs are not typed", SDL_SCANCODE_UNKNOWN, 0, "a\tb\nc", "abc", 3, 3},
    };
    // The steps are one continuous session: a row starts from the text, caret and selection the
    // row before it left, so inserting or moving a row changes what the later ones must expect.
    for (const Step& step : steps) {
        // Keys that change nothing, such as delete at the end, must be kept by the field as well,
        // or they would pass on to the game.
        if (step.key == SDL_SCANCODE_UNKNOWN)
            EXPECT_TRUE(Send(Text(step.text))) << step.what;
        else
            EXPECT_TRUE(Tap(step.key, step.mod)) << step.what;
        EXPECT_EQ(field_->text(), step.expected) << step.what;
        EXPECT_EQ(field_->caretPosition(), step.caret) << step.what;
        EXPECT_EQ(field_->selectionAnchor(), step.anchor) << step.what;
    }
}

TEST_F(InputFieldTest, TheLimitCountsCharactersNotBytes) {
    field_->characterLimit = 4;
    // Two characters but four bytes: a limit counted in bytes would already be full.
    Send(Text("éé"));
    Send(Text("ЖЖЖ"));  // only two fit
    EXPECT_EQ(field_->text(), "ééЖЖ");
    // This selects the last Ж. Replacing it leaves three characters, so "a" fits and "b" is
    // dropped.
    Tap(SDL_SCANCODE_LEFT, KMOD_LSHIFT);
    Send(Text("ab"));  // the selection makes room for one
    EXPECT_EQ(field_->text(), "ééЖa");
    // Text set from code is cut to the limit too, and the caret goes to the end of what is left.
    field_->SetText("abcdefgh");
    EXPECT_EQ(field_->text(), "abcd");
    EXPECT_EQ(field_->caretPosition(), 4);
}

TEST_F(InputFieldTest, ACharacterSplitAcrossTextEventsArrivesWhole) {
    std::vector<std::string> changes;
    field_->onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });
    const std::string zhe = "Ж";
    // The first byte alone is not a character, so the field holds it back: the text stays empty
    // and no change is announced. The second event completes it, and the listener hears once, with
    // the whole result.
    Send(Text(zhe.substr(0, 1).c_str()));
    EXPECT_EQ(field_->text(), "");
    Send(Text((zhe.substr(1) + "x").c_str()));
    EXPECT_EQ(field_->text(), "Жx");
    EXPECT_EQ(changes, (std::vector<std::string>{"Жx"}));
}

TEST_F(InputFieldTest, EnterEndsEditingAndKeepsTheFocus) {
    std::vector<std::string> ended;
    field_->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });
    ASSERT_TRUE(field_->isFocused());
    Send(Text("Rin"));
    EXPECT_TRUE(Tap(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(field_->isFocused());
    EXPECT_FALSE(events().editingText());
    EXPECT_EQ(Focused(), "Name");
    // Compared before editing starts again, so this covers Enter alone; what Escape reports is not
    // checked here.
    EXPECT_EQ(ended, (std::vector<std::string>{"Rin"}));
    // No longer editing: text goes nowhere, and Enter begins again.
    EXPECT_FALSE(Send(Text("x")));
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(field_->isFocused());
    EXPECT_TRUE(Tap(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(field_->isFocused());
    // Nothing was typed in the second round, so this shows that Escape does not clear the text,
    // not whether it would undo an edit.
    EXPECT_EQ(field_->text(), "Rin");
}

TEST_F(InputFieldTest, TheCaretIsDrawnOnlyWhileEditingAndBlinks) {
    Send(Text("ab"));
    // The caret is recognised by its shape, a quad less than 4 points wide, so a wider caret would
    // no longer be counted.
    const auto bars = [&] {
        int count = 0;
        for (const engine::OverlayItem& item : Overlay())
            if (item.kind == engine::OverlayItemKind::Quad && item.max.x - item.min.x < 4.0f) ++count;
        return count;
    };
    Frame();
    EXPECT_EQ(bars(), 1);
    Frames(36);  // 0.6 s on: in the off half of the blink
    EXPECT_EQ(bars(), 0);
    Tap(SDL_SCANCODE_RETURN);
    // The wait moves on from the off half of the blink checked above, to about 1.1 s after typing,
    // so that a missing caret is due to the end of editing.
    Frames(30);
    EXPECT_EQ(bars(), 0);
}

TEST_F(InputFieldTest, APadPlayerTypesWithTheOnScreenKeyboard) {
    // SetUp has already selected the field and begun editing, so it is deselected first and
    // selected again as a pad player would reach it.
    events().SetSelected(nullptr);
    events().SetLastInputFromGamepad(true);
    events().SetSelected(field_->gameObject());
    EXPECT_FALSE(field_->isFocused()) << "passing over it with the pad does not edit";
    EXPECT_TRUE(TapPad(SDL_CONTROLLER_BUTTON_A));
    ASSERT_TRUE(field_->isFocused());
    ASSERT_NE(events().onScreenKeyboard(), nullptr);
    Frame();
    EXPECT_EQ(Focused(), "Key 1");
    TapPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    TapPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The selection moves over the keyboard's keys while the field itself goes on editing, so
    // Focused() and isFocused() speak of different things here.
    EXPECT_EQ(Focused(), "Key W");
    TapPad(SDL_CONTROLLER_BUTTON_A);
    TapPad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(field_->text(), "WW");
    EXPECT_TRUE(field_->isFocused());
    // B closes the keyboard, ends editing and hands the selection back to the field, with the
    // typed text kept.
    EXPECT_TRUE(TapPad(SDL_CONTROLLER_BUTTON_B));
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(events().onScreenKeyboard(), nullptr);
    EXPECT_EQ(Focused(), "Name");
    EXPECT_EQ(field_->text(), "WW");
}

// The real device path: the SDL source behind the input service, fed synthetic events.
class FieldKeysTest : public testing_support::SdlInputTestBase {};

TEST_F(FieldKeysTest, TypingIntoAFieldNeverReachesTheGamesInputs) {
    engine::InputService& input = engine::InputService::Of(*engine_);
    engine::EventSystem& events = engine::EventSystem::Of(*engine_);
    engine_->CreateScene("Form");
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiCanvas>();
    engine::GameObject* box = engine::GameObject::Create("Name", canvas);
    box->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {100, 100}, {300, 40});
    auto* field = box->AddComponent<engine::InputField>();
    engine_->Frame();
    events.SetSelected(box);
    // Were the field not editing, the keys below would go to the game and the checks would say
    // nothing about typing.
    ASSERT_TRUE(events.editingText());

    // Looks at the held state as well as the press of this frame, because a key that leaks through
    // could show in either.
    const auto noGameInput = [&](const std::string& when) {
        EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f) << when;
        EXPECT_EQ(input.GetAxis("Vertical"), 0.0f) << when;
        for (const char* button : {"Jump", "Slide", "Cancel", "Submit"})
            EXPECT_FALSE(input.GetButton(button) || input.GetButtonDown(button)) << button << " " << when;
    };
    const SDL_Scancode keys[] = {SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D};
    const char* letters[] = {"w", "a", "s", "d"};
    // A letter arrives as a key press followed by a text event. The check runs while the key is
    // still down, and the release comes before the next letter, so a failure names the key that
    // caused it.
    for (int i = 0; i < 4; ++i) {
        input.HandleSdlEvent(Key(keys[i], true));
        input.HandleSdlEvent([&] {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            SDL_strlcpy(text.text.text, letters[i], sizeof(text.text.text));
            return text;
        }());
        engine_->Frame();
        noGameInput(std::string("holding ") + letters[i]);
        input.HandleSdlEvent(Key(keys[i], false));
        engine_->Frame();
    }
    // Space is sent without a text event, so it adds nothing. Backspace has to come before Left:
    // the caret is then still at the end and the d goes, whereas after Left it would be the s.
    for (const SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_UP, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_LEFT}) {
        input.HandleSdlEvent(Key(key, true));
        engine_->Frame();
        noGameInput(SDL_GetScancodeName(key));
        input.HandleSdlEvent(Key(key, false));
        engine_->Frame();
    }
    EXPECT_EQ(field->text(), "was");  // the backspace took the d

    // Escape ends editing and is the field's too; the next one is the game's again.
    input.HandleSdlEvent(Key(SDL_SCANCODE_ESCAPE, true));
    engine_->Frame();
    // Editing is already over when this frame reads the input, yet the press that ended it must
    // not count as "Cancel".
    noGameInput("escape");
    EXPECT_FALSE(events.editingText());
    input.HandleSdlEvent(Key(SDL_SCANCODE_ESCAPE, false));
    // The frame with the key up makes the next Escape a new press, which GetButtonDown needs.
    engine_->Frame();
    input.HandleSdlEvent(Key(SDL_SCANCODE_ESCAPE, true));
    engine_->Frame();
    EXPECT_TRUE(input.GetButtonDown("Cancel"));
}

}  // namespace
