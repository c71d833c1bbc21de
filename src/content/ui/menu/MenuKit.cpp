/*
 * Supplies the parts that several menu screens share: outfit prices with their text keys, the
 * dimmed dialog card and its title, the diamond count and the round glyph button. The builders add
 * their pieces below an object the caller passes in and return the part the caller goes on with,
 * so a dialog is made by calling DialogCard first and filling the card it returns.
 */
#include <string>

#include "content/ui/FocusRing.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace content::ui::menu {

// Outfits count from 1; every number other than 1 and 2 gets the top price.
int OutfitPrice(int outfit) {
    // The base look is cheap, the gold one a goal for many races.
    switch (outfit) {
        case 1: return 500;
        case 2: return 1000;
        default: return 1500;
    }
}

// The key holds the plain digits, "Price 1500", so a changed price also needs an entry in the text
// table under its new key.
std::string PriceKey(int price) { return "Price " + std::to_string(price); }

std::string EnglishPrice(int price) {
    const std::string digits = std::to_string(price);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: in 1500 that is
        // before the 5, giving "1,500". The test on i keeps 500 from starting with one. Expects a
        // price of zero or more.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

engine::GameObject* DialogCard(engine::GameObject& screen, glm::vec2 size) {
    // The dim layer is made before the card, so the card is drawn over it.
    AddImage(FullElement("Dim", &screen), palette::kDim);
    engine::GameObject* card = Element("Card", &screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    AddImage(card, glm::vec4(0.063f, 0.082f, 0.133f, 1.0f), kCornerRadius + 4.0f);
    return card;
}

engine::UiText* CardTitle(engine::GameObject& card, const std::string& key, const std::string& text) {
    // The width comes from the card's own UiRect, so the card must have one with its size set: 600
    // points leave 552 for the title.
    engine::UiText* title = AddText(Element("Title", &card, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 22.0f}, {card.GetComponent<engine::UiRect>()->size.x - 48.0f, 44.0f}),
                                    text, {.size = 32.0f, .bold = true});
    Localized(title, key);
    return title;
}

engine::UiText* DiamondCount(engine::GameObject& parent, const std::string& labelName, glm::vec2 anchor,
                             glm::vec2 pivot, glm::vec2 position, float width, float size) {
    const float height = size * 1.6f;
    // The width covers the number alone. The icon hangs outside to the left, so the caller must
    // leave room there: at size 26 it needs 28.6 points plus the gap of 4.
    engine::GameObject* label = Element(labelName, &parent, anchor, pivot, position, {width, height});
    engine::UiText* text = AddText(label, "0", {.size = size, .bold = true, .alignment = engine::TextAnchor::MiddleLeft,
                                                .outline = 1.5f});
    // The rhombus stands just left of the number, a child of the label so that it comes and goes
    // with it.
    engine::GameObject* icon = Element("Diamond Icon", label, {0.0f, 0.5f}, {1.0f, 0.5f}, {-4.0f, 0.0f},
                                       {size * 1.1f, height});
    AddText(icon, "◆", {.size = size * 1.1f, .bold = true, .alignment = engine::TextAnchor::MiddleRight,
                        .color = palette::kCyan, .outline = 1.0f});
    return text;
}

engine::Button* RoundButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, const std::string& glyph) {
    constexpr float kSize = 48.0f;
    engine::GameObject* object = Element(name, &parent, anchor, pivot, position, {kSize, kSize});
    engine::UiImage* face = AddImage(object, glm::vec4(1.0f, 1.0f, 1.0f, 0.16f), kSize * 0.5f);
    AddText(object, glyph, {.size = 26.0f, .bold = true});
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = face;
    // The focus ring is added here, whereas callers of PillButton add their own.
    AddFocusRing(*button, kSize * 0.5f);
    return button;
}

}  // namespace content::ui::menu
