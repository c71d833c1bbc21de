// The settings (sound, music and voice on or off, the language) and, behind them, the credits
// with the maker's pages.
#include "content/ui/FocusRing.h"
#include "content/ui/RacePanels.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace content::ui::menu {
namespace {

constexpr float kRowWidth = 480.0f;
// The rows are set 8 points apart, so each starts 64 below the one before; the settings card
// derives the places of its language and link buttons from this height too.
constexpr float kRowHeight = 56.0f;
constexpr glm::vec2 kSwitchSize{88.0f, 44.0f};

// A row with its words on the left and a switch on the right; the knob, with the track in
// orange behind it, is the toggle's checkmark: it shows while the toggle is on.
void ToggleRow(engine::GameObject& card, const char* name, float top, const char* key, const char* label) {
    // The label may take 480 - 120 = 360 points; with the switch 88 wide at the right edge, 32
    // stay free between them.
    engine::GameObject* row = Element(name, &card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, top}, {kRowWidth, kRowHeight});
    Localized(AddText(Element("Label", row, {0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {kRowWidth - 120.0f, kRowHeight}),
                      label, {.size = 26.0f, .alignment = engine::TextAnchor::MiddleLeft}),
              key);
    engine::GameObject* track = Element("Switch", row, {1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, kSwitchSize);
    engine::UiImage* off = AddImage(track, glm::vec4(1.0f, 1.0f, 1.0f, 0.2f), kSwitchSize.y * 0.5f);
    // The knob is 44 - 8 = 36 points across, 4 from the edge of the track. It is not switched off
    // when the toggle is on: the "On" element fills the same track and, built later, is drawn over
    // it.
    AddImage(Element("Off Knob", track, {0.0f, 0.5f}, {0.0f, 0.5f}, {4.0f, 0.0f}, glm::vec2(kSwitchSize.y - 8.0f)),
             palette::kSoftWhite, (kSwitchSize.y - 8.0f) * 0.5f);
    engine::GameObject* on = FullElement("On", track);
    AddImage(on, palette::kOrange, kSwitchSize.y * 0.5f);
    // The mirror image of the off knob: that one covers 4 to 40 of the track's 88 points, this one
    // 48 to 84.
    AddImage(Element("Knob", on, {1.0f, 0.5f}, {1.0f, 0.5f}, {-4.0f, 0.0f}, glm::vec2(kSwitchSize.y - 8.0f)),
             palette::kWhite, (kSwitchSize.y - 8.0f) * 0.5f);
    auto* toggle = row->AddComponent<engine::Toggle>();
    toggle->targetGraphic = off;
    toggle->checkmark = on;
    // Each row starts switched on; no stored setting is read here. The call comes after the
    // checkmark is assigned, so that the toggle already knows what to show.
    toggle->SetIsOn(true, false);
}

// A pill button with a focus ring that follows its round ends. The button is returned so that a
// caller can still adjust it, as the row of links does with its font size.
engine::Button* SmallButton(engine::GameObject& card, const char* name, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, float width, const char* key, const char* label, ButtonStyle style) {
    engine::Button* button = PillButton(name, &card, anchor, pivot, position, width, key, label, style);
    AddFocusRing(*button, kButtonHeight * 0.5f);
    return button;
}

// Laid out from the top down, each block placed from the one above it, so a change of row height
// moves all that follows. The OK button alone hangs from the bottom edge: taller rows push the
// links towards it, and the card's height of 620 has to grow with them.
void BuildSettings(engine::GameObject& canvas) {
    engine::GameObject* panel = Screen("Settings Panel", canvas);
    engine::GameObject* card = DialogCard(*panel, {640.0f, 620.0f});
    CardTitle(*card, "Settings Title", "Settings");
    ToggleRow(*card, "Sound Toggle", 84.0f, "Settings Sound", "Sound");
    ToggleRow(*card, "Music Toggle", 84.0f + kRowHeight + 8.0f, "Settings Music", "Music");
    ToggleRow(*card, "Voice Toggle", 84.0f + 2.0f * (kRowHeight + 8.0f), "Settings Voice", "Voices");

    // Below three rows and a little extra room: 84 + 3 * 64 + 8 = 284, which puts the language
    // buttons at 324.
    const float languageTop = 84.0f + 3.0f * (kRowHeight + 8.0f) + 8.0f;
    Localized(AddText(Element("Language Label", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, languageTop}, {kRowWidth, 36.0f}),
                      "Language", {.size = 22.0f, .alignment = engine::TextAnchor::MiddleLeft, .color = palette::kSoftWhite}),
              "Settings Language");
    // Each language in its own words, so that a player who cannot read the other finds theirs.
    const float buttonsTop = languageTop + 40.0f;
    // The two languages meet around the middle with 16 points between them: 232 + 16 + 232 = 480,
    // as wide as the rows above.
    engine::Button* german = PillButton("Button German", card, {0.5f, 0.0f}, {1.0f, 0.0f}, {-8.0f, buttonsTop}, 232.0f,
                                        "", "Deutsch", ButtonStyle::Secondary);
    AddFocusRing(*german, kButtonHeight * 0.5f);
    engine::Button* english = PillButton("Button English", card, {0.5f, 0.0f}, {0.0f, 0.0f}, {8.0f, buttonsTop}, 232.0f,
                                         "", "English", ButtonStyle::Secondary);
    AddFocusRing(*english, kButtonHeight * 0.5f);

    const float linksTop = buttonsTop + kButtonHeight + 24.0f;
    // Three to a row: their words a size smaller, so that the German ones fit too.
    const struct {
        // The element's name and its text key are two different strings with the words swapped
        // ("Credits Button", "Button Credits"); mixing them up breaks either the lookup or the
        // translation.
        const char* name;
        const char* key;
        const char* label;
    } links[] = {{"Credits Button", "Button Credits", "Credits"},
                 {"Policy Button", "Button Policy", "Privacy"},
                 {"Manual Button", "Button Manual", "Manual"}};
    // The middles lie at -190, 0 and 190, and widths of 178 leave 12 points between neighbours.
    // The font size is set on the UiText that GetComponent finds from the button, so this relies
    // on PillButton keeping its label there.
    for (int i = 0; i < 3; ++i)
        SmallButton(*card, links[i].name, {0.5f, 0.0f}, {0.5f, 0.0f}, {static_cast<float>(i - 1) * 190.0f, linksTop}, 178.0f,
                    links[i].key, links[i].label, ButtonStyle::Secondary)
            ->GetComponent<engine::UiText>()
            ->fontSize = 20.0f;
    // The credits have an "OK Button" as well, so a search by this name has to start from the
    // panel that is meant.
    SmallButton(*card, "OK Button", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -26.0f}, 220.0f, "Button OK", "OK",
                ButtonStyle::Main);
    panel->SetActive(false);
}

// Opened from the settings, but a screen of its own on the canvas and not a child of the settings
// panel, so each of the two is shown and hidden by itself.
void BuildCredits(engine::GameObject& canvas) {
    engine::GameObject* panel = Screen("Credits Panel", canvas);
    engine::GameObject* card = DialogCard(*panel, {640.0f, 560.0f});
    CardTitle(*card, "Credits Title", "Credits");
    // The game's name has no text key and reads the same in each language.
    AddText(Element("Game", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 84.0f}, {560.0f, 52.0f}), "Rampion Run",
            {.size = 36.0f, .bold = true, .color = palette::kGold});
    const struct {
        const char* key;
        const char* text;
    } lines[] = {{"Credits Maker", "A game by Corvandel"},
                 {"Credits Team", "Design, code, art and sound: the Rampion Run team"},
                 {"Credits Font", "Lettering: DejaVu Sans"}};
    // The lines start at 150, 194 and 238, and the last ends at 278. The heading below is fixed at
    // 310, so a fourth line, from 282 to 322, would run into it: move the heading and the page
    // buttons along with any new line.
    float top = 150.0f;
    for (const auto& line : lines) {
        // The text key serves as the element's name too, so the keys in this list have to differ
        // from each other.
        Localized(AddText(Element(line.key, card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, top}, {580.0f, 40.0f}), line.text,
                          {.size = 21.0f, .color = palette::kSoftWhite}),
                  line.key);
        top += 44.0f;
    }
    Localized(AddText(Element("Follow", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 310.0f}, {560.0f, 32.0f}),
                      "Follow us", {.size = 22.0f, .bold = true}),
              "Credits Follow");
    // Set around the middle like the language buttons: 220 + 16 + 220 points, starting 10 below
    // the heading.
    SmallButton(*card, "Button Twitter", {0.5f, 0.0f}, {1.0f, 0.0f}, {-8.0f, 352.0f}, 220.0f, "", "Twitter",
                ButtonStyle::Secondary);
    SmallButton(*card, "Button Facebook", {0.5f, 0.0f}, {0.0f, 0.0f}, {8.0f, 352.0f}, 220.0f, "", "Facebook",
                ButtonStyle::Secondary);
    SmallButton(*card, "OK Button", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -26.0f}, 220.0f, "Button OK", "OK",
                ButtonStyle::Main);
    panel->SetActive(false);
}

}  // namespace

// The credits come second so that they are drawn over the settings when both are open. Both panels
// start hidden.
void BuildSettingsPanels(engine::GameObject& canvas) {
    BuildSettings(canvas);
    BuildCredits(canvas);
}

}  // namespace content::ui::menu
