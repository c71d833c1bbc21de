/*
 * Builds one detached tile per character and hands each to the engine as a template. Registration
 * takes the character names from PlayerType, and the same path function serves both the check for
 * an earlier registration and the registration itself, so the two can't drift apart. Colours are
 * fixed when a tile is built, while its name labels start empty.
 */
#include "content/ui/ConnectedPlayerTemplates.h"

#include <memory>

#include "content/look/RunnerLook.h"
#include "content/ui/UiKit.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "shared/match/PlayerType.h"

namespace content::ui {
namespace {

std::unique_ptr<engine::GameObject> MakeTile(const std::string& character) {
    auto tile = engine::GameObject::CreateDetached("Connected " + character);
    tile->AddComponent<engine::UiRect>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kTileSize);
    AddImage(tile.get(), glm::vec4(0.12f, 0.15f, 0.22f, 0.95f), kCornerRadius);

    const look::CharacterColors colors = look::ColorsOf(character);
    // Leaves 8 points above and below the square: 64 - 16 = 48.
    const float swatch = kTileSize.y - 16.0f;
    engine::GameObject* band =
        Element("Colour Band", tile.get(), {0.0f, 0.5f}, {0.0f, 0.5f}, {8.0f, 0.0f}, {swatch, swatch});
    AddImage(band, colors.main, 10.0f);
    // The corner radius is half the side (48 * 0.45 = 21.6, radius 10.8), which makes the square a
    // circle.
    AddImage(Element("Colour Dot", band, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {swatch * 0.45f, swatch * 0.45f}),
             colors.second, swatch * 0.225f);

    // The name starts 8 points past the swatch (8 + 48 + 8 = 64) and keeps 8 free at the right:
    // 200 - 64 - 8 = 128 wide. Both labels share this rectangle, so text in both would overlap.
    const glm::vec2 nameAt{swatch + 16.0f, 0.0f};
    const glm::vec2 nameSize{kTileSize.x - nameAt.x - 8.0f, kTileSize.y - 8.0f};
    AddText(Element("Player Name Text", tile.get(), {0.0f, 0.5f}, {0.0f, 0.5f}, nameAt, nameSize), "",
            {.size = 20.0f, .alignment = engine::TextAnchor::MiddleLeft, .color = palette::kSoftWhite});
    // The local runner's own name, in gold.
    AddText(Element("Player Name Text - Selected", tile.get(), {0.0f, 0.5f}, {0.0f, 0.5f}, nameAt, nameSize), "",
            {.size = 20.0f, .bold = true, .alignment = engine::TextAnchor::MiddleLeft, .color = palette::kGold,
             .outline = 1.5f});
    return tile;
}

}  // namespace

std::string ConnectedPlayerTemplatePath(const std::string& character) {
    return kConnectedPlayerTemplatePrefix + character;
}

void RegisterConnectedPlayerTemplates(engine::Engine& engine) {
    // The list must not be empty, as front() is read below. The first character's template stands
    // for the whole set, because the loop registers them all together.
    const std::vector<std::string> characters = rampion::PlayerType::GetClientValues();
    // Templates belong to one engine; a new engine (a new run, a test) gets its own.
    if (engine.LoadTemplate(ConnectedPlayerTemplatePath(characters.front())) != nullptr) return;
    for (const std::string& character : characters)
        engine.RegisterTemplate(ConnectedPlayerTemplatePath(character), MakeTile(character));
}

}  // namespace content::ui
