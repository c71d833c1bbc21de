// The main menu: the column of actions on the left (the hero stands on the right), the player's
// nickname and diamonds at the top right. The nickname is itself the way to the login screen.
#include "content/ui/FocusRing.h"
#include "content/ui/RacePanels.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace content::ui::menu {
namespace {

constexpr glm::vec2 kColumnSize{380.0f, 600.0f};
constexpr float kColumnButtonWidth = 316.0f;
constexpr float kPlayHeight = 84.0f;
constexpr float kRowStep = 68.0f;
const glm::vec4 kVeil{1.0f, 1.0f, 1.0f, 0.16f};

engine::Button* ColumnButton(engine::GameObject& column, const char* name, float top, const char* key,
                             const char* label) {
    engine::Button* button = PillButton(name, &column, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, top}, kColumnButtonWidth,
                                        key, label, ButtonStyle::Secondary);
    AddFocusRing(*button, kButtonHeight * 0.5f);
    return button;
}

void BuildColumn(engine::GameObject& panel) {
    engine::GameObject* column = Element("Menu Column", &panel, {0.0f, 0.5f}, {0.0f, 0.5f}, {40.0f, 0.0f}, kColumnSize);
    AddImage(column, palette::kCard, kCornerRadius + 4.0f);
    AddText(Element("Game Title", column, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 24.0f}, {kColumnSize.x - 32.0f, 64.0f}),
            "Rampion Run", {.size = 44.0f, .bold = true, .color = palette::kGold, .outline = 2.0f});

    // Play is the big one: the way into a race is never in doubt.
    engine::Button* play = PillButton("Start Button", column, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 108.0f},
                                      kColumnButtonWidth, "Button Play", "Play", ButtonStyle::Main);
    play->GetComponent<engine::UiRect>()->size.y = kPlayHeight;
    play->GetComponent<engine::UiImage>()->cornerRadius = kPlayHeight * 0.5f;
    play->GetComponent<engine::UiText>()->fontSize = 36.0f;
    AddFocusRing(*play, kPlayHeight * 0.5f);

    const float first = 108.0f + kPlayHeight + 24.0f;
    ColumnButton(*column, "Character Button", first, "Button Characters", "Characters");
    ColumnButton(*column, "Shop Button", first + kRowStep, "Button Shop", "Shop");
    ColumnButton(*column, "Settings Button", first + 2.0f * kRowStep, "Button Settings", "Settings");
    ColumnButton(*column, "Quit Button", first + 3.0f * kRowStep, "Button Quit", "Quit");
    RoundButton("Info Button", *column, {0.0f, 1.0f}, {0.0f, 1.0f}, {32.0f, -24.0f}, "i");
}

void BuildPlayerCorner(engine::GameObject& panel) {
    // The nickname, with a pencil: a tap on it changes it.
    engine::GameObject* login =
        Element("Login Button", &panel, {1.0f, 0.0f}, {1.0f, 0.0f}, {-32.0f, 24.0f}, {300.0f, kButtonHeight});
    engine::UiImage* face = AddImage(login, kVeil, kButtonHeight * 0.5f);
    AddText(Element("Player Name Text", login, {0.0f, 0.5f}, {0.0f, 0.5f}, {24.0f, 0.0f}, {220.0f, kButtonHeight}),
            "Player", {.size = 24.0f, .bold = true, .alignment = engine::TextAnchor::MiddleLeft, .outline = 1.5f});
    AddText(Element("Edit Mark", login, {1.0f, 0.5f}, {1.0f, 0.5f}, {-20.0f, 0.0f}, {32.0f, kButtonHeight}), "✎",
            {.size = 26.0f, .color = palette::kGold});
    auto* button = login->AddComponent<engine::Button>();
    button->targetGraphic = face;
    AddFocusRing(*button, kButtonHeight * 0.5f);

    engine::GameObject* purse =
        Element("Diamonds", &panel, {1.0f, 0.0f}, {1.0f, 0.0f}, {-32.0f, 24.0f + kButtonHeight + 12.0f}, {200.0f, 48.0f});
    AddImage(purse, palette::kCard, 24.0f);
    DiamondCount(*purse, "Current Diamonds Text", {0.0f, 0.5f}, {0.0f, 0.5f}, {56.0f, 0.0f}, 128.0f, 26.0f);
}

}  // namespace

void BuildMainMenu(engine::GameObject& canvas) {
    engine::GameObject* panel = Screen("Main Menu Panel", canvas);
    BuildColumn(*panel);
    BuildPlayerCorner(*panel);
    // The one screen on when the menu opens (the screen controller switches it off while the
    // intro plays).
}

}  // namespace content::ui::menu
