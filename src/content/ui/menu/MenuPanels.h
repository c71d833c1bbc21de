#pragma once
// The screens of the menu canvas, each built below the canvas by its own file, and the pieces
// they share.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "content/ui/UiKit.h"

namespace engine {
class Button;
class GameObject;
class UiText;
}  // namespace engine

namespace content::ui::menu {

void BuildBackground(engine::GameObject& canvas);
void BuildMainMenu(engine::GameObject& canvas);
void BuildLoginPanel(engine::GameObject& canvas);
void BuildCharacterPanel(engine::GameObject& canvas);
// Below the character panel, after its tiles: drawn over them.
void BuildOutfitPanels(engine::GameObject& characterPanel);
void BuildOutfitDialogs(engine::GameObject& characterPanel);
void BuildShopPanel(engine::GameObject& canvas);
void BuildSettingsPanels(engine::GameObject& canvas);

// The price of outfit 1 to 3 in diamonds, and the key of its label in the text table (the label
// reads "1,500" in English and "1.500" in German).
int OutfitPrice(int outfit);
std::string PriceKey(int price);
// The price as the English table writes it ("1,500"): what the label shows before the table is read.
std::string EnglishPrice(int price);

// The runner's head and shoulders in the colours of `outfit`, `size` points square, as a tile
// shows it: the head with the character's feature (a scarf, a pointed hat, horns...).
engine::GameObject* AddPortrait(engine::GameObject& parent, std::string_view character, std::string_view outfit,
                                glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, float size);

// A card in the middle of a dimmed screen: what a dialog is drawn on.
engine::GameObject* DialogCard(engine::GameObject& screen, glm::vec2 size);
// A title along the top of a card.
engine::UiText* CardTitle(engine::GameObject& card, const std::string& key, const std::string& text);
// The diamonds as the game writes them: a cyan rhombus just before the number, which is the
// label `labelName` (filled by the screen controller), `width` points wide and pinned at `anchor`
// like any element; the rhombus stands to the left of that box.
engine::UiText* DiamondCount(engine::GameObject& parent, const std::string& labelName, glm::vec2 anchor,
                             glm::vec2 pivot, glm::vec2 position, float width, float size);
// A small circle with a glyph (a close cross, an "i"), as a button.
engine::Button* RoundButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, const std::string& glyph);

}  // namespace content::ui::menu
