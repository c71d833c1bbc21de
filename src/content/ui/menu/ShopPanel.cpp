// The shop: three diamond packs and the premium unlock, a free video for diamonds, and the way
// back. What each offer costs and grants is the store's; the tiles only ask for it.
#include "content/ui/FocusRing.h"
#include "content/ui/RacePanels.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace content::ui::menu {
namespace {

// Four tiles and three gaps take 4 * 200 + 3 * 20 = 860 points of a card 940 wide, 40 free on each
// side.
constexpr glm::vec2 kOfferSize{200.0f, 200.0f};
constexpr float kOfferGap = 20.0f;

// The strings are literals that the struct only points to. None may be null: BuildOffer reads the
// first character of the amount to choose between number and star.
struct Offer {
    const char* amount;  // what the tile promises; empty for the premium unlock
    const char* key;
    const char* text;
};

// `index` counts from 0, while the element's name counts from 1: index 0 becomes "Button - Offer
// 1". The name thus follows the place in the list, and reordering the offers changes which one a
// name stands for.
void BuildOffer(engine::GameObject& card, int index, const Offer& offer) {
    // 1.5 is the middle of the indices 0 to 3, so the tiles stand at -330, -110, 110 and 330.
    // Another number of offers needs another middle.
    const float x = (static_cast<float>(index) - 1.5f) * (kOfferSize.x + kOfferGap);
    engine::GameObject* tile = Element("Button - Offer " + std::to_string(index + 1), &card, {0.5f, 0.0f},
                                       {0.5f, 0.0f}, {x, 120.0f}, kOfferSize);
    engine::UiImage* face = AddImage(tile, glm::vec4(0.16f, 0.19f, 0.27f, 1.0f), kCornerRadius);
    auto* button = tile->AddComponent<engine::Button>();
    button->targetGraphic = face;
    // Both branches make an element named "Amount" in the same place; they differ in words, size
    // and colour.
    if (*offer.amount)
        AddText(Element("Amount", tile, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {kOfferSize.x - 20.0f, 64.0f}),
                std::string(offer.amount) + " ◆", {.size = 40.0f, .bold = true, .color = palette::kCyan, .outline = 1.5f});
    else
        AddText(Element("Amount", tile, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {kOfferSize.x - 20.0f, 64.0f}),
                "★", {.size = 48.0f, .bold = true, .color = palette::kGold, .outline = 1.5f});
    // Hung from the bottom edge, the label covers 120 to 180 of the tile, clear of the amount,
    // which ends at 104.
    Localized(AddText(Element("Label", tile, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {kOfferSize.x - 20.0f, 60.0f}),
                      offer.text, {.size = 20.0f, .color = palette::kSoftWhite, .wrap = true}),
              offer.key);
    AddFocusRing(*button, kCornerRadius);
}

}  // namespace

void BuildShopPanel(engine::GameObject& canvas) {
    engine::GameObject* panel = Screen("Shop Panel", canvas);
    engine::GameObject* card = DialogCard(*panel, {940.0f, 560.0f});
    CardTitle(*card, "Shop Title", "Shop");
    // The dialog about too few diamonds has a label of the same name; each shows the balance, and
    // a search for one has to start from its own panel.
    DiamondCount(*card, "Current Diamonds Text", {1.0f, 0.0f}, {1.0f, 0.0f}, {-28.0f, 26.0f}, 140.0f, 28.0f);
    const Offer offers[] = {{"80", "Shop Offer 1", "A handful of diamonds"},
                            {"300", "Shop Offer 2", "A bag of diamonds"},
                            {"800", "Shop Offer 3", "A chest of diamonds"},
                            {"", "Shop Offer 4", "Premium: no more ads"}};
    // The count, the list above and the middle used in BuildOffer belong together: change one and
    // the others have to follow.
    for (int i = 0; i < 4; ++i) BuildOffer(*card, i, offers[i]);

    const glm::vec2 bottom{0.5f, 1.0f};
    // Same element name as the video button of the outfit dialog, but a text key of its own, since
    // the words differ here.
    AddFocusRing(*PillButton("Button Show Ad", card, bottom, {1.0f, 1.0f}, {-10.0f, -112.0f}, 300.0f,
                             "Button Shop Show Ad", "Free diamonds", ButtonStyle::Secondary),
                 kButtonHeight * 0.5f);
    AddFocusRing(*PillButton("Restore Button", card, bottom, {0.0f, 1.0f}, {10.0f, -112.0f}, 300.0f,
                             "Button Restore Purchases", "Restore purchases", ButtonStyle::Secondary),
                 kButtonHeight * 0.5f);
    // Placed in the middle of the card: the screen controller moves it from there.
    AddFocusRing(*PillButton("Button OK", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 220.0f}, 220.0f, "Button OK", "OK",
                             ButtonStyle::Main),
                 kButtonHeight * 0.5f);
    // Hidden until the shop is opened, like the other menu screens that start switched off.
    panel->SetActive(false);
}

}  // namespace content::ui::menu
