// The countdown before the start: the number huge in the centre, popping in each second, and the
// tiles of the connected players in a row beneath it.
#include "content/ui/ConnectedPlayerTemplates.h"
#include "content/ui/PanelAnimation.h"
#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace content::ui {

engine::GameObject* BuildCountdown(engine::GameObject& canvas) {
    engine::GameObject* countdown = Screen("Screen - Countdown", canvas);
    engine::GameObject* number =
        Element("Text Countdown", countdown, {0.5f, 0.4f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {360.0f, 240.0f});
    AddText(number, "", {.size = 180.0f, .bold = true, .outline = 3.0f});
    number->AddComponent<engine::Animator>(CountdownPopController());

    constexpr float kPadding = 12.0f;
    constexpr float kSpacing = 12.0f;
    const float width = 4.0f * kTileSize.x + 3.0f * kSpacing + 2.0f * kPadding;
    engine::GameObject* bar = Element("Background Bar", countdown, {0.5f, 0.72f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                      {width, kTileSize.y + 2.0f * kPadding});
    AddImage(bar, palette::kCard, kCornerRadius + 4.0f);
    auto* row = bar->AddComponent<engine::LayoutGroup>();
    row->axis = engine::LayoutAxis::Horizontal;
    row->spacing = glm::vec2(kSpacing);
    row->padding = glm::vec4(kPadding);
    row->cellSize = kTileSize;
    row->childAlignment = glm::vec2(0.5f);
    return countdown;
}

}  // namespace content::ui
