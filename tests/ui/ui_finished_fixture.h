#pragma once
// The finished screen as a level scene has it: the game's own race canvas and screen controller,
// a step of 1/64 s (exact in binary, so that the screen's waits land on known frames), the
// player's records in the test's hands, and a journal of what the screen publishes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/ui/RaceCanvas.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/foundation/Events.h"
#include "game/ui/UIController.h"
#include "game/ui/UILocalization.h"
#include "game/ui/UIUtils.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "support/EngineFixture.h"

namespace finished_test {

inline constexpr float kStep = 1.0f / 64.0f;

inline rampion::PlayerProperties Runner(int index, std::string nickname) {
    rampion::PlayerProperties runner;
    runner.type = "Tamarek";
    runner.outfit = "Outfit 1";
    runner.nickname = std::move(nickname);
    runner.index = index;
    return runner;
}

inline rampion::PlayerPropertiesList Order(std::vector<rampion::PlayerProperties> runners) {
    return std::make_shared<const std::vector<rampion::PlayerProperties>>(std::move(runners));
}

// What the match controller sends, the defaults its own: 100 points a coin and a second, 100000
// a diamond. NewPointCount is left to the case: it is what was credited.
struct Result {
    int seconds = 75;
    int coins = 50;
    int diamonds = 3;
    int oldPoints = 99000;
    int newPoints = 99000 + 5000 + 9600;
    int oldDiamonds = 10;
    int playerIndex = 0;
    rampion::PlayerPropertiesList finished = Order({Runner(0, "Anna")});

    rampion::ShowFinishedScreenEvent Event() const {
        return rampion::ShowFinishedScreenEvent(seconds, 100, coins, 100, diamonds, 100000, oldPoints, newPoints,
                                                oldDiamonds, playerIndex, finished);
    }
};

// The screen's messages, counted, and the scenes asked for.
struct Journal {
    int ads = 0;
    int afterAds = 0;
    int startGames = 0;
    int sounds = 0;
    std::vector<std::string> scenes;
    void OnShowAd(const rampion::ShowAdEvent&) { ++ads; }
    void OnAfterShowAd(const rampion::AfterShowAdEvent&) { ++afterAds; }
    void OnStartGame(const rampion::StartGameEvent&) { ++startGames; }
    void OnPlayOneShot(const rampion::PlayOneShotEvent&) { ++sounds; }
    void OnLoadScene(const rampion::LoadSceneEvent& message) { scenes.push_back(message.Scene); }
    void Wire(bool on) {
        using rampion::NotificationCenter;
        if (on) {
            NotificationCenter::Subscribe<&Journal::OnShowAd>(this);
            NotificationCenter::Subscribe<&Journal::OnAfterShowAd>(this);
            NotificationCenter::Subscribe<&Journal::OnStartGame>(this);
            NotificationCenter::Subscribe<&Journal::OnPlayOneShot>(this);
            NotificationCenter::Subscribe<&Journal::OnLoadScene>(this);
        } else {
            NotificationCenter::Unsubscribe<&Journal::OnShowAd>(this);
            NotificationCenter::Unsubscribe<&Journal::OnAfterShowAd>(this);
            NotificationCenter::Unsubscribe<&Journal::OnStartGame>(this);
            NotificationCenter::Unsubscribe<&Journal::OnPlayOneShot>(this);
            NotificationCenter::Unsubscribe<&Journal::OnLoadScene>(this);
        }
    }
};

class FinishedScreenTest : public testing_support::EngineTest {
protected:
    FinishedScreenTest() : EngineTest(kStep) {
        rampion::UIUtils::ResetForTests();
        rampion::UIController::SetGameDataSource([this]() -> rampion::GameData& { return data; });
        data.LevelFinishedCount = 8;
        data.ShowAds = false;
        // Built as a level scene is, so that the screen controller wakes with its canvas set.
        engine().RegisterScene("Wildwest", [this](engine::Scene&) { canvas = content::ui::BuildRaceCanvas(nullptr); });
        engine().LoadScene("Wildwest");
        Frames(1);
        controller = engine::Find(content::ui::kUiControllerObject)->GetComponent<rampion::UIController>();
        // Whatever the machine's language: the English grouping.
        rampion::UILocalization::Instance()->localization["Thousands Separator"] = ",";
        // The race is running: its display is up.
        controller->displayAndControlsPanel->SetActive(true);
        journal_.Wire(true);
    }
    ~FinishedScreenTest() override {
        journal_.Wire(false);
        engine_.reset();
        rampion::UIController::SetGameDataSource(nullptr);
        rampion::UIUtils::ResetForTests();
    }

    engine::GameObject* Under(const char* screen, const std::string& name) const {
        engine::GameObject* found = canvas->FindDescendant(screen)->FindDescendant(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    engine::GameObject* Named(const std::string& name) const { return Under("Screen - Finished Screen", name); }
    std::string Text(const std::string& name) const { return Named(name)->GetComponent<engine::UiText>()->text; }
    float Fill() const { return Named("Progress Bar Progress")->GetComponent<engine::UiImage>()->fillAmount; }
    bool On(const std::string& name) const { return Named(name)->activeSelf(); }
    // Which of the four diamond slots are lit, "-" for an empty one: "xxx-".
    std::string Slots() const {
        std::string slots;
        for (int n = 1; n <= 4; ++n) {
            const std::string slot = "Diamond " + std::to_string(n);
            const bool full = On(slot + " - Full");
            EXPECT_NE(full, On(slot + " - Empty")) << slot;
            slots += full ? 'x' : '-';
        }
        return slots;
    }
    static double Now() { return engine::Time::time(); }
    // Frames until the game's clock reads `seconds` or later.
    void Until(double seconds) {
        while (Now() < seconds - 1e-9) Frames(1);
    }
    static void Publish(const rampion::Notification& message) { rampion::NotificationCenter::Publish(message); }
    // Shown now, the clock then reading `start`.
    double Show(const Result& result) {
        const double start = Now();
        Publish(result.Event());
        return start;
    }

    rampion::GameData data;
    engine::GameObject* canvas = nullptr;
    rampion::UIController* controller = nullptr;
    Journal journal_;
};

}  // namespace finished_test
