// The head-up display of the race: points top left, the distance still to run top centre in big
// numerals, the race time top right, one progress bar per runner as a ladder on the left edge and
// the special power ring bottom right.
#include <string>

#include "content/ui/RacePanels.h"
#include "content/ui/TouchControls.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/ui/UISpecialPowerButtonController.h"

namespace content::ui {
namespace {

using engine::TextAnchor;

constexpr float kLadderHeight = 300.0f;
// The local runner's bar stands out by its width; the others are narrower.
constexpr float kOwnBarWidth = 22.0f;
constexpr float kBarWidth = 12.0f;
constexpr float kBarGap = 10.0f;

void AddNumbers(engine::GameObject& hud) {
    const TextLook numbers{.size = 40.0f, .bold = true, .alignment = TextAnchor::MiddleLeft, .outline = 2.0f};
    // A coin beside the count: the points label shows the coins of the race.
    engine::GameObject* coin = Element("Coin Icon", &hud, {0.0f, 0.0f}, {0.0f, 0.5f}, {28.0f, 46.0f}, {32.0f, 32.0f});
    AddImage(coin, palette::kGold, 16.0f);
    engine::GameObject* coinFace = Element("Coin Face", coin, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {20.0f, 20.0f});
    AddImage(coinFace, glm::vec4(0.98f, 0.68f, 0.12f, 1.0f), 10.0f);
    AddText(Element("Points Text", &hud, {0.0f, 0.0f}, {0.0f, 0.5f}, {70.0f, 46.0f}, {260.0f, 56.0f}), "0", numbers);

    TextLook distance = numbers;
    distance.size = 64.0f;
    distance.alignment = TextAnchor::MiddleCenter;
    distance.outline = 2.5f;
    AddText(Element("Distance Text", &hud, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 52.0f}, {360.0f, 80.0f}), "0", distance);

    TextLook time = numbers;
    time.alignment = TextAnchor::MiddleRight;
    AddText(Element("Time Text", &hud, {1.0f, 0.0f}, {1.0f, 0.5f}, {-28.0f, 46.0f}, {260.0f, 56.0f}), "00:00", time);
}

void AddProgressLadder(engine::GameObject& hud, const SlotColors& colors) {
    const float width = kOwnBarWidth + 3.0f * (kBarWidth + kBarGap);
    engine::GameObject* ladder =
        Element("Progress Ladder", &hud, {0.0f, 0.5f}, {0.0f, 0.5f}, {24.0f, -30.0f}, {width, kLadderHeight + 14.0f});
    // The finish line over the bars.
    AddImage(Element("Finish Line", ladder, {0.0f, 0.0f}, {0.0f, 0.0f}, {-4.0f, 0.0f}, {width + 8.0f, 4.0f}),
             palette::kWhite, 2.0f);
    float x = 0.0f;
    for (int slot = 0; slot < 4; ++slot) {
        const float barWidth = slot == 0 ? kOwnBarWidth : kBarWidth;
        engine::GameObject* bar = Element("Distance " + std::to_string(slot + 1), ladder, {0.0f, 1.0f}, {0.0f, 1.0f},
                                          {x, 0.0f}, {barWidth, kLadderHeight});
        AddImage(bar, palette::kTrack, barWidth * 0.5f);
        engine::GameObject* fill = FullElement("Fill", bar);
        engine::UiImage* fillImage = AddImage(fill, colors[static_cast<std::size_t>(slot)], barWidth * 0.5f);
        fillImage->fillMethod = engine::FillMethod::Vertical;
        fillImage->fillOrigin = engine::FillOrigin::Bottom;
        fillImage->fillAmount = 0.0f;
        auto* slider = bar->AddComponent<engine::Slider>();
        slider->interactable = false;
        // It only shows: no faded "disabled" look, no focus.
        slider->transition = engine::SelectableTransition::None;
        slider->fillImage = fillImage;
        x += barWidth + kBarGap;
    }
}

void AddSpecialPowerButton(engine::GameObject& hud) {
    constexpr float kSize = 104.0f;
    engine::GameObject* button =
        Element("Special Power Button", &hud, {1.0f, 1.0f}, {1.0f, 1.0f}, {-28.0f, -28.0f}, {kSize, kSize});
    AddImage(button, palette::kCard, kSize * 0.5f);
    engine::UiImage* ring = AddImage(FullElement("Outter Ring Filled", button), palette::kCyan, kSize * 0.5f);
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->fillOrigin = engine::FillOrigin::Top;
    ring->fillClockwise = true;
    ring->fillAmount = 0.0f;
    // The hole that makes the sweep a ring.
    AddImage(Element("Ring Hole", button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kSize - 22.0f, kSize - 22.0f}),
             palette::kCard, (kSize - 22.0f) * 0.5f);
    engine::UiText* power = AddText(FullElement("Power Text", button), "0", {.size = 30.0f, .bold = true, .outline = 2.0f});
    auto* controller = button->AddComponent<rampion::UISpecialPowerButtonController>();
    controller->outterRingFilled = ring;
    controller->powerText = power;
}

}  // namespace

engine::GameObject* BuildHud(engine::GameObject& canvas, const SlotColors& colors) {
    engine::GameObject* hud = Screen("Screen - Displays & Controls", canvas);
    AddNumbers(*hud);
    AddProgressLadder(*hud, colors);
    AddSpecialPowerButton(*hud);
    if (TouchControlsWanted()) BuildTouchControls(*hud);
    return hud;
}

}  // namespace content::ui
