// The character screen: the ten runners in two rows of five, each tile with the runner's portrait
// and colours; the one in focus wears its name in gold on a raised plate.
#include <string>
#include <vector>

#include "content/look/RunnerLook.h"
#include "content/ui/FocusRing.h"
#include "content/ui/RacePanels.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "shared/match/PlayerType.h"

namespace content::ui::menu {
namespace {

constexpr glm::vec2 kTileSize{176.0f, 204.0f};
constexpr float kTileGap = 20.0f;
constexpr int kTilesPerRow = 5;
constexpr float kFirstRowTop = 112.0f;

void BuildTile(engine::GameObject& panel, const std::string& character, int slot) {
    const int column = slot % kTilesPerRow;
    const int row = slot / kTilesPerRow;
    const float rowWidth = kTilesPerRow * kTileSize.x + (kTilesPerRow - 1) * kTileGap;
    const glm::vec2 topLeft{-rowWidth * 0.5f + static_cast<float>(column) * (kTileSize.x + kTileGap),
                            kFirstRowTop + static_cast<float>(row) * (kTileSize.y + kTileGap)};
    engine::GameObject* tile = Element(character + " - Panel", &panel, {0.5f, 0.0f}, {0.0f, 0.0f}, topLeft, kTileSize);
    engine::UiImage* face = AddImage(tile, glm::vec4(0.12f, 0.15f, 0.22f, 0.95f), kCornerRadius);
    auto* button = tile->AddComponent<engine::Button>();
    button->targetGraphic = face;

    const look::CharacterColors colors = look::ColorsOf(character);
    engine::GameObject* backdrop =
        Element("Backdrop", tile, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, {kTileSize.x - 20.0f, 136.0f});
    AddImage(backdrop, glm::vec4(glm::vec3(colors.main), 0.35f), kCornerRadius - 4.0f);
    AddPortrait(*backdrop, character, "Outfit 1", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, 128.0f);

    const glm::vec2 nameSize{kTileSize.x - 16.0f, 40.0f};
    AddText(Element(character + " Name Text", tile, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -10.0f}, nameSize), character,
            {.size = 20.0f, .bold = true, .color = palette::kSoftWhite});
    // The plate stands a little proud of the tile's lower edge: the chosen one is raised.
    engine::GameObject* plate =
        Element(character + " Name Text - Selected", tile, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -6.0f}, {nameSize.x + 8.0f, 48.0f});
    AddImage(plate, palette::kGold, 24.0f);
    AddText(plate, character, {.size = 21.0f, .bold = true, .color = palette::kInk});
    plate->SetActive(false);
    AddFocusRing(*button, kCornerRadius);
}

}  // namespace

void BuildCharacterPanel(engine::GameObject& canvas) {
    engine::GameObject* panel = Screen("Character Panel", canvas);
    AddImage(panel, glm::vec4(0.063f, 0.082f, 0.133f, 0.55f));
    Localized(AddText(Element("Title", panel, {0.0f, 0.0f}, {0.0f, 0.0f}, {48.0f, 30.0f}, {640.0f, 56.0f}),
                      "Choose your runner",
                      {.size = 38.0f, .bold = true, .alignment = engine::TextAnchor::MiddleLeft, .outline = 2.0f}),
              "Character Title");
    // A direct child of the panel: the no-credit dialog's count of the same name is further down.
    DiamondCount(*panel, "Current Diamonds Text", {1.0f, 0.0f}, {1.0f, 0.0f}, {-32.0f, 34.0f}, 150.0f, 30.0f);

    const std::vector<std::string> characters = rampion::PlayerType::GetClientValues();
    for (std::size_t i = 0; i < characters.size(); ++i) BuildTile(*panel, characters[i], static_cast<int>(i));

    engine::Button* ok = PillButton("Character OK Button", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -28.0f}, 240.0f,
                                    "Button OK", "OK", ButtonStyle::Main);
    AddFocusRing(*ok, kButtonHeight * 0.5f);

    BuildOutfitPanels(*panel);
    BuildOutfitDialogs(*panel);
    panel->SetActive(false);
}

}  // namespace content::ui::menu
