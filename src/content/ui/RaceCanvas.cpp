#include "content/ui/RaceCanvas.h"

#include "content/look/RunnerLook.h"
#include "content/ui/PanelAnimation.h"
#include "content/ui/RacePanels.h"
#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "game/ui/UIController.h"
#include "game/ui/UILocalization.h"
#include "shared/net/LobbyMessages.h"

namespace content::ui {
namespace {

// Over the 3D picture, under the notices that interrupt a race.
constexpr int kSortOrder = 10;

// The progress bar slot of a match index: the local runner always has slot 0 and trades places
// with index 0.
int SlotOf(int index, int myIndex) {
    if (index == 0) return myIndex;
    if (index == myIndex) return 0;
    return index;
}

SlotColors ColorsOfTheSlots(const rampion::JoinMatchMessage* match) {
    SlotColors colors = {palette::kGold, palette::kCyan, palette::kOrange, glm::vec4(0.72f, 0.5f, 0.95f, 1.0f)};
    if (!match) return colors;
    for (const rampion::PlayerProperties& runner : match->players) {
        const int slot = SlotOf(runner.index, match->myIndex);
        if (slot >= 0 && slot < static_cast<int>(colors.size())) colors[slot] = look::ColorsOf(runner.type).main;
    }
    return colors;
}

}  // namespace

engine::GameObject* Screen(const char* name, engine::GameObject& canvas) {
    engine::GameObject* screen = FullElement(name, &canvas);
    MakeTriggerPanel(*screen);
    return screen;
}

engine::GameObject* BuildRaceCanvas(const rampion::JoinMatchMessage* match) {
    auto* canvasObject = engine::GameObject::Create(kRaceCanvasObject);
    auto* canvas = canvasObject->AddComponent<engine::UiCanvas>();
    canvas->sortOrder = kSortOrder;
    canvas->referenceHeight = 720.0f;

    // In drawing order: the race's own screens first, what interrupts them over them.
    BuildHud(*canvasObject, ColorsOfTheSlots(match));
    BuildCountdown(*canvasObject);
    BuildTutorialHints(*canvasObject);
    // Under the search for players, which opens over the finished screen on Continue.
    BuildFinishedScreen(*canvasObject);
    BuildFinishedScreenTutorial(*canvasObject);
    BuildMatchScreens(*canvasObject);
    BuildMessageBox(*canvasObject);

    auto* controllerObject = engine::GameObject::Create(kUiControllerObject);
    // The text table first: the labels are filled before the screen controller reads any.
    controllerObject->AddComponent<rampion::UILocalization>()->canvas = canvasObject;
    controllerObject->AddComponent<rampion::UIController>()->gameCanvas = canvasObject;
    return canvasObject;
}

}  // namespace content::ui
