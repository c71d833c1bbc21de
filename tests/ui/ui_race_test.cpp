// The screen controller's race side, on a race canvas built here with the names the level scenes
// use: set-up, runner slots and progress bars, the countdown and its tiles, the head-up display,
// level loading, the first race's tutorial, and the list of subscriptions.
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "game/foundation/Events.h"
#include "game/ui/UIController.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "ui/ui_panels_fixture.h"

namespace ui_test {
namespace {

using rampion::NotificationCenter;
using rampion::PlayerProperties;
using rampion::UIController;

// The nickname is what a countdown tile shows, and it is made from the index: Runner(7) is called
// "Runner 7". The type picks the tile template, so one that was not passed to RegisterTile has
// none.
PlayerProperties Runner(int index, std::string type = "Tamarek") {
    PlayerProperties runner;
    runner.type = std::move(type);
    runner.outfit = "Outfit 1";
    runner.nickname = "Runner " + std::to_string(index);
    runner.index = index;
    return runner;
}

// Puts the fixture's own data and match behind the controller's static sources and keeps pointers
// to the widgets. The controller is not made here: a test first sets data and calls Join as
// needed, then calls CreateController, publishes messages and reads the widgets back.
class RaceScreensTest : public UiTest {
protected:
    RaceScreensTest() {
        UIController::SetGameDataSource([this]() -> rampion::GameData& { return data; });
        // Reads match at the time of the call, so a later Join is seen too. Until a test calls
        // Join the result is null, and several tests create the controller that way.
        UIController::SetMatchSource([this] { return std::shared_ptr<const rampion::JoinMatchMessage>(match); });
        BuildCanvas();
        RegisterTile("Tamarek");
    }
    ~RaceScreensTest() override {
        // The engine goes first, while data and match still exist; as a member of the base class
        // it would otherwise outlive them. The sources are cleared next, because their lambdas
        // capture this and are held in static state.
        engine_.reset();
        UIController::SetGameDataSource(nullptr);
        UIController::SetMatchSource(nullptr);
    }

    void BuildCanvas() {
        canvas = Object("Race Canvas");
        hud = Object("Screen - Displays & Controls", canvas);
        points = Label("Points Text", hud);
        distance = Label("Distance Text", Object("Distance Display", hud));
        time = Label("Time Text", hud);
        for (int n = 1; n <= 4; ++n) bars.push_back(Object("Distance " + std::to_string(n), hud)->AddComponent<engine::Slider>());
        hudButton = MakeButton("Special Power Button", hud);

        countdown = Object("Screen - Countdown", canvas);
        countdownText = Label("Text Countdown", countdown);
        engine::AnimatorControllerBuilder pop("Countdown Text");
        pop.AddTrigger("Show");
        pop.AddState("Idle");
        pop.AddState("Pop").Length(0.5f);
        // The transition starts from any state, Pop included, so a count that arrives within the
        // half second of the previous pop can start it again.
        pop.AddAnyStateTransition("Pop").When("Show").CanTransitionToSelf();
        countdownText->gameObject()->AddComponent<engine::Animator>(pop.Build());
        grid = Object("Background Bar", countdown);

        for (const char* name : {"Screen - Tutorial Movement", "Screen - Tutorial Slide", "Screen - Tutorial Jump",
                                 "Screen - Tutorial Punch"}) {
            engine::GameObject* hint = Object(name, canvas);
            hint->SetActive(false);
            tutorials.push_back(hint);
        }

        messageBox = Object("Screen - Message Box", canvas, "DontHide");
        messageOk = MakeButton("Button OK", messageBox, "DontHide");
        search = TriggerPanel("Screen - Search Players", canvas);
        searchClose = MakeButton("Button Close", search);
        loading = TriggerPanel("Screen - Loading Level", canvas);
        loadingBar = Object("Progress Bar Progress", loading)->AddComponent<engine::UiImage>();
        loading->SetActive(false);
    }

    // The offset from the origin lets the countdown test see that a tile keeps the template's
    // position in the grid. Both texts are attached before ownership of the detached template
    // moves to the engine.
    void RegisterTile(const std::string& character) {
        auto tile = engine::GameObject::CreateDetached("Connected " + character);
        tile->transform().localPosition = {12.0f, -4.0f, 0.0f};
        engine::GameObject::Create("Player Name Text", tile.get())->AddComponent<engine::UiText>();
        engine::GameObject::Create("Player Name Text - Selected", tile.get())->AddComponent<engine::UiText>();
        engine().RegisterTemplate("Prefabs/Players/Connected " + character, std::move(tile));
    }

    // The controller as the level scene wakes it, its race canvas set.
    UIController* CreateController() {
        engine::GameObject* object = Object("UI Controller");
        // Inactive while the component is added, so the controller does not wake until the second
        // SetActive, when gameCanvas is set. On an active object it would wake without its canvas.
        object->SetActive(false);
        auto* controller = object->AddComponent<UIController>();
        controller->gameCanvas = canvas;
        object->SetActive(true);
        return controller;
    }

    // Takes myIndex as it is, in range or not, which the tests with bad indices rely on. The
    // runners keep their order, and the tiles follow it.
    void Join(std::vector<PlayerProperties> runners, int myIndex) {
        match = std::make_shared<rampion::JoinMatchMessage>();
        match->myIndex = myIndex;
        match->players = std::move(runners);
    }

    // Reads a bar's own switch, not whether it can be seen, so a bar counts as on during the
    // countdown although the head-up display above it is still off.
    std::vector<bool> BarsOn() const {
        std::vector<bool> on;
        for (const engine::Slider* bar : bars) on.push_back(bar->gameObject()->activeSelf());
        return on;
    }
    std::vector<float> BarValues() const {
        std::vector<float> values;
        for (const engine::Slider* bar : bars) values.push_back(bar->value());
        return values;
    }

    static void Publish(const rampion::Notification& message) { NotificationCenter::Publish(message); }

    rampion::GameData data;
    std::shared_ptr<rampion::JoinMatchMessage> match;

    // The engine owns the objects behind this pointer and those below. They dangle once the
    // destructor has reset it, or once a test has destroyed the object.
    engine::GameObject* canvas = nullptr;
    engine::GameObject* hud = nullptr;
    engine::UiText* points = nullptr;
    engine::UiText* distance = nullptr;
    engine::UiText* time = nullptr;
    std::vector<engine::Slider*> bars;
    engine::Button* hudButton = nullptr;
    engine::GameObject* countdown = nullptr;
    engine::UiText* countdownText = nullptr;
    engine::GameObject* grid = nullptr;
    std::vector<engine::GameObject*> tutorials;
    engine::GameObject* messageBox = nullptr;
    engine::Button* messageOk = nullptr;
    engine::GameObject* search = nullptr;
    engine::Button* searchClose = nullptr;
    engine::GameObject* loading = nullptr;
    engine::UiImage* loadingBar = nullptr;
};

TEST_F(RaceScreensTest, CreationFindsTheScreensAndSwitchesTheRaceOnesOff) {
    // With no level finished the controller looks up the hint panels too, so their names are
    // covered here.
    data.LevelFinishedCount = 0;
    UIController* controller = CreateController();

    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "every named object is there";
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
    EXPECT_EQ(BarsOn(), std::vector<bool>(4, false));
    EXPECT_EQ(hudButton->transition, engine::SelectableTransition::None);
    EXPECT_EQ(messageOk->transition, engine::SelectableTransition::None);
    EXPECT_EQ(controller->tutorialPunch, tutorials[3]);
    EXPECT_EQ(controller->countdownGrid, grid);
    EXPECT_EQ(controller->levelLoadingProgressBar, loadingBar);
    EXPECT_EQ(controller->searchPlayerCloseButton, searchClose->gameObject());
    EXPECT_EQ(rampion::UIUtils::messagePanel(), messageBox);
    EXPECT_EQ(rampion::UIUtils::messageOkButton(), messageOk->gameObject());

    // OK closes the box for now.
    rampion::UIUtils::ShowMessage(nullptr);
    // Checked before the press, since a box that had not opened would also be found closed
    // afterwards.
    ASSERT_TRUE(messageBox->activeSelf());
    messageOk->Press();
    EXPECT_FALSE(messageBox->activeSelf());
}

// The local runner gets slot 0, the runner with index 0 takes the slot this leaves free, and the
// others keep their own. With myIndex 2 the indices 0, 1, 2, 3 go to slots 2, 1, 0, 3; with
// myIndex 0 nothing moves.
TEST_F(RaceScreensTest, RunnerSlotsTradeTheLocalRunnerWithIndexZero) {
    struct Case {
        int myIndex;
        std::vector<int> slotOfIndex;  // for the indices 0 to 3
    };
    for (const Case& c : {Case{0, {0, 1, 2, 3}}, Case{2, {2, 1, 0, 3}}, Case{3, {3, 1, 2, 0}}}) {
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(UIController::RunnerSlot(index, c.myIndex), c.slotOfIndex[index])
                << "index " << index << ", myIndex " << c.myIndex;
    }
    // Either number outside 0 to 3 gives -1: the first two pairs have a bad index, the last two a
    // bad myIndex.
    for (auto [index, myIndex] : {std::pair{4, 0}, std::pair{-1, 0}, std::pair{0, 4}, std::pair{1, -1}})
        EXPECT_EQ(UIController::RunnerSlot(index, myIndex), -1) << index << ", " << myIndex;

    // Through the bus, with myIndex 2: index 0's meters fill bar 2, the local runner's bar 0.
    Join({Runner(0), Runner(1), Runner(2), Runner(3)}, 2);
    CreateController();
    Publish(rampion::TotalDistanceEvent(400, 60));
    Publish(rampion::CurrentMeterEvent(100.0f));
    Publish(rampion::OtherPlayerCurrentMeterEvent(0, 200.0f));
    Publish(rampion::OtherPlayerCurrentMeterEvent(1, 40.0f));
    Publish(rampion::OtherPlayerCurrentMeterEvent(3, 400.0f));
    // Meters divided by the length of 400: the local runner's 100 give 0.25 in bar 0, index 1's 40
    // give 0.1, index 0's 200 give 0.5 in bar 2, and index 3's 400 fill bar 3.
    EXPECT_EQ(BarValues(), (std::vector<float>{0.25f, 0.1f, 0.5f, 1.0f}));

    // A new track starts every bar over.
    Publish(rampion::TotalDistanceEvent(800, 120));
    EXPECT_EQ(BarValues(), std::vector<float>(4, 0.0f));
}

TEST_F(RaceScreensTest, TheCountdownShowsATileAndABarPerRunner) {
    data.LevelFinishedCount = 3;
    // The local runner is second in the list. The slots of the two are swapped for the bars, but
    // the tiles stay in list order, so the loop below expects the local one at position 1.
    Join({Runner(0), Runner(1)}, 1);
    CreateController();
    search->SetActive(true);

    Publish(rampion::CountDownStartedEvent());
    EXPECT_TRUE(countdown->activeSelf());
    // Read before a frame runs, since an animator clears a trigger when it takes the transition.
    EXPECT_TRUE(search->GetComponent<engine::Animator>()->IsTriggerSet("Hide"));
    EXPECT_EQ(BarsOn(), (std::vector<bool>{true, true, false, false}));

    ASSERT_EQ(grid->childCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* tile = grid->child(i);
        EXPECT_EQ(tile->name(), "Connected Tamarek");
        EXPECT_EQ(tile->transform().localPosition, glm::vec3(12.0f, -4.0f, 0.0f)) << "placed as the template is";
        auto* plain = tile->FindDescendant("Player Name Text");
        auto* selected = tile->FindDescendant("Player Name Text - Selected");
        const bool local = i == 1;
        auto* named = local ? selected : plain;
        auto* other = local ? plain : selected;
        EXPECT_EQ(named->GetComponent<engine::UiText>()->text, "Runner " + std::to_string(i));
        EXPECT_TRUE(named->activeSelf());
        EXPECT_FALSE(other->activeSelf());
        EXPECT_EQ(other->GetComponent<engine::UiText>()->text, "");
    }
}

TEST_F(RaceScreensTest, AMissingTileTemplateIsLoggedAndTheRunnerStillGetsItsBar) {
    data.LevelFinishedCount = 3;
    // No template is registered for Nuri. Tile and bar do not depend on each other: the grid ends
    // with one child, yet two bars are on.
    Join({Runner(0), Runner(1, "Nuri")}, 0);
    CreateController();

    Publish(rampion::CountDownStartedEvent());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Prefabs/Players/Connected Nuri"));
    EXPECT_EQ(grid->childCount(), 1u);
    EXPECT_EQ(BarsOn(), (std::vector<bool>{true, true, false, false}));
}

TEST_F(RaceScreensTest, CountsShowAndFireTheTextsShowTriggerEachTime) {
    CreateController();
    auto* pop = countdownText->GetComponent<engine::Animator>();
    Publish(rampion::CountDownStartedEvent());
    Frames(1);
    // The trigger is looked at on both sides of a frame: set after the message, gone once the
    // animator has used it. Without the second look, a trigger left over from 3 would pass for
    // that of 2.
    for (int count : {3, 2, 1}) {
        Publish(rampion::CountDownEvent(count));
        EXPECT_EQ(countdownText->text, std::to_string(count));
        EXPECT_TRUE(pop->IsTriggerSet("Show")) << count;
        Frames(1);
        EXPECT_FALSE(pop->IsTriggerSet("Show")) << "the pop played for " << count;
    }
}

TEST_F(RaceScreensTest, TheGameStartShowsTheDisplayWithItsLabelsReset) {
    data.LevelFinishedCount = 2;
    CreateController();
    Publish(rampion::CountDownStartedEvent());
    // Puts other values in the labels first, so that "0" and "00:00" afterwards must come from the
    // game start.
    Publish(rampion::PlayerCollectedCoinEvent(17));
    Publish(rampion::CurrentTimeEvent("01:05"));

    Publish(rampion::GameStartedEvent());
    EXPECT_FALSE(countdown->activeSelf());
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_EQ(points->text, "0");
    EXPECT_EQ(time->text, "00:00");

    Publish(rampion::CurrentDistanceEvent(1234));
    Publish(rampion::PlayerCollectedCoinEvent(1234));
    Publish(rampion::CurrentTimeEvent("12:34"));
    EXPECT_EQ(distance->text, "1234");
    EXPECT_EQ(points->text, "1234");
    EXPECT_EQ(time->text, "12:34");
}

TEST_F(RaceScreensTest, LevelLoadingSwitchesFromTheSearchAndFollowsTheProgress) {
    CreateController();
    search->SetActive(true);
    // A part-filled bar, as an earlier load would leave it; the loading message has to empty it
    // before any progress arrives.
    loadingBar->fillAmount = 0.7f;

    Publish(rampion::ShowLevelLoadingEvent());
    EXPECT_FLOAT_EQ(loadingBar->fillAmount, 0.0f);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(loading->GetComponent<engine::Animator>()->IsTriggerSet("Show"));
    EXPECT_TRUE(search->GetComponent<engine::Animator>()->IsTriggerSet("Hide"));
    Publish(rampion::SceneLoadingEvent(0.4f));
    EXPECT_FLOAT_EQ(loadingBar->fillAmount, 0.4f);
}

// When each hint goes on and off, in seconds after the game start.
std::vector<std::tuple<std::string, bool, double>> WatchHints(RaceScreensTest& test,
                                                              const std::vector<engine::GameObject*>& hints,
                                                              engine::Engine& engine, double seconds) {
    std::vector<std::tuple<std::string, bool, double>> changes;
    std::vector<bool> on(hints.size(), false);
    const double start = engine.time().time;
    while (engine.time().time - start < seconds) {
        engine.Frame();
        for (size_t i = 0; i < hints.size(); ++i) {
            // Compares with the state seen last, so a hint adds an entry when it switches and none
            // for the frames in between. Two switches within one frame would go unseen.
            if (hints[i]->activeSelf() == on[i]) continue;
            on[i] = hints[i]->activeSelf();
            changes.emplace_back(hints[i]->name(), on[i], engine.time().time - start);
        }
    }
    std::ignore = test;
    return changes;
}

TEST_F(RaceScreensTest, TheFirstRaceShowsTheFourHintsOverTwentyNineSeconds) {
    data.LevelFinishedCount = 0;
    CreateController();
    Frames(2);
    Publish(rampion::GameStartedEvent());

    using Change = std::tuple<std::string, bool, double>;
    // The first hint comes after 2 seconds, each stays for 6, and the next follows 1 later: 2 + 6
    // = 8, 8 + 1 = 9, 9 + 6 = 15, and so on to 29. The times are compared exactly, so the frame
    // steps have to add up to them without rounding.
    const std::vector<Change> expected = {
        {"Screen - Tutorial Movement", true, 2.0}, {"Screen - Tutorial Movement", false, 8.0},
        {"Screen - Tutorial Slide", true, 9.0},    {"Screen - Tutorial Slide", false, 15.0},
        {"Screen - Tutorial Jump", true, 16.0},    {"Screen - Tutorial Jump", false, 22.0},
        {"Screen - Tutorial Punch", true, 23.0},   {"Screen - Tutorial Punch", false, 29.0},
    };
    // Watches for 6 seconds past the last change, so a hint that came back would show as an extra
    // entry.
    EXPECT_EQ(WatchHints(*this, tutorials, engine(), 35.0), expected);
}

TEST_F(RaceScreensTest, LaterRacesNeitherLookUpNorShowTheHints) {
    data.LevelFinishedCount = 1;
    // Without the hint panels a lookup would be a "not found" in the log.
    for (engine::GameObject* hint : tutorials) engine::Engine::Get().DestroyImmediate(hint);
    UIController* controller = CreateController();
    EXPECT_EQ(controller->tutorialMovement, nullptr);

    Publish(rampion::GameStartedEvent());
    // The same 35 seconds as in the first race, turned into frames, so a hint sequence started by
    // mistake would have had time to run through.
    Frames(static_cast<int>(35.0f / kStep));
    EXPECT_FALSE(log.Contains("Tutorial"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(RaceScreensTest, MetersBeforeTheTrackLengthLeaveTheBarsEmpty) {
    Join({Runner(0), Runner(1)}, 0);
    CreateController();
    // No length is known yet, so there is nothing to divide by, and the bars must stay at 0 for
    // the local runner and the other one alike.
    Publish(rampion::CurrentMeterEvent(50.0f));
    Publish(rampion::OtherPlayerCurrentMeterEvent(1, 70.0f));
    EXPECT_EQ(BarValues(), std::vector<float>(4, 0.0f));

    Publish(rampion::TotalDistanceEvent(200, 30));
    Publish(rampion::CurrentMeterEvent(50.0f));
    EXPECT_FLOAT_EQ(bars[0]->value(), 0.25f);
}

TEST_F(RaceScreensTest, RunnersOutsideTheFourSlotsAreLoggedAndIgnored) {
    // The runner with index 7 stands in the middle, so the two valid ones after it show that a
    // refused runner is skipped without ending the loop. Six runners are also more than the slots,
    // which has a log message of its own.
    Join({Runner(0), Runner(1), Runner(7), Runner(2), Runner(3), Runner(-2)}, 0);
    CreateController();
    Publish(rampion::TotalDistanceEvent(100, 30));

    Publish(rampion::CountDownStartedEvent());
    EXPECT_EQ(BarsOn(), std::vector<bool>(4, true));
    EXPECT_EQ(grid->childCount(), 4u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Runner 7"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "more than four runners"));

    // Index 5 is not in the match at all. With the log cleared, what it holds afterwards comes
    // from the three meter messages.
    log.Clear();
    for (int frame = 0; frame < 3; ++frame) Publish(rampion::OtherPlayerCurrentMeterEvent(5, 10.0f));
    EXPECT_EQ(log.CountContaining("Runner 5"), 1u) << "once, not every frame";
    EXPECT_EQ(BarValues(), std::vector<float>(4, 0.0f));
}

TEST_F(RaceScreensTest, AnOwnIndexOutsideTheSlotsKeepsTheLocalRunnersBarOnly) {
    // With 9 as the own index RunnerSlot gives -1 for both runners, so neither gets a bar or a
    // tile at the countdown.
    Join({Runner(0), Runner(1)}, 9);
    CreateController();
    Publish(rampion::TotalDistanceEvent(100, 30));
    Publish(rampion::CountDownStartedEvent());
    EXPECT_EQ(BarsOn(), std::vector<bool>(4, false));
    EXPECT_EQ(grid->childCount(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the local runner being 9"));

    Publish(rampion::OtherPlayerCurrentMeterEvent(1, 50.0f));
    Publish(rampion::OtherPlayerCurrentMeterEvent(0, 50.0f));
    Publish(rampion::CurrentMeterEvent(20.0f));
    // The local runner's meters do not depend on the own index: 20 of 100 fill bar 0 to 0.2, while
    // the messages for the two other indices change nothing.
    EXPECT_EQ(BarValues(), (std::vector<float>{0.2f, 0.0f, 0.0f, 0.0f}));
}

// Every message the controller handles, in both kinds of scene.
using Handled = std::tuple<rampion::TotalDistanceEvent, rampion::CurrentDistanceEvent, rampion::PlayerCollectedCoinEvent,
                           rampion::CurrentMeterEvent, rampion::CountDownStartedEvent, rampion::CountDownEvent,
                           rampion::GameStartedEvent, rampion::NetworkErrorEvent, rampion::ShowAdFinishedEvent,
                           rampion::ShowAdSkippedEvent, rampion::ShowAdFailedEvent, rampion::PurchaseInitializeFailedEvent,
                           rampion::BuyProductFailedEvent, rampion::PurchaseFailedEvent,
                           rampion::RestorePurchasesFailedEvent, rampion::UnrecognizedProductPurchasedEvent,
                           rampion::Diamonds1PurchasedEvent, rampion::Diamonds2PurchasedEvent,
                           rampion::Diamonds3PurchasedEvent, rampion::PremiumPurchasedEvent,
                           rampion::ShowFinishedScreenEvent, rampion::UpdateFinishedScreenEvent,
                           rampion::ShowLevelLoadingEvent, rampion::CharacterSelectedEvent, rampion::OutfitSelectedEvent,
                           rampion::SceneLoadingEvent, rampion::CurrentTimeEvent, rampion::AfterShowAdEvent,
                           rampion::InputTouchEvent, rampion::OtherPlayerCurrentMeterEvent, rampion::ServerErrorEvent,
                           rampion::ServerLockDownEvent, rampion::InputCancelEvent, rampion::MainMenueShowAnimationEvent,
                           rampion::SceneLoadedEvent, rampion::UISelectedEvent>;

// The pointer just carries the message types and is not dereferenced, so null will do and no
// message has to be built. The counts come in the order of Handled, and that position is the
// number in the failure text.
template <class... Messages>
std::vector<size_t> ListenerCounts(std::tuple<Messages...>*) {
    return {NotificationCenter::ListenerCount<Messages>()...};
}

TEST_F(RaceScreensTest, DestroyedItLeavesNoListenerBehind) {
    // Counts from before the creation serve as the base, so other listeners do not matter. Asking
    // for exactly one more per type also catches a message subscribed twice.
    const std::vector<size_t> before = ListenerCounts(static_cast<Handled*>(nullptr));
    UIController* controller = CreateController();
    std::vector<size_t> during = ListenerCounts(static_cast<Handled*>(nullptr));
    for (size_t i = 0; i < during.size(); ++i) EXPECT_EQ(during[i], before[i] + 1) << "message " << i;

    // Destroy takes effect with the coming frame, so one has to run before the listeners are
    // counted again.
    engine::Engine::Get().Destroy(controller->gameObject());
    Frames(1);
    EXPECT_EQ(ListenerCounts(static_cast<Handled*>(nullptr)), before);
}

}  // namespace
}  // namespace ui_test
