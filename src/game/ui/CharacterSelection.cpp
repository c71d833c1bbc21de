/*
 * Collects the scene objects of one outfit tile and turns the text of its price label into a
 * number. The constructor parses the label once, so a later change of its text leaves the price as
 * it was. Without a label the price stays empty and nothing is logged here.
 */
#include "game/ui/CharacterSelection.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiText.h"

namespace rampion {

OutfitSelection::OutfitSelection(engine::GameObject* button, engine::GameObject* available,
                                 engine::GameObject* unavailable, engine::GameObject* unselected,
                                 engine::GameObject* selected, engine::GameObject* priceHeader,
                                 engine::GameObject* selectedPriceHeader, engine::UiText* priceText,
                                 std::string_view owner)
    : button(button),
      available(available),
      unavailable(unavailable),
      unselected(unselected),
      selected(selected),
      priceHeader(priceHeader),
      selectedPriceHeader(selectedPriceHeader),
      priceText(priceText) {
    if (!priceText) return;  // the lookup has said so already
    price = ParsePrice(priceText->text);
    if (!price) {
        const std::string tile = button ? button->name() : std::string("an outfit");
        engine::log::Error("Price \"" + priceText->text + "\" of " + tile + " on " + std::string(owner) +
                           " is no number: that outfit cannot be bought");
    }
}

// Separators are skipped and their spacing is not checked: "1.500" and "1,500" both give 1500.
std::optional<int> OutfitSelection::ParsePrice(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    long long value = 0;
    bool digits = false;
    for (const char c : text) {
        if (c == '.' || c == ',') {
            // A separator stands between digits, never first or last.
            if (!digits) return std::nullopt;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is at most ten times the int limit plus nine here and
        // the long long cannot overflow, however long the text is.
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    // An empty text leaves digits false, and the short circuit then keeps back() from being called
    // on an empty view.
    if (!digits || text.back() == '.' || text.back() == ',') return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace rampion
