// The first race's hints, one screen each: what to press for the lanes, the slide, the jump and
// the punch, on the keyboard (key caps), the gamepad and the touch screen. They stand at the right
// edge, beside the lanes, so the runner stays in sight while the player reads.
#include <string>
#include <vector>

#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"

namespace content::ui {
namespace {

using engine::TextAnchor;

struct Cap {
    std::string legend;
    std::string key = {};  // a word on the cap comes from the text table
};

struct Hint {
    const char* screen;
    const char* key;
    const char* title;
    // Groups of caps that do the same, side by side ("A D" and "← →").
    std::vector<std::vector<Cap>> caps;
    // The gamepad's button (a letter in its usual colour); empty: the stick.
    std::string padButton;
    glm::vec4 padColor{1.0f};
    const char* padText;
    const char* touchText;
};

const std::vector<Hint>& Hints() {
    static const std::vector<Hint> hints = {
        {"Screen - Tutorial Movement", "Tutorial Movement", "Switch lanes", {{{"A"}, {"D"}}, {{"←"}, {"→"}}}, "", {},
         "Stick or d-pad left and right", "Joystick, bottom left"},
        {"Screen - Tutorial Slide", "Tutorial Slide", "Slide under", {{{"S"}}, {{"↓"}}, {{"Ctrl", "Key Ctrl"}}}, "B",
         {0.86f, 0.24f, 0.2f, 1.0f}, "Button B", "Slide button, bottom right"},
        {"Screen - Tutorial Jump", "Tutorial Jump", "Jump over", {{{"W"}}, {{"↑"}}, {{"Space", "Key Space"}}}, "A",
         {0.3f, 0.72f, 0.3f, 1.0f}, "Button A", "Jump button, bottom right"},
        {"Screen - Tutorial Punch", "Tutorial Punch", "Punch the runner beside you",
         {{{"E"}, {"F"}}, {{"Shift", "Key Shift"}}}, "X", {0.25f, 0.5f, 0.92f, 1.0f}, "Button X", "Tap the track"},
    };
    return hints;
}

constexpr float kCardWidth = 390.0f;
constexpr float kInset = 20.0f;
constexpr float kCap = 44.0f;
constexpr float kWordCap = 100.0f;

void AddCaps(engine::GameObject* card, const Hint& hint) {
    float x = kInset;
    for (std::size_t group = 0; group < hint.caps.size(); ++group) {
        if (group > 0) x += 14.0f;
        for (const Cap& cap : hint.caps[group]) {
            const float width = cap.key.empty() ? kCap : kWordCap;
            KeyCap(card, cap.legend, {x, 62.0f}, width, cap.key);
            x += width + 6.0f;
        }
    }
}

// A round icon at the start of a row, with a letter or a smaller disc in it.
engine::GameObject* RowIcon(engine::GameObject* row, const std::string& name, glm::vec4 color) {
    engine::GameObject* icon = Element(name, row, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {36.0f, 36.0f});
    AddImage(icon, color, 18.0f);
    return icon;
}

// A row of the card: its icon goes at its start.
engine::GameObject* AddRow(engine::GameObject* card, const char* name, float y, const std::string& key,
                           const char* text) {
    engine::GameObject* row =
        Element(name, card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kInset, y}, {kCardWidth - 2.0f * kInset, 40.0f});
    engine::UiText* label =
        AddText(Element("Text", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {48.0f, 0.0f}, {kCardWidth - 2.0f * kInset - 48.0f, 40.0f}),
                text, {.size = 19.0f, .alignment = TextAnchor::MiddleLeft, .color = palette::kSoftWhite});
    Localized(label, key);
    return row;
}

void AddPadRow(engine::GameObject* card, const Hint& hint) {
    engine::GameObject* row = AddRow(card, "Gamepad", 122.0f, std::string(hint.key) + " Gamepad", hint.padText);
    if (hint.padButton.empty()) {
        // The stick: a cap in its ring.
        engine::GameObject* ring = RowIcon(row, "Stick", glm::vec4(0.35f, 0.38f, 0.45f, 1.0f));
        AddImage(Element("Cap", ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {20.0f, 20.0f}), palette::kSoftWhite, 10.0f);
    } else {
        engine::GameObject* button = RowIcon(row, "Button", hint.padColor);
        AddText(button, hint.padButton, {.size = 20.0f, .bold = true});
    }
}

void AddTouchRow(engine::GameObject* card, const Hint& hint) {
    engine::GameObject* row = AddRow(card, "Touch", 168.0f, std::string(hint.key) + " Touch", hint.touchText);
    // A fingertip's ring.
    engine::GameObject* tap = RowIcon(row, "Tap", palette::kSoftWhite);
    AddImage(Element("Tip", tap, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {26.0f, 26.0f}), palette::kCard, 13.0f);
    AddImage(Element("Dot", tap, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {12.0f, 12.0f}), palette::kSoftWhite, 6.0f);
}

void BuildHint(engine::GameObject& canvas, const Hint& hint) {
    engine::GameObject* screen = Screen(hint.screen, canvas);
    engine::GameObject* card =
        Element("Hint", screen, {1.0f, 0.5f}, {1.0f, 0.5f}, {-28.0f, -10.0f}, {kCardWidth, 222.0f});
    AddImage(card, palette::kCard, kCornerRadius);
    engine::GameObject* title =
        Element("Title", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kInset, 12.0f}, {kCardWidth - 2.0f * kInset, 40.0f});
    Localized(AddText(title, hint.title, {.size = 27.0f, .bold = true, .alignment = TextAnchor::MiddleLeft}), hint.key);
    AddCaps(card, hint);
    AddPadRow(card, hint);
    AddTouchRow(card, hint);
    // Shown by the tutorial's routine in the first race only.
    screen->SetActive(false);
}

}  // namespace

void BuildTutorialHints(engine::GameObject& canvas) {
    for (const Hint& hint : Hints()) BuildHint(canvas, hint);
}

}  // namespace content::ui
