// The finished screen's standings rows and its ways on: the practice races' screen, Continue, Shop
// and Home, the race that ends the practice leading to the menu whatever is pressed, and the ad
// that may come first (never in the practice races, never for a player without ads).
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/match/GameController.h"
#include "ui/ui_finished_fixture.h"

namespace finished_test {
namespace {

using Button = rampion::UIController::FinishedButtonType;

class FinishedButtonsTest : public FinishedScreenTest {
protected:
    FinishedButtonsTest() {
        rampion::GameController::ResetForTests();
        game = engine::GameObject::Create("Game Controller")->AddComponent<rampion::GameController>();
        game->SetGameDataSource([this]() -> rampion::GameData& { return data; });
        Frames(1);
    }
    ~FinishedButtonsTest() override {
        engine_.reset();
        rampion::GameController::ResetForTests();
    }

    // Which pair of a standings row shows, with its name: "plain Bo", "player Anna", "open" ("?"
    // for none or more than one).
    std::string Row(int place) const {
        const std::string position = "Position " + std::to_string(place);
        const bool plain = On(position + " Label") && On(position + " Text");
        const bool player = On(position + " Label - Player") && On(position + " Text - Player");
        const bool open = On(position + " Label - Open") && On(position + " Text - Open");
        if (plain + player + open != 1) return "?";
        if (plain) return "plain " + Text(position + " Text");
        if (player) return "player " + Text(position + " Text - Player");
        return "open";
    }
    std::vector<std::string> Rows() const { return {Row(1), Row(2), Row(3), Row(4)}; }

    engine::Button* ButtonOf(const char* screen, Button type) const {
        const char* name = type == Button::Continue ? "Button Continue" : type == Button::Shop ? "Shop Button" : "Home Button";
        return Under(screen, name)->GetComponent<engine::Button>();
    }
    // The screen shown after the first 1.2 s, for the race count of the player's records.
    void ShowAfterRace(int levelFinishedCount) {
        data.LevelFinishedCount = levelFinishedCount;
        Show(Result{});
        // The display's hide is over too.
        Frames(static_cast<int>(1.5f / kStep));
    }

    rampion::GameController* game = nullptr;
};

TEST_F(FinishedButtonsTest, TwoFinishedRunnersFillTwoRowsAndTheOthersFollowWhileItCounts) {
    Result result;
    result.diamonds = 2;
    result.finished = Order({Runner(3, "Bo"), Runner(0, "Anna")});
    Show(result);
    Frames(static_cast<int>(1.3f / kStep));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"plain Bo", "player Anna", "open", "open"}));
    EXPECT_TRUE(On("Position 2 - Diamonds"));
    EXPECT_FALSE(On("Position 3 - Diamonds"));

    // A third runner comes in while the coins are counted.
    Frames(static_cast<int>(1.6f / kStep));
    ASSERT_NE(Text("Coins Text"), "50");
    ASSERT_NE(Text("Coins Text"), "0");
    Publish(rampion::UpdateFinishedScreenEvent(0, Order({Runner(3, "Bo"), Runner(0, "Anna"), Runner(1, "Cy")})));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"plain Bo", "player Anna", "plain Cy", "open"}));
    EXPECT_TRUE(On("Position 3 - Diamonds"));

    // The counting went on undisturbed: two place diamonds, the bonus in the third slot.
    Frames(static_cast<int>(3.0f / kStep));
    EXPECT_EQ(Slots(), "xxx-");
    EXPECT_EQ(Text("Current Diamonds Text"), "13");
    EXPECT_EQ(Text("Coins Text"), "0");
    EXPECT_EQ(Text("Time Text"), "00:00");
    EXPECT_EQ(Text("Progress Bar Text"), "13,600");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"plain Bo", "player Anna", "plain Cy", "open"}));
}

TEST_F(FinishedButtonsTest, ThePracticeRacesShowTheirOwnScreenAndTheThirdLeadsToTheMenuWhateverIsPressed) {
    struct Case {
        int levelFinishedCount;
        Button pressed;
        int startGames;
        std::vector<std::string> scenes;
        bool showShop;
    };
    const std::vector<Case> cases = {
        {3, Button::Continue, 0, {"Menue"}, false}, {3, Button::Shop, 0, {"Menue"}, false},
        {3, Button::Menue, 0, {"Menue"}, false},     {1, Button::Continue, 1, {}, false},
        {2, Button::Shop, 0, {"Menue"}, true},      {2, Button::Menue, 0, {"Menue"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("race " + std::to_string(c.levelFinishedCount) + ", button " +
                     std::to_string(static_cast<int>(c.pressed)));
        controller->displayAndControlsPanel->SetActive(true);
        journal_ = Journal{};
        game->ShowShop = false;
        ShowAfterRace(c.levelFinishedCount);
        engine::GameObject* practice = canvas->FindDescendant("Screen - Finished Screen Tutorial");
        EXPECT_TRUE(practice->activeSelf());
        EXPECT_FALSE(controller->finishedPanel->activeSelf());
        EXPECT_FALSE(controller->displayAndControlsPanel->activeSelf());
        EXPECT_EQ(engine::EventSystem::Of(engine()).currentSelected(), controller->finishedContinueButtonTutorial);
        EXPECT_EQ(Text("Coins Text"), "0") << "no figures on the practice screen";

        ButtonOf("Screen - Finished Screen Tutorial", c.pressed)->Press();
        EXPECT_EQ(journal_.startGames, c.startGames);
        EXPECT_EQ(journal_.scenes, c.scenes);
        EXPECT_EQ(game->ShowShop, c.showShop);
        EXPECT_EQ(journal_.ads, 0);
        EXPECT_EQ(controller->finishedButtonType, Button::None);
        if (c.startGames) {
            Frames(1);
            EXPECT_TRUE(controller->searchPlayerPanel->activeSelf()) << "the search over the finished screen";
            EXPECT_TRUE(practice->activeSelf());
        }
        practice->SetActive(false);
        controller->searchPlayerPanel->SetActive(false);
    }
}

TEST_F(FinishedButtonsTest, NoAdInTheFirstThreeRacesNorForAPlayerWithoutAdsAndAnAdHoldsTheActionTillItIsDone) {
    engine::Random::InitState(7u);
    game->adProbability = 1.0f;
    data.ShowAds = true;
    for (int race : {1, 2, 3}) {
        SCOPED_TRACE(race);
        journal_ = Journal{};
        data.LevelFinishedCount = race;
        for (int press = 0; press < 20; ++press) controller->FinishedButtonClicked(Button::Menue);
        EXPECT_EQ(journal_.ads, 0);
        EXPECT_EQ(journal_.afterAds, 20) << "each press acts at once";
    }
    data.ShowAds = false;
    data.LevelFinishedCount = 9;
    controller->FinishedButtonClicked(Button::Menue);
    EXPECT_EQ(journal_.ads, 0);

    // From the fourth race on, with ads: the screen goes, the ad comes, and Continue waits.
    data.ShowAds = true;
    ShowAfterRace(4);
    ASSERT_TRUE(controller->finishedPanel->activeSelf());
    journal_ = Journal{};
    ButtonOf("Screen - Finished Screen", Button::Continue)->Press();
    EXPECT_EQ(journal_.ads, 1);
    EXPECT_EQ(journal_.afterAds, 0);
    EXPECT_EQ(journal_.startGames, 0);
    EXPECT_EQ(controller->finishedButtonType, Button::Continue);
    EXPECT_TRUE(controller->cancelFinishedScreenAnimation) << "the counting jumps to its end";
    Frames(static_cast<int>(0.5f / kStep));
    EXPECT_FALSE(controller->finishedPanel->activeSelf()) << "hidden for the ad";
    // The ad's outcome confirmed in the message box: the waiting action happens.
    Publish(rampion::AfterShowAdEvent(false));
    EXPECT_EQ(journal_.startGames, 1);
    EXPECT_EQ(controller->finishedButtonType, Button::None);
    // Once: a second confirmation finds nothing waiting.
    Publish(rampion::AfterShowAdEvent(false));
    EXPECT_EQ(journal_.startGames, 1);
    EXPECT_TRUE(journal_.scenes.empty());

    // Never drawn: no ad, whatever the dice say.
    game->adProbability = 0.0f;
    for (int press = 0; press < 20; ++press) controller->FinishedButtonClicked(Button::Shop);
    EXPECT_EQ(journal_.ads, 1);
    EXPECT_EQ(journal_.scenes.size(), 20u);
    EXPECT_TRUE(game->ShowShop);
}

TEST_F(FinishedButtonsTest, FromContinueTheArrowKeysReachTheOtherTwoButtons) {
    for (int race : {8, 2}) {
        SCOPED_TRACE(race);
        controller->displayAndControlsPanel->SetActive(true);
        ShowAfterRace(race);
        const char* screen = race > 3 ? "Screen - Finished Screen" : "Screen - Finished Screen Tutorial";
        auto& events = engine::EventSystem::Of(engine());
        ASSERT_EQ(events.currentSelected(), Under(screen, "Button Continue"));
        events.Move(engine::MoveDirection::Left);
        EXPECT_EQ(events.currentSelected(), Under(screen, "Shop Button"));
        events.Move(engine::MoveDirection::Left);
        EXPECT_EQ(events.currentSelected(), Under(screen, "Home Button"));
        events.Move(engine::MoveDirection::Right);
        events.Move(engine::MoveDirection::Right);
        EXPECT_EQ(events.currentSelected(), Under(screen, "Button Continue"));
        canvas->FindDescendant(screen)->SetActive(false);
    }
}

}  // namespace
}  // namespace finished_test
