// The finished screen of the screen controller: the results counted up, the standings, and the
// three ways on.
//
// The counting shows what the match controller credited: the time phase turns the race time into
// the time bonus the player really got (which falls off for a slow race), not into seconds times
// the rate, so that the bar stops where the saved points stand and the diamonds lit by full bars
// are the diamonds in the save.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/match/GameController.h"
#include "game/ui/UIController.h"
#include "game/ui/UILocalization.h"
#include "game/ui/UIUtils.h"
#include "shared/persistence/GameData.h"

namespace rampion {

namespace {

// The last of the tutorial races: whatever is pressed after it leads to the menu.
constexpr int kTutorialRaces = 3;
// The match controller's own chance, for a level scene without one.
constexpr float kDefaultAdProbability = 0.3f;
constexpr float kFirstWaitSeconds = 1.2f;
constexpr float kBeforeDiamondsSeconds = 0.6f;
constexpr float kDiamondSeconds = 0.3f;
constexpr float kPhaseSeconds = 1.0f;
// The counting sound ticks on every fifth frame: on every frame it would buzz.
constexpr int kSoundEveryFrames = 5;

// Thousands grouped the way the player's language writes them (1,234 or 1.234).
std::string Grouped(int64_t number) {
    const std::string separator = UILocalization::Text("Thousands Separator", ",");
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return number < 0 ? "-" + grouped : grouped;
}

// Minutes and seconds of the time of day that many seconds after midnight: whole hours drop out.
std::string MinutesAndSeconds(int64_t seconds) {
    constexpr int64_t kDay = 24 * 3600;
    const int64_t ofDay = ((seconds % kDay) + kDay) % kDay;
    const int64_t minutes = ofDay % 3600 / 60;
    const int64_t rest = ofDay % 60;
    auto twoDigits = [](int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

void SetFinishedLabel(engine::UiText* label, std::string text) {
    if (label) label->text = std::move(text);
}

void SetFinishedActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetFinishedActive(engine::UiText* label, bool active) {
    if (label) label->gameObject()->SetActive(active);
}

// A wait that a touch or a button cuts short.
engine::WaitUntil WaitUnlessSkipped(const bool& skip, float seconds) {
    const float end = engine::Time::time() + seconds;
    return engine::WaitUntil([&skip, end] { return skip || engine::Time::time() >= end; });
}

}  // namespace

void UIController::SetUpFinishedScreen() {
    // A race canvas made without finished screens (a test track's, a designer's) simply has none;
    // the shipped canvases always have both.
    if (!gameCanvas->FindDescendant("Screen - Finished Screen") &&
        !gameCanvas->FindDescendant("Screen - Finished Screen Tutorial"))
        return;
    finishedPanel = SceneObjectUtils::FindChild(gameCanvas, "Screen - Finished Screen");
    finishedHomeButton = UIUtils::FindChildAndAddOnClickEvent(
        finishedPanel, "Home Button", [this] { FinishedButtonClicked(FinishedButtonType::Menue); });
    finishedShopButton = UIUtils::FindChildAndAddOnClickEvent(
        finishedPanel, "Shop Button", [this] { FinishedButtonClicked(FinishedButtonType::Shop); });
    finishedContinueButton = UIUtils::FindChildAndAddOnClickEvent(
        finishedPanel, "Button Continue", [this] { FinishedButtonClicked(FinishedButtonType::Continue); });
    finishedCurrentDiamondsText = SceneObjectUtils::FindChild<engine::UiText>(finishedPanel, "Current Diamonds Text");
    for (int n = 1; n <= kRunnerSlots; ++n) {
        const std::string position = "Position " + std::to_string(n);
        finishedPosLabel[n - 1] = SceneObjectUtils::FindChild(finishedPanel, position + " Label");
        finishedPosText[n - 1] = SceneObjectUtils::FindChild<engine::UiText>(finishedPanel, position + " Text");
        finishedPosPlayerLabel[n - 1] = SceneObjectUtils::FindChild(finishedPanel, position + " Label - Player");
        finishedPosPlayerText[n - 1] =
            SceneObjectUtils::FindChild<engine::UiText>(finishedPanel, position + " Text - Player");
        finishedPosOpenLabel[n - 1] = SceneObjectUtils::FindChild(finishedPanel, position + " Label - Open");
        finishedPosOpenText[n - 1] = SceneObjectUtils::FindChild(finishedPanel, position + " Text - Open");
        const std::string diamond = "Diamond " + std::to_string(n);
        finishedDiamondFull[n - 1] = SceneObjectUtils::FindChild(finishedPanel, diamond + " - Full");
        finishedDiamondEmpty[n - 1] = SceneObjectUtils::FindChild(finishedPanel, diamond + " - Empty");
    }
    finishedPos2Diamonds = SceneObjectUtils::FindChild(finishedPanel, "Position 2 - Diamonds");
    finishedPos3Diamonds = SceneObjectUtils::FindChild(finishedPanel, "Position 3 - Diamonds");
    finishedCoinsText = SceneObjectUtils::FindChild<engine::UiText>(finishedPanel, "Coins Text");
    finishedTimeText = SceneObjectUtils::FindChild<engine::UiText>(finishedPanel, "Time Text");
    finishedProgressBarImage = SceneObjectUtils::FindChild<engine::UiImage>(finishedPanel, "Progress Bar Progress");
    finishedProgressBarText = SceneObjectUtils::FindChild<engine::UiText>(finishedPanel, "Progress Bar Text");

    finishedPanelTutoral = SceneObjectUtils::FindChild(gameCanvas, "Screen - Finished Screen Tutorial");
    finishedHomeButtonTutoral = UIUtils::FindChildAndAddOnClickEvent(
        finishedPanelTutoral, "Home Button", [this] { FinishedButtonClicked(FinishedButtonType::Menue); });
    finishedShopButtonTutoral = UIUtils::FindChildAndAddOnClickEvent(
        finishedPanelTutoral, "Shop Button", [this] { FinishedButtonClicked(FinishedButtonType::Shop); });
    finishedContinueButtonTutorial = UIUtils::FindChildAndAddOnClickEvent(
        finishedPanelTutoral, "Button Continue", [this] { FinishedButtonClicked(FinishedButtonType::Continue); });
}

void UIController::ShowFinishedPlayers(int playerIndex, const PlayerPropertiesList& finishedPlayers) {
    const int finished = finishedPlayers ? static_cast<int>(finishedPlayers->size()) : 0;
    for (int k = 0; k < kRunnerSlots; ++k) {
        const bool taken = k < finished;
        const bool own = taken && (*finishedPlayers)[k].index == playerIndex;
        const bool other = taken && !own;
        SetFinishedActive(finishedPosPlayerLabel[k], own);
        SetFinishedActive(finishedPosPlayerText[k], own);
        SetFinishedActive(finishedPosLabel[k], other);
        SetFinishedActive(finishedPosText[k], other);
        SetFinishedActive(finishedPosOpenLabel[k], !taken);
        SetFinishedActive(finishedPosOpenText[k], !taken);
        if (own) SetFinishedLabel(finishedPosPlayerText[k], (*finishedPlayers)[k].nickname);
        if (other) SetFinishedLabel(finishedPosText[k], (*finishedPlayers)[k].nickname);
    }
    SetFinishedActive(finishedPos2Diamonds, finished >= 2);
    SetFinishedActive(finishedPos3Diamonds, finished >= 3);
}

void UIController::LightFinishedDiamond(int slot, int64_t& shown) {
    // A place bonus beyond the four slots still counts; it only has no slot to light.
    if (slot >= 0 && slot < kRunnerSlots) {
        SetFinishedActive(finishedDiamondFull[slot], true);
        SetFinishedActive(finishedDiamondEmpty[slot], false);
    }
    ++shown;
    SetFinishedLabel(finishedCurrentDiamondsText, Grouped(shown));
}

void UIController::OnShowFinishedScreen(const ShowFinishedScreenEvent& message) {
    cancelFinishedScreenAnimation = false;
    StartRoutine(ShowFinishedScreen(message));
}

void UIController::OnUpdateFinishedScreen(const UpdateFinishedScreenEvent& message) {
    ShowFinishedPlayers(message.PlayerIndex, message.FinishedPlayers);
}

void UIController::OnInputTouch(const InputTouchEvent&) { cancelFinishedScreenAnimation = true; }

engine::Routine UIController::ShowFinishedScreen(ShowFinishedScreenEvent fs) {
    // The player sees the finish line before the results cover it; a tap does not cut this short.
    co_await engine::Wait(kFirstWaitSeconds);

    if (PlayerData().LevelFinishedCount <= kTutorialRaces) {
        UIUtils::SwitchPanels(displayAndControlsPanel, finishedPanelTutoral, finishedContinueButtonTutorial);
        co_return;
    }
    UIUtils::SwitchPanels(displayAndControlsPanel, finishedPanel, finishedContinueButton);

    // The bar and the remainders divide by it; the match controller never sends less than 1.
    const int64_t perDiamond = std::max<int64_t>(fs.DiamondPerPoints, 1);
    auto showBar = [this, perDiamond](int64_t points) {
        if (finishedProgressBarImage)
            finishedProgressBarImage->fillAmount = static_cast<float>(static_cast<double>(points) / perDiamond);
        SetFinishedLabel(finishedProgressBarText, Grouped(points));
    };

    int64_t shown = fs.OldDiamondCount;
    SetFinishedLabel(finishedCurrentDiamondsText, Grouped(shown));
    ShowFinishedPlayers(fs.PlayerIndex, fs.FinishedPlayers);
    SetFinishedLabel(finishedCoinsText, std::to_string(fs.Coins));
    SetFinishedLabel(finishedTimeText, MinutesAndSeconds(fs.Seconds));
    showBar(fs.OldPointCount);
    for (int slot = 0; slot < kRunnerSlots; ++slot) {
        SetFinishedActive(finishedDiamondFull[slot], false);
        SetFinishedActive(finishedDiamondEmpty[slot], true);
    }

    co_await WaitUnlessSkipped(cancelFinishedScreenAnimation, kBeforeDiamondsSeconds);
    for (int slot = 0; slot < fs.Diamonds; ++slot) {
        LightFinishedDiamond(slot, shown);
        if (!cancelFinishedScreenAnimation) co_await WaitUnlessSkipped(cancelFinishedScreenAnimation, kDiamondSeconds);
    }

    // The coins' points, then the time bonus the match controller added on top of them.
    const int64_t coinPoints = static_cast<int64_t>(fs.Coins) * fs.PointsPerCoin;
    const int64_t timePoints = std::max<int64_t>(0, static_cast<int64_t>(fs.NewPointCount) - fs.OldPointCount - coinPoints);
    struct Phase {
        int64_t amount;
        int64_t points;
        engine::UiText* label;
        bool asTime;
        const char* endText;
    };
    const Phase phases[] = {{fs.Coins, coinPoints, finishedCoinsText, false, "0"},
                            {fs.Seconds, timePoints, finishedTimeText, true, "00:00"}};

    int frames = 0;
    int64_t base = fs.OldPointCount;
    for (const Phase& phase : phases) {
        const float end = engine::Time::time() + kPhaseSeconds;
        // Till the end time every frame converts its share; the end itself converts the rest, so
        // that a bar wrapping on the last few points still lights its diamond.
        bool last = false;
        while (!last) {
            const float now = engine::Time::time();
            last = cancelFinishedScreenAnimation || now >= end;
            const double share = last ? 1.0 : std::clamp(1.0 - (end - now) / kPhaseSeconds, 0.0, 1.0);
            const int64_t converted = static_cast<int64_t>(static_cast<double>(phase.amount) * share);
            // The points follow the shown amount: a label that has not moved has added nothing.
            const int64_t points = last ? phase.points
                                   : phase.amount > 0 ? phase.points * converted / phase.amount
                                                      : static_cast<int64_t>(static_cast<double>(phase.points) * share);
            const int64_t rest = phase.amount - converted;
            SetFinishedLabel(phase.label, phase.asTime ? MinutesAndSeconds(rest) : std::to_string(rest));
            int64_t current = base + points;
            while (current >= perDiamond) {
                LightFinishedDiamond(fs.Diamonds, shown);
                base -= perDiamond;
                current -= perDiamond;
            }
            showBar(current);
            if (last) break;
            if (finishedCoinSound && ++frames % kSoundEveryFrames == 0)
                NotificationCenter::Publish(PlayOneShotEvent(finishedCoinSound));
            co_await engine::NextFrame();
        }
        SetFinishedLabel(phase.label, phase.endText);
        base += phase.points;
    }
    showBar(static_cast<int64_t>(fs.NewPointCount) % perDiamond);
}

void UIController::FinishedButtonClicked(FinishedButtonType type) {
    cancelFinishedScreenAnimation = true;
    finishedButtonType = type;
    const GameData& data = PlayerData();
    if (data.ShowAds && data.LevelFinishedCount > kTutorialRaces) {
        auto* game = engine::Engine::Get().FindObjectOfType<GameController>();
        const float probability = game ? game->adProbability : kDefaultAdProbability;
        if (engine::Random::value() <= probability) {
            UIUtils::HidePanel(finishedPanel);
            NotificationCenter::Publish(ShowAdEvent());
            return;
        }
    }
    NotificationCenter::Publish(AfterShowAdEvent(false));
    finishedButtonType = FinishedButtonType::None;
}

void UIController::OnAfterShowAd(const AfterShowAdEvent& message) {
    if (message.SetSelectedShopOkButton) {
        // Watched from the shop of the menu: nothing of the finished screen waits for it.
        finishedButtonType = FinishedButtonType::None;
        return;
    }
    // The race that ended the tutorial leads to the menu, whichever button was pressed.
    if (PlayerData().LevelFinishedCount == kTutorialRaces && finishedButtonType != FinishedButtonType::None)
        finishedButtonType = FinishedButtonType::Menue;
    const FinishedButtonType action = finishedButtonType;
    finishedButtonType = FinishedButtonType::None;
    switch (action) {
        case FinishedButtonType::Continue:
            // Over the finished screen, which stays behind it.
            UIUtils::ShowPanel(searchPlayerPanel, searchPlayerCloseButton);
            NotificationCenter::Publish(StartGameEvent());
            break;
        case FinishedButtonType::Shop:
            if (auto* game = engine::Engine::Get().FindObjectOfType<GameController>()) game->ShowShop = true;
            NotificationCenter::Publish(LoadSceneEvent("Menue"));
            break;
        case FinishedButtonType::Menue:
            NotificationCenter::Publish(LoadSceneEvent("Menue"));
            break;
        case FinishedButtonType::None:
            break;
    }
}

}  // namespace rampion
