// The screen controller's race side: player search and level loading, the countdown with the
// connected runners' tiles, the head-up display and the first race's tutorial hints.
#include <array>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtils.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"

namespace rampion {

namespace {

// A missing label is skipped, so the event handlers may run in a scene that lacks one of the
// texts.
void SetLabel(engine::UiText* label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

// Finds the race widgets by their scene names. Each panel is looked up before the widgets beneath
// it, because its pointer is the root of their search.
void UIController::SetUpRace() {
    displayAndControlsPanel = SceneObjectUtils::FindChild(gameCanvas, "Screen - Displays & Controls");
    pointsText = SceneObjectUtils::FindChild<engine::UiText>(displayAndControlsPanel, "Points Text");
    distanceText = SceneObjectUtils::FindChild<engine::UiText>(displayAndControlsPanel, "Distance Text");
    timeText = SceneObjectUtils::FindChild<engine::UiText>(displayAndControlsPanel, "Time Text");
    // The scene counts the bars from 1 and the array from 0: "Distance 1" goes to
    // distanceSlider[0], the slot RunnerSlot reserves for the local runner.
    for (int n = 1; n <= kRunnerSlots; ++n) {
        engine::Slider* bar =
            SceneObjectUtils::FindChild<engine::Slider>(displayAndControlsPanel, "Distance " + std::to_string(n));
        distanceSlider[n - 1] = bar;
        // Only the runners of the match get their bar, at the countdown.
        if (bar) bar->gameObject()->SetActive(false);
    }

    countdownPanel = SceneObjectUtils::FindChild(gameCanvas, "Screen - Countdown");
    countdownText = SceneObjectUtils::FindChild<engine::UiText>(countdownPanel, "Text Countdown");
    countdownGrid = SceneObjectUtils::FindChild(countdownPanel, "Background Bar");

    // OnGameStarted repeats this test before it starts ShowTutorial, so the four hints are looked
    // up just for a player who will see them.
    if (PlayerData().LevelFinishedCount <= 0) {
        tutorialMovement = SceneObjectUtils::FindChild(gameCanvas, "Screen - Tutorial Movement");
        tutorialSlide = SceneObjectUtils::FindChild(gameCanvas, "Screen - Tutorial Slide");
        tutorialJump = SceneObjectUtils::FindChild(gameCanvas, "Screen - Tutorial Jump");
        tutorialPunch = SceneObjectUtils::FindChild(gameCanvas, "Screen - Tutorial Punch");
    }

    messagePanel = SceneObjectUtils::FindChild(gameCanvas, "Screen - Message Box");
    searchPlayerPanel = SceneObjectUtils::FindChild(gameCanvas, "Screen - Search Players");
    levelLoadingPanel = SceneObjectUtils::FindChild(gameCanvas, "Screen - Loading Level");
    SetUpFinishedScreen();
}

// Swaps the local runner with runner 0, so that the local one has the first bar and no two runners
// share one. With myIndex 2, runner 2 gets slot 0, runner 0 gets slot 2, and 1 and 3 keep their
// own. An index outside the slots on either side gives -1.
int UIController::RunnerSlot(int index, int myIndex) {
    if (index < 0 || index >= kRunnerSlots || myIndex < 0 || myIndex >= kRunnerSlots) return -1;
    if (index == 0) return myIndex;
    if (index == myIndex) return 0;
    return index;
}

// Returns the bar of a runner, or -1 if there is none; callers must test for that before indexing
// distanceSlider.
int UIController::SlotOf(int index) {
    // The assignment of this race, kept from the countdown on: the opponents' meters come every
    // frame.
    if (!match_) match_ = Match();
    // While there is no match the local runner counts as 0, which leaves every valid index as its
    // own slot.
    const int myIndex = match_ ? match_->myIndex : 0;
    const int slot = RunnerSlot(index, myIndex);
    // Once per pair: the meters of a runner arrive every frame.
    if (slot < 0 && reportedSlots_.emplace(index, myIndex).second)
        engine::log::Error("Runner " + std::to_string(index) + " (the local runner being " + std::to_string(myIndex) +
                           ") has no progress bar: there are bars for runners 0 to 3 only");
    return slot;
}

// Fills a bar with the covered share of the track: 250 of 1000 metres sets 0.25. A slot out of
// range or a bar the scene lacks is ignored.
void UIController::SetProgress(int slot, float meter) {
    engine::Slider* bar = slot >= 0 && slot < kRunnerSlots ? distanceSlider[slot] : nullptr;
    // Before the track's length is known there is nothing to measure against: the bar stays put.
    if (!bar || !(totalDistance > 0.0f)) return;
    bar->SetValue(meter / totalDistance);
}

// Starts the bars from zero against the new length. Meters that arrive before it are dropped by
// SetProgress.
void UIController::OnTotalDistance(const TotalDistanceEvent& message) {
    totalDistance = static_cast<float>(message.Meter);
    for (engine::Slider* bar : distanceSlider)
        if (bar) bar->SetValue(0.0f);
}

void UIController::OnCurrentDistance(const CurrentDistanceEvent& message) {
    SetLabel(distanceText, std::to_string(message.Meter));
}

void UIController::OnPlayerCollectedCoin(const PlayerCollectedCoinEvent& message) {
    SetLabel(pointsText, std::to_string(message.Coins));
}

// The local runner needs no SlotOf: its slot is 0 whatever its index in the match.
void UIController::OnCurrentMeter(const CurrentMeterEvent& message) { SetProgress(0, message.Meter); }

// The message carries the match's runner index, which has to be translated, since the runner with
// index 0 may have given up the first bar to the local one.
void UIController::OnOtherPlayerCurrentMeter(const OtherPlayerCurrentMeterEvent& message) {
    const int slot = SlotOf(message.Index);
    if (slot >= 0) SetProgress(slot, message.Meter);
}

void UIController::OnCurrentTime(const CurrentTimeEvent& message) { SetLabel(timeText, message.Time); }

void UIController::OnCountDownStarted(const CountDownStartedEvent&) {
    UIUtils::SwitchPanels(searchPlayerPanel, countdownPanel);
    // Read afresh even if one is held, because SlotOf keeps whatever it finds here and would go on
    // using an earlier race's assignment.
    match_ = Match();
    const auto match = match_;
    if (!match) return;
    // Counts the runners that got a slot, not their place in the list. Of five runners, one with
    // index 7, the other four are all shown; the odd one is passed over without using up a place.
    int shown = 0;
    for (const PlayerProperties& runner : match->players) {
        if (shown == kRunnerSlots) {
            engine::log::Error("The match has more than four runners; " + runner.nickname + " (runner " +
                               std::to_string(runner.index) + ") is not shown");
            continue;
        }
        const int slot = SlotOf(runner.index);
        if (slot < 0) continue;
        ++shown;
        AddConnectedPlayer(runner.type, runner.nickname, runner.index == match->myIndex);
        if (engine::Slider* bar = distanceSlider[slot]) bar->gameObject()->SetActive(true);
    }
}

// Adds one runner's tile to the countdown grid. The type is appended to the template path, so each
// type needs a template of that name; without it the runner has no tile, but the caller still
// shows its bar.
void UIController::AddConnectedPlayer(const std::string& type, const std::string& nickname, bool localRunner) {
    const std::string path = kConnectedPlayerTemplate + type;
    const engine::GameObject* original = engine::Engine::Get().LoadTemplate(path);
    if (!original) {
        engine::log::Error("The connected player template " + path + " not found!");
        return;
    }
    // Under the grid from the start, keeping the template's own local placement.
    engine::GameObject* tile = engine::Engine::Get().Instantiate(*original, countdownGrid);
    if (!tile) return;
    engine::GameObject* plain = SceneObjectUtils::FindChild(tile, "Player Name Text");
    engine::GameObject* selected = SceneObjectUtils::FindChild(tile, "Player Name Text - Selected");
    // A tile carries two name labels, and one of them is switched off: the local runner's name
    // goes into the selected one, an opponent's into the plain one.
    engine::GameObject* named = localRunner ? selected : plain;
    engine::GameObject* other = localRunner ? plain : selected;
    if (named) {
        if (auto* label = named->GetComponent<engine::UiText>()) label->text = nickname;
        named->SetActive(true);
    }
    if (other) other->SetActive(false);
}

// The number is written before the trigger, so the show animation plays with the new count.
void UIController::OnCountDown(const CountDownEvent& message) {
    if (!countdownText) return;
    countdownText->text = std::to_string(message.Count);
    if (auto* animator = countdownText->GetComponent<engine::Animator>()) animator->SetTrigger(UIUtils::kShowTrigger);
}

void UIController::OnGameStarted(const GameStartedEvent&) {
    // Both panels are switched directly, not through UIUtils: the countdown goes at once without a
    // hide animation, and the display never enters the list of shown panels that UpdateFocus
    // searches.
    if (countdownPanel) countdownPanel->SetActive(false);
    if (displayAndControlsPanel) displayAndControlsPanel->SetActive(true);
    SetLabel(pointsText, "0");
    SetLabel(timeText, "00:00");
    if (PlayerData().LevelFinishedCount <= 0) StartRoutine(ShowTutorial());
}

// Shows the hints one after the other, 6 seconds each with a 1 second gap: they appear 2, 9, 16
// and 23 seconds after the start, and the last goes at 29. A missing hint is skipped by ShowPanel
// and HidePanel, but its time still passes.
engine::Routine UIController::ShowTutorial() {
    co_await engine::Wait(2.0f);
    const std::array<engine::GameObject*, 3> hints{tutorialMovement, tutorialSlide, tutorialJump};
    for (engine::GameObject* hint : hints) {
        UIUtils::ShowPanel(hint);
        co_await engine::Wait(6.0f);
        UIUtils::HidePanel(hint);
        co_await engine::Wait(1.0f);
    }
    // Kept out of the loop because no gap has to follow the last hint.
    UIUtils::ShowPanel(tutorialPunch);
    co_await engine::Wait(6.0f);
    UIUtils::HidePanel(tutorialPunch);
}

void UIController::OnShowLevelLoading(const ShowLevelLoadingEvent&) {
    // Emptied before the panel appears, so that it does not open with the fill of an earlier load.
    if (levelLoadingProgressBar) levelLoadingProgressBar->fillAmount = 0.0f;
    UIUtils::SwitchPanels(searchPlayerPanel, levelLoadingPanel);
}

// The progress is used as the fill amount unscaled, so it is expected as a fraction from 0 to 1.
void UIController::OnSceneLoading(const SceneLoadingEvent& message) {
    if (levelLoadingProgressBar) levelLoadingProgressBar->fillAmount = message.Progress;
}

}  // namespace rampion
