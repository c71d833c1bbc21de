#pragma once
// What the character screen knows of one character and of one of its outfits: the scene objects
// of its tile and outfit panel, found once when the menu is set up, and the outfit's price.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace rampion {

class OutfitSelection {
public:
    OutfitSelection() = default;
    // The price is read from the price label as it stands now; a label that holds no number is
    // logged (naming `owner`, the outfit panel) and leaves the outfit without a price.
    OutfitSelection(engine::GameObject* button, engine::GameObject* available, engine::GameObject* unavailable,
                    engine::GameObject* unselected, engine::GameObject* selected, engine::GameObject* priceHeader,
                    engine::GameObject* selectedPriceHeader, engine::UiText* priceText, std::string_view owner = {});

    engine::GameObject* button = nullptr;
    engine::GameObject* available = nullptr;
    engine::GameObject* unavailable = nullptr;
    engine::GameObject* unselected = nullptr;
    engine::GameObject* selected = nullptr;
    engine::GameObject* priceHeader = nullptr;
    engine::GameObject* selectedPriceHeader = nullptr;
    engine::UiText* priceText = nullptr;
    // In diamonds; none when the label could not be read, and such an outfit cannot be bought.
    std::optional<int> price;

    // A price as a label shows it: digits, grouped by "." or "," in either language ("1.500",
    // "1,500"), spaces around it allowed. None for anything else, an empty text or a number too
    // large for an int.
    static std::optional<int> ParsePrice(std::string_view text);
};

class CharacterSelection {
public:
    CharacterSelection() = default;
    CharacterSelection(engine::GameObject* button, engine::GameObject* selected, engine::GameObject* unselected,
                       engine::GameObject* outfitPanel, engine::GameObject* outfitCancelButton,
                       std::map<std::string, OutfitSelection> outfitSelection)
        : button(button),
          selected(selected),
          unselected(unselected),
          outfitPanel(outfitPanel),
          outfitCancelButton(outfitCancelButton),
          outfitSelection(std::move(outfitSelection)) {}

    engine::GameObject* button = nullptr;
    engine::GameObject* selected = nullptr;
    engine::GameObject* unselected = nullptr;
    engine::GameObject* outfitPanel = nullptr;
    engine::GameObject* outfitCancelButton = nullptr;
    // "Outfit 1" to "Outfit 3"; the map's order is the outfits' order.
    std::map<std::string, OutfitSelection> outfitSelection;
};

}  // namespace rampion
