// The first race's hints, one screen each: what to press for the lanes, the slide, the jump and
// the punch, on the keyboard (key caps), the gamepad and the touch screen. They stand at the right
// edge, beside the lanes, so the runner stays in sight while the player reads.
//
// The card cannot grow wider without reaching over the lanes, so a title or a row too long for
// one line (German runs long) wraps, and the card grows taller to hold it: HintCardLayout stacks
// the title, the caps and the rows after what the text table put in them.
#include <algorithm>
#include <string>
#include <vector>

#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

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
constexpr float kCapHeight = 44.0f;
// The card's bands from the top: the title (one line of it at least), the caps, the gamepad's
// row and the touch row (one line's height at least), and the gaps between them.
constexpr float kTitleTop = 12.0f;
constexpr float kTitleHeight = 40.0f;
constexpr float kRowHeight = 40.0f;
constexpr float kIconSpace = 48.0f;
constexpr float kAfterTitle = 10.0f;
constexpr float kAfterCaps = 16.0f;
constexpr float kBetweenRows = 6.0f;
constexpr float kBelowRows = 14.0f;
// A wrapped row keeps a little air above and below its lines.
constexpr float kRowLeading = 4.0f;

// Sizes the hint card to its words: each band as tall as its text needs, the caps below the
// title, the card as tall as the bands. Found by name below the card, so a copy arranges itself.
class HintCardLayout final : public engine::ComponentOf<HintCardLayout> {
public:
    void LateUpdate() override { Arrange(); }

    void Arrange() {
        engine::GameObject& card = *gameObject();
        float y = kTitleTop;
        if (engine::GameObject* title = card.FindChildByPath("Title")) {
            const float height = std::max(kTitleHeight, TextHeight(*title, kCardWidth - 2.0f * kInset));
            SetTopAndHeight(*title, y, height);
            y += height + kAfterTitle;
        }
        for (const auto& child : card.children())
            if (child->name().rfind("Key ", 0) == 0)
                if (auto* rect = child->GetComponent<engine::UiRect>()) rect->position.y = y;
        y += kCapHeight + kAfterCaps;
        bool firstRow = true;
        for (const char* name : {"Gamepad", "Touch"}) {
            engine::GameObject* row = card.FindChildByPath(name);
            if (!row) continue;
            if (!firstRow) y += kBetweenRows;
            firstRow = false;
            engine::GameObject* text = row->FindChildByPath("Text");
            float height = kRowHeight;
            if (text) {
                const float lines = TextHeight(*text, kCardWidth - 2.0f * kInset - kIconSpace);
                if (lines > kRowHeight - kRowLeading) height = lines + 2.0f * kRowLeading;
                if (auto* rect = text->GetComponent<engine::UiRect>()) rect->size.y = height;
            }
            SetTopAndHeight(*row, y, height);
            y += height;
        }
        if (auto* rect = card.GetComponent<engine::UiRect>()) rect->size.y = y + kBelowRows;
    }

private:
    static float TextHeight(const engine::GameObject& object, float width) {
        const auto* text = object.GetComponent<engine::UiText>();
        return text ? text->PreferredSize(width).y : 0.0f;
    }
    static void SetTopAndHeight(engine::GameObject& object, float top, float height) {
        if (auto* rect = object.GetComponent<engine::UiRect>()) {
            rect->position.y = top;
            rect->size.y = height;
        }
    }
};

void AddCaps(engine::GameObject* card, const Hint& hint) {
    float x = kInset;
    for (std::size_t group = 0; group < hint.caps.size(); ++group) {
        if (group > 0) x += 14.0f;
        for (const Cap& cap : hint.caps[group]) {
            const float width = cap.key.empty() ? kCap : kWordCap;
            KeyCap(card, cap.legend, {x, kTitleTop + kTitleHeight + kAfterTitle}, width, cap.key);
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
        Element(name, card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kInset, y}, {kCardWidth - 2.0f * kInset, kRowHeight});
    engine::UiText* label = AddText(
        Element("Text", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {kIconSpace, 0.0f}, {kCardWidth - 2.0f * kInset - kIconSpace, kRowHeight}),
        text, {.size = 19.0f, .alignment = TextAnchor::MiddleLeft, .color = palette::kSoftWhite, .wrap = true});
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
        Element("Title", card, {0.0f, 0.0f}, {0.0f, 0.0f}, {kInset, kTitleTop}, {kCardWidth - 2.0f * kInset, kTitleHeight});
    Localized(AddText(title, hint.title, {.size = 27.0f, .bold = true, .alignment = TextAnchor::MiddleLeft, .wrap = true}),
              hint.key);
    AddCaps(card, hint);
    AddPadRow(card, hint);
    AddTouchRow(card, hint);
    card->AddComponent<HintCardLayout>()->Arrange();
    // Shown by the tutorial's routine in the first race only.
    screen->SetActive(false);
}

}  // namespace

void BuildTutorialHints(engine::GameObject& canvas) {
    for (const Hint& hint : Hints()) BuildHint(canvas, hint);
}

}  // namespace content::ui
