// Each runner's three outfits, on a card over the character screen, and the two dialogs of
// buying one: the confirmation with the price, and the note that the diamonds are too few.
//
// Each of them is a modal: what it covers takes no clicks while it is open.
//
// An outfit tile shows what the player has: "Available" with a tick when the outfit is theirs,
// otherwise "Unavailable" with its price; the name and the price header turn gold while the tile
// has the focus.
#include <string>
#include <vector>

#include "content/ui/FocusRing.h"
#include "content/ui/ModalCover.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "shared/match/PlayerType.h"

namespace content::ui::menu {
namespace {

// The card is sized for its tiles: three of them and two gaps take 3 * 276 + 2 * 28 = 884 of the
// 960 points, which leaves 38 on each side, and tiles from 120 to 450 leave 50 below.
constexpr glm::vec2 kCardSize{960.0f, 500.0f};
constexpr glm::vec2 kOutfitSize{276.0f, 330.0f};
constexpr float kOutfitGap = 28.0f;
const glm::vec4 kOwnedGreen{0.3f, 0.72f, 0.36f, 1.0f};

// Builds one tile; `outfit` has to be 1 to 3, since outfit - 1 indexes the three names. The plain
// and the gold texts, the tick and the price are all made here, so that focus and ownership can be
// shown by switching elements on and off.
void BuildOutfitTile(engine::GameObject& card, const std::string& character, int outfit) {
    const std::string prefix = "Outfit " + std::to_string(outfit);
    const char* const names[] = {"Classic", "Street", "Gold"};
    const std::string name = names[outfit - 1];
    // Counted from the middle tile: a step of 276 + 28 = 304 puts outfits 1, 2 and 3 at -304, 0
    // and 304.
    const float x = static_cast<float>(outfit - 2) * (kOutfitSize.x + kOutfitGap);
    engine::GameObject* tile = Element(prefix + " Panel", &card, {0.5f, 0.0f}, {0.5f, 0.0f}, {x, 120.0f}, kOutfitSize);
    engine::UiImage* face = AddImage(tile, glm::vec4(0.16f, 0.19f, 0.27f, 1.0f), kCornerRadius);
    auto* button = tile->AddComponent<engine::Button>();
    button->targetGraphic = face;
    // The prefix doubles as the outfit's name: AddPortrait compares it with "Outfit 2" and "Outfit
    // 3" to pick the colours, so another wording here would paint each tile as the first outfit.
    // The portrait ends at 160, just above the name at 166.
    AddPortrait(*tile, character, prefix, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, 150.0f);

    const glm::vec2 nameSize{kOutfitSize.x - 20.0f, 38.0f};
    Localized(AddText(Element(prefix + " Name Text", tile, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 166.0f}, nameSize), name,
                      {.size = 24.0f, .bold = true, .color = palette::kWhite}),
              prefix + " Name");
    // The gold twin lies exactly over the plain name and has the same text key, so both read
    // alike; whoever shows one has to hide the other, or the two are drawn on top of each other.
    engine::GameObject* selected = Element(prefix + " Name Text - Selected", tile, {0.5f, 0.0f}, {0.5f, 0.0f},
                                           {0.0f, 166.0f}, nameSize);
    Localized(AddText(selected, name, {.size = 25.0f, .bold = true, .color = palette::kGold, .outline = 1.5f}),
              prefix + " Name");
    selected->SetActive(false);

    // Owned: a tick. Not owned: what it costs.
    const glm::vec2 stateSize{kOutfitSize.x - 28.0f, 104.0f};
    // The tick and the price fill the same box, 212 to 316 in a tile 330 high. The tile starts as
    // not owned: this one is switched off below, the price stays on.
    engine::GameObject* owned =
        Element(prefix + " Available", tile, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -14.0f}, stateSize);
    // The box takes only the red, green and blue of the tick's colour, with a faint alpha of its
    // own.
    AddImage(owned, glm::vec4(glm::vec3(kOwnedGreen), 0.22f), kCornerRadius - 4.0f);
    Localized(AddText(FullElement("Owned Text", owned), "✓ Owned", {.size = 26.0f, .bold = true, .color = kOwnedGreen}),
              "Outfit Owned");
    owned->SetActive(false);

    engine::GameObject* price =
        Element(prefix + " Unavailable", tile, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -14.0f}, stateSize);
    AddImage(price, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f), kCornerRadius - 4.0f);
    const glm::vec2 headerSize{stateSize.x, 36.0f};
    Localized(AddText(Element(prefix + " Price Header", price, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 8.0f}, headerSize),
                      "Price", {.size = 20.0f, .color = palette::kSoftWhite}),
              "Outfit Price Header");
    engine::GameObject* header = Element(prefix + " Price Header - Selected", price, {0.5f, 0.0f}, {0.5f, 0.0f},
                                         {0.0f, 8.0f}, headerSize);
    Localized(AddText(header, "Price", {.size = 21.0f, .bold = true, .color = palette::kGold}), "Outfit Price Header");
    header->SetActive(false);
    const int cost = OutfitPrice(outfit);
    // Pinned by its left edge at -36, the number's box runs to 84 right of the middle; the rhombus
    // to its left evens this out. Its top at 44 is where the header ends (8 + 36).
    engine::UiText* amount = DiamondCount(*price, prefix + " Price Text", {0.5f, 0.0f}, {0.0f, 0.0f}, {-36.0f, 44.0f},
                                          120.0f, 30.0f);
    // The English price stands in until the text table supplies the label. Both come from the same
    // cost, so the key and the words cannot drift apart.
    amount->text = EnglishPrice(cost);
    Localized(amount, PriceKey(cost));
    AddFocusRing(*button, kCornerRadius);
}

// Makes one runner's card. The panel's name begins with the runner's, which keeps the cards apart
// below the same parent; the tiles inside are named alike on each card, so a search for them has
// to start from the right panel.
void BuildOutfitPanel(engine::GameObject& characterPanel, const std::string& character) {
    engine::GameObject* panel = FullElement(character + " - Outfit Panel", &characterPanel);
    engine::GameObject* card = DialogCard(*panel, kCardSize);
    // The runner's name is shown as it is, without a text key. The title is 800 points wide, which
    // keeps 80 free on each side, on the right for the close button.
    AddText(Element("Title", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {kCardSize.x - 160.0f, 48.0f}), character,
            {.size = 34.0f, .bold = true});
    Localized(AddText(Element("Subtitle", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 68.0f}, {kCardSize.x - 160.0f, 32.0f}),
                      "Choose an outfit", {.size = 22.0f, .color = palette::kSoftWhite}),
              "Outfit Title");
    // Outfits count from 1, as OutfitPrice and the element names do.
    for (int outfit = 1; outfit <= 3; ++outfit) BuildOutfitTile(*card, character, outfit);
    RoundButton("Close Button", *card, {1.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 20.0f}, "×");
    panel->AddComponent<ModalCover>();
    panel->SetActive(false);
}

// One dialog serves each runner and outfit, so nothing in it names what is being bought.
void BuildConfirmPurchase(engine::GameObject& characterPanel) {
    engine::GameObject* dialog = FullElement("Confirm Purchase Panel", &characterPanel);
    engine::GameObject* card = DialogCard(*dialog, {560.0f, 320.0f});
    CardTitle(*card, "Confirm Purchase Title", "Buy this outfit?");
    Localized(AddText(Element("Question", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 80.0f}, {500.0f, 32.0f}), "It costs",
                      {.size = 22.0f, .color = palette::kSoftWhite}),
              "Confirm Purchase Text");
    // No price is written here: the screen controller fills this label, by its name, for the
    // outfit in question.
    DiamondCount(*card, "Purchase Outfit Price Text", {0.5f, 0.0f}, {0.0f, 0.0f}, {-50.0f, 124.0f}, 170.0f, 40.0f);
    const glm::vec2 bottom{0.5f, 1.0f};
    // Yes is pinned by its right edge and No by its left, 10 points either side of the middle, so
    // the gap of 20 stays centred whatever the widths. Half the button's height as the radius
    // gives the ring round ends.
    AddFocusRing(*PillButton("Button Yes", card, bottom, {1.0f, 1.0f}, {-10.0f, -28.0f}, 200.0f, "Button Yes", "Yes",
                             ButtonStyle::Main),
                 kButtonHeight * 0.5f);
    AddFocusRing(*PillButton("Button No", card, bottom, {0.0f, 1.0f}, {10.0f, -28.0f}, 200.0f, "Button No", "No",
                             ButtonStyle::Secondary),
                 kButtonHeight * 0.5f);
    dialog->AddComponent<ModalCover>();
    dialog->SetActive(false);
}

void BuildNotEnoughCredit(engine::GameObject& characterPanel) {
    engine::GameObject* dialog = FullElement("Not Enough Credit Panel", &characterPanel);
    engine::GameObject* card = DialogCard(*dialog, {600.0f, 360.0f});
    CardTitle(*card, "No Credit Title", "Not enough diamonds");
    Localized(AddText(Element("Advice", card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 76.0f}, {540.0f, 64.0f}),
                      "Win diamonds in races, or watch a short video for more.",
                      {.size = 21.0f, .color = palette::kSoftWhite, .wrap = true}),
              "No Credit Text");
    // The words end 24 points left of the middle and the number starts 28 right of it; the 52
    // between them are for the rhombus, which stands outside the number's box.
    Localized(AddText(Element("Balance", card, {0.5f, 0.0f}, {1.0f, 0.0f}, {-24.0f, 150.0f}, {220.0f, 48.0f}),
                      "You have", {.size = 22.0f, .alignment = engine::TextAnchor::MiddleRight,
                                   .color = palette::kSoftWhite}),
              "No Credit Balance");
    DiamondCount(*card, "Current Diamonds Text", {0.5f, 0.0f}, {0.0f, 0.0f}, {28.0f, 150.0f}, 160.0f, 32.0f);
    const glm::vec2 bottom{0.5f, 1.0f};
    // The video button is wider than OK, so the pair reaches from -270 to 210 on a card that ends
    // at 300 on either side: the gap is centred, not the pair.
    AddFocusRing(*PillButton("Button Show Ad", card, bottom, {1.0f, 1.0f}, {-10.0f, -28.0f}, 260.0f, "Button Show Ad",
                             "Watch a video", ButtonStyle::Main),
                 kButtonHeight * 0.5f);
    AddFocusRing(*PillButton("Button OK", card, bottom, {0.0f, 1.0f}, {10.0f, -28.0f}, 200.0f, "Button OK", "OK",
                             ButtonStyle::Secondary),
                 kButtonHeight * 0.5f);
    dialog->AddComponent<ModalCover>();
    dialog->SetActive(false);
}

}  // namespace

// One hidden card for each runner that GetClientValues lists, so a runner added there gets a card
// here without further work.
void BuildOutfitPanels(engine::GameObject& characterPanel) {
    for (const std::string& character : rampion::PlayerType::GetClientValues()) BuildOutfitPanel(characterPanel, character);
}

// Has to run after BuildOutfitPanels: what is built later is drawn over what came before, and the
// dialogs must lie over an open outfit card.
void BuildOutfitDialogs(engine::GameObject& characterPanel) {
    BuildConfirmPurchase(characterPanel);
    BuildNotEnoughCredit(characterPanel);
}

}  // namespace content::ui::menu
