// The screen controller's message box, server notices, settings and credits, on small canvases
// built here with the names the scenes use: what each message shows, what confirming it leads
// to in the menu and in a level scene, and the settings stored and shown again after a restart.
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"
#include "game/foundation/Events.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/match/GameController.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/ui/LocalizationService.h"
#include "game/ui/ServerText.h"
#include "game/ui/UIController.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"
#include "support/TestDataDir.h"
#include "ui/ui_panels_fixture.h"

namespace ui_test {
namespace {

using rampion::NotificationCenter;
using rampion::UIController;
using rampion::UIUtils;

// The labels of the box by the exact names the controller looks for. Shown() walks this list, so
// its order is also the order of texts in the expected results.
constexpr std::array kTexts = {"No Connection - Text",
                               "Existing Purchase Pending - Text",
                               "Payment Declined - Text",
                               "Product unavailable - Text",
                               "Purchasing unavailable - Text",
                               "Signature invalid - Text",
                               "User cancelled - Text",
                               "Duplicate Transaction - Text",
                               "Ad watched - Text",
                               "Ad skipped - Text",
                               "Purchase Succeeded - Text",
                               "Purchase Failed - Text",
                               "Restore Purchases Succeeded - Text",
                               "Restore Purchases Failed - Text",
                               "Server Error - Text",
                               "Server Info - Text",
                               "Restore Purchase Confirmation - Text"};
// Shown() lists these after the texts, which is why an expected result names the text first and
// the image second.
constexpr std::array kImages = {"Succeeded - Image", "Cancelled - Image", "Ad watched - Image"};

// The names of the messages the screens publish, in publishing order.
class Published {
public:
    // The notification centre is given this object's address, so the subscriptions must last
    // exactly as long as the object does.
    Published() { Subscriptions(true); }
    ~Published() { Subscriptions(false); }
    // A copy would never have subscribed, yet its destructor would unsubscribe.
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    std::vector<std::string> names;
    // Filled only by LoadScene messages, so it tells both how often a scene change was asked for
    // and where it led.
    std::vector<std::string> scenes;
    // The SetSelectedShopOkButton flag of each AfterShowAd message: true asks for the focus to go
    // back to the shop, as the menu test expects, and false is what a level scene sends.
    std::vector<bool> shopFocus;

    size_t Count(const std::string& name) const { return static_cast<size_t>(std::count(names.begin(), names.end(), name)); }

    void On(const rampion::SaveDataEvent&) { names.push_back("Save"); }
    void On(const rampion::ApplySettingsEvent&) { names.push_back("ApplySettings"); }
    void On(const rampion::FindMatchCancelEvent&) { names.push_back("FindMatchCancel"); }
    void On(const rampion::RestorePurchasesEvent&) { names.push_back("RestorePurchases"); }
    void On(const rampion::LoadSceneEvent& message) {
        names.push_back("LoadScene");
        scenes.push_back(message.Scene);
    }
    void On(const rampion::AfterShowAdEvent& message) {
        names.push_back("AfterShowAd");
        shopFocus.push_back(message.SetSelectedShopOkButton);
    }

private:
    template <class M>
    void Wire(bool on) {
        using Method = void (Published::*)(const M&);
        // On is overloaded, so its bare name is ambiguous. Initialising a pointer of type Method
        // picks the overload for M, and constexpr lets that pointer serve as a template argument
        // below.
        constexpr Method method = &Published::On;
        if (on)
            NotificationCenter::Subscribe<method>(this);
        else
            NotificationCenter::Unsubscribe<method>(this);
    }
    // Every On overload needs its line here. Without one its message would go unrecorded, and a
    // test expecting that message to be absent would pass for the wrong reason.
    void Subscriptions(bool on) {
        Wire<rampion::SaveDataEvent>(on);
        Wire<rampion::ApplySettingsEvent>(on);
        Wire<rampion::FindMatchCancelEvent>(on);
        Wire<rampion::RestorePurchasesEvent>(on);
        Wire<rampion::LoadSceneEvent>(on);
        Wire<rampion::AfterShowAdEvent>(on);
    }
};

// A test builds a canvas, starts a controller on it through Menu() or Level(), publishes events as
// the server, store or ads would, and then reads the box, the game data and the recorded messages.
// Nothing is drawn or clicked: buttons are pressed through their components.
class MessagesTest : public UiTest {
protected:
    // The singletons outlive a single test, so each test begins by resetting them. The data source
    // hands out this fixture's own record, and the URL opener notes the address and reports
    // success instead of opening a browser.
    MessagesTest() {
        rampion::GameController::ResetForTests();
        rampion::LocalizationService::ResetForTests();
        UIController::SetGameDataSource([this]() -> rampion::GameData& { return data; });
        engine::Platform::SetURLOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~MessagesTest() override {
        // The engine goes first, while the data record and the recorder still exist. engine_
        // belongs to the base class, so left alone it would be destroyed only after this class's
        // members, and objects shutting down could reach for them.
        engine_.reset();
        // Both callbacks captured this fixture, so they must not stay installed after it is gone.
        UIController::SetGameDataSource(nullptr);
        engine::Platform::SetURLOpener(nullptr);
        rampion::GameController::ResetForTests();
        rampion::LocalizationService::ResetForTests();
    }

    // The message box with every text and image, and the player search, under `canvas`.
    void BuildSharedScreens(engine::GameObject* canvas) {
        // Child names must match the controller's set-up letter for letter, as it finds texts,
        // images and buttons by name.
        box = TriggerPanel("Screen - Message Box", canvas);
        box->SetTag(UIUtils::kDontHideTag);
        ok = MakeButton("Button OK", box, UIUtils::kDontHideTag);
        yes = MakeButton("Button Yes", box);
        no = MakeButton("Button No", box);
        for (const char* name : kTexts) Label(name, box);
        for (const char* name : kImages) Object(name, box);
        search = TriggerPanel("Screen - Search Players", canvas);
        MakeButton("Button Close", search);
        search->SetActive(false);
        box->SetActive(false);
    }

    // Settings and credits each have a child called "OK Button", and the shop and the message box
    // each have a "Button OK". The fields keep them apart, and searches by name must start from
    // the right panel.
    void BuildMenuCanvas() {
        canvas = Object("Menu Canvas");
        mainMenu = TriggerPanel("Main Menu Panel", canvas);
        startButton = MakeButton("Start Button", mainMenu);
        settings = TriggerPanel("Settings Panel", canvas);
        settingsOk = MakeButton("OK Button", settings);
        for (const char* name : {"Credits Button", "Policy Button", "Manual Button", "Button German", "Button English"})
            MakeButton(name, settings);
        // All three toggles start on, so one found off later was switched off by the test or by
        // restored settings, not by the way the canvas is built.
        for (const char* name : {"Sound Toggle", "Music Toggle", "Voice Toggle"})
            Object(name, settings)->AddComponent<engine::Toggle>()->SetIsOn(true, false);
        credits = TriggerPanel("Credits Panel", canvas);
        creditsOk = MakeButton("OK Button", credits);
        MakeButton("Button Twitter", credits);
        MakeButton("Button Facebook", credits);
        shop = TriggerPanel("Shop Panel", canvas);
        shopOk = MakeButton("Button OK", shop);
        // Only the main menu stays up, the state from which the tests switch to other panels.
        settings->SetActive(false);
        credits->SetActive(false);
        shop->SetActive(false);
        BuildSharedScreens(canvas);
    }

    // A level has neither main menu, settings nor shop, so confirming a message there cannot fall
    // back on any of those panels.
    void BuildRaceCanvas() {
        canvas = Object("Race Canvas");
        BuildSharedScreens(canvas);
    }

    UIController* CreateController(bool menu) {
        engine::GameObject* object = Object("UI Controller");
        // The object is inactive while the component is added, so the controller starts only after
        // its canvas has been assigned. Activating it first would let the set-up run with empty
        // fields.
        object->SetActive(false);
        controller = object->AddComponent<UIController>();
        if (menu) {
            controller->menueCanvas = canvas;
            // The menu's own set-up finds these by the same names.
            controller->messagePanel = box;
            controller->searchPlayerPanel = search;
        } else {
            // Only the canvas is handed over here; the box and its parts have to be found by the
            // controller itself.
            controller->gameCanvas = canvas;
        }
        object->SetActive(true);
        // One frame lets the controller finish its start-up before a test publishes anything.
        Frames(1);
        return controller;
    }
    UIController* Menu() {
        BuildMenuCanvas();
        return CreateController(true);
    }
    UIController* Level() {
        BuildRaceCanvas();
        return CreateController(false);
    }

    // The match controller that keeps the server notices, on the test's player.
    rampion::GameController* AddMatchController() {
        engine::GameObject::Create("Server Simulator");
        engine::GameObject::Create("Server Communication");
        auto* match = engine::GameObject::Create("Game Controller")->AddComponent<rampion::GameController>();
        match->SetGameDataSource([this]() -> rampion::GameData& { return data; });
        Frames(1);
        return match;
    }

    engine::GameObject* Child(const std::string& name) const { return rampion::SceneObjectUtils::FindChild(box, name); }
    // The texts and images of the box that are on, in the order built.
    std::vector<std::string> Shown() const {
        std::vector<std::string> on;
        for (const char* name : kTexts)
            if (Child(name)->activeSelf()) on.push_back(name);
        for (const char* name : kImages)
            if (Child(name)->activeSelf()) on.push_back(name);
        return on;
    }
    std::string LabelOf(const char* name) const { return Child(name)->GetComponent<engine::UiText>()->text; }
    bool BoxUp() const { return box->activeSelf(); }
    // A frame first: a player sees the box before pressing it.
    void PressOk() {
        Frames(1);
        ok->Press();
    }
    // Long enough for every panel's show or hide animation to end.
    void Settle() { Frames(6); }
    // Static, so that the lambdas in the case tables can call it without capturing the fixture.
    static void Publish(const rampion::Notification& message) { NotificationCenter::Publish(message); }
    engine::Toggle* Toggle(const char* name) const {
        return rampion::SceneObjectUtils::FindChild<engine::Toggle>(settings, name);
    }
    void Press(engine::GameObject* parent, const char* name) const {
        rampion::SceneObjectUtils::FindChild<engine::Button>(parent, name)->Press();
    }

    // The record behind the controllers in most tests. SettingsRestartTest removes it as a source,
    // so there the controller works on the stored records instead.
    rampion::GameData data;
    // Subscribed before any controller exists, so messages sent during a controller's start-up are
    // recorded too.
    Published published;
    std::vector<std::string> opened;
    UIController* controller = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* box = nullptr;
    engine::Button* ok = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    engine::GameObject* search = nullptr;
    engine::GameObject* mainMenu = nullptr;
    engine::Button* startButton = nullptr;
    engine::GameObject* settings = nullptr;
    engine::Button* settingsOk = nullptr;
    engine::GameObject* credits = nullptr;
    engine::Button* creditsOk = nullptr;
    engine::GameObject* shop = nullptr;
    engine::Button* shopOk = nullptr;
};

// --- set-up ---

TEST_F(MessagesTest, TheGlobalSetUpFindsEveryTextImageAndButtonOfTheBox) {
    // A level scene is used because there the box is not assigned by the fixture, so every field
    // below must come from the controller's own search.
    Level();
    // The pairs copy the pointers as they are now, so the table can only be built after the
    // controller has started.
    const std::vector<std::pair<engine::GameObject*, const char*>> found = {
        {controller->messageSucceededImage, "Succeeded - Image"},
        {controller->messageCanceledImage, "Cancelled - Image"},
        {controller->messageAdWatchedImage, "Ad watched - Image"},
        {controller->messageNoConnection, "No Connection - Text"},
        {controller->messageExistingPurchasePending, "Existing Purchase Pending - Text"},
        {controller->messagePaymentDeclined, "Payment Declined - Text"},
        {controller->messageProductUnavailable, "Product unavailable - Text"},
        {controller->messagePurchasingUnavailable, "Purchasing unavailable - Text"},
        {controller->messageSignatureInvalid, "Signature invalid - Text"},
        {controller->messageUserCancelled, "User cancelled - Text"},
        {controller->messageDuplicateTransaction, "Duplicate Transaction - Text"},
        {controller->messageAdWatched, "Ad watched - Text"},
        {controller->messageAdSkipped, "Ad skipped - Text"},
        {controller->messagePurchaseSucceeded, "Purchase Succeeded - Text"},
        {controller->messagePurchaseFailed, "Purchase Failed - Text"},
        {controller->messageRestorePurchasesSucceeded, "Restore Purchases Succeeded - Text"},
        {controller->messageRestorePurchasesFailed, "Restore Purchases Failed - Text"},
        {controller->messageServerError, "Server Error - Text"},
        {controller->messageServerInfo, "Server Info - Text"},
        {controller->messageRestorePurchaseConfirmation, "Restore Purchase Confirmation - Text"},
        {controller->messageYesButton, "Button Yes"},
        {controller->messageNoButton, "Button No"},
    };
    for (const auto& [field, name] : found) {
        SCOPED_TRACE(name);
        // Stops before name() is called through a null pointer.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->name(), name);
    }
    // A complaint in the log, a child's name followed by "not", counts as a failure even when the
    // field has been filled.
    for (const auto& [field, name] : found) EXPECT_FALSE(log.Contains(std::string(name) + " not")) << name;
}

// --- server errors, lock-down and notices ---

TEST_F(MessagesTest, ServerNoticesWaitingForTheMenuAreShownOneAfterAnotherAndEachIsRemembered) {
    // Created before the notices are published, as nobody else would keep them for the menu built
    // later.
    AddMatchController();
    Publish(rampion::ServerInfoEvent("Maintenance at noon", 4, "t1"));
    Publish(rampion::ServerInfoEvent("New level: Zone", 6, "t2"));
    Menu();
    EXPECT_FALSE(BoxUp());  // only a menu that has just loaded shows them

    // The arrival of the menu scene is the trigger, and only the first notice is shown. Its
    // number, 4, is stored and saved as soon as the box is up, without waiting for OK.
    Publish(rampion::SceneLoadedEvent("Menue"));
    EXPECT_TRUE(BoxUp());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Server Info - Text", "Succeeded - Image"}));
    EXPECT_EQ(LabelOf("Server Info - Text"), "Maintenance at noon");
    EXPECT_EQ(data.InfoSequence, 4);
    EXPECT_EQ(published.Count("Save"), 1u);

    // OK brings the next notice into the same box. The stored value is the number of the notice
    // shown, 6, and not a count, which would be 2.
    PressOk();
    Frames(1);
    EXPECT_EQ(LabelOf("Server Info - Text"), "New level: Zone");
    EXPECT_EQ(data.InfoSequence, 6);
    EXPECT_EQ(published.Count("Save"), 2u);

    // With no notice left, OK closes the box; nothing new is remembered, so there is no third
    // save.
    PressOk();
    Settle();
    EXPECT_FALSE(BoxUp());
    EXPECT_EQ(data.InfoSequence, 6);
    EXPECT_EQ(published.Count("Save"), 2u);
}

TEST_F(MessagesTest, NoticesArrivingInARaceWaitForTheNextMenu) {
    AddMatchController();
    Level();
    Publish(rampion::ServerInfoEvent("Tonight: double diamonds", 2, "t"));
    Publish(rampion::SceneLoadedEvent("Wildwest"));
    EXPECT_FALSE(BoxUp());
    // The number stays at 0 and the notice is still available, so a race neither shows it nor
    // marks it as seen.
    EXPECT_EQ(data.InfoSequence, 0);
    EXPECT_TRUE(rampion::GameController::Instance()->IsServerInfoAvailable());
}

TEST_F(MessagesTest, AServerErrorShowsTheServersOwnWordsAndLogsThem) {
    Menu();
    Publish(rampion::ServerErrorEvent("Too many players, try again later", 503, "t", "e-1"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Server Error - Text", "Cancelled - Image"}));
    EXPECT_EQ(LabelOf("Server Error - Text"), "Too many players, try again later");
    EXPECT_TRUE(log.Contains("OnServerError: Too many players, try again later"));
    // An error only informs, even during matchmaking; giving up the search is left to a lock-down
    // of level nine.
    EXPECT_EQ(published.Count("FindMatchCancel"), 0u);

    // An empty text leaves the label empty.
    Publish(rampion::ServerErrorEvent("", 1, "t", "e-2"));
    // The words of the previous error must not stay behind in the label.
    EXPECT_EQ(LabelOf("Server Error - Text"), "");
}

TEST_F(MessagesTest, ALockDownOfLevelNineDuringTheSearchCancelsItAndOkReturnsToTheMainMenu) {
    Menu();
    UIUtils::SwitchPanels(mainMenu, search);
    Settle();
    ASSERT_TRUE(search->activeSelf());

    // Level nine cancels the search as soon as the event arrives, before OK is pressed. A lost
    // connection differs: there the cancel waits for OK.
    Publish(rampion::ServerLockDownEvent("Matchmaking is closed for an update", 9, "t"));
    EXPECT_EQ(published.names, (std::vector<std::string>{"FindMatchCancel"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Server Error - Text", "Cancelled - Image"}));
    EXPECT_EQ(LabelOf("Server Error - Text"), "Matchmaking is closed for an update");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OnServerLockdown: Matchmaking is closed for an update"));

    // OK still has to leave the search screen. The panels change only when their animations end,
    // hence Settle() before the checks.
    PressOk();
    Settle();
    EXPECT_FALSE(BoxUp());
    EXPECT_FALSE(search->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), startButton->gameObject());
    EXPECT_EQ(published.Count("LoadScene"), 0u);
}

// The text is shown just as for level nine, but at level 3 the search is left running.
TEST_F(MessagesTest, ALockDownOfAnotherLevelOnlyInforms) {
    Menu();
    Publish(rampion::ServerLockDownEvent("Slow matchmaking today", 3, "t"));
    EXPECT_EQ(published.Count("FindMatchCancel"), 0u);
    EXPECT_EQ(LabelOf("Server Error - Text"), "Slow matchmaking today");
}

TEST_F(MessagesTest, TextsFromTheServerArePlainAndAtMostFiveHundredCharacters) {
    Menu();
    // 600 letters, two bytes each: cut after 500 letters, never inside one.
    std::string long_;
    for (int i = 0; i < 600; ++i) long_ += "ä";
    Publish(rampion::ServerErrorEvent(long_, 1, "t", "e"));
    // 500 letters of two bytes each make 1000 bytes; a limit counted in bytes would have left 500.
    EXPECT_EQ(LabelOf("Server Error - Text").size(), 1000u);

    struct Case {
        std::string sent;
        std::string shown;
    };
    // Control characters go but the printable rest of an escape sequence stays, so "\x1b[31m"
    // leaves "[31m". A newline survives and a tab becomes a space, unlike in a nickname, where
    // both vanish. Malformed bytes are dropped without a replacement, so the spaces on both sides
    // of them remain as two.
    const std::vector<Case> cases = {
        {"Hello\x07 \x1b[31mworld", "Hello [31mworld"},
        {"line one\nline two\tend", "line one\nline two end"},
        {"bad \xff\xfe bytes \xc3", "bad  bytes "},
        {"overlong \xc0\xaf and surrogate \xed\xa0\x80.", "overlong  and surrogate ."},
        {"C1 \xc2\x85 next line", "C1  next line"},
        {"Grüße ✓", "Grüße ✓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        Publish(rampion::ServerLockDownEvent(c.sent, 1, "t"));
        EXPECT_EQ(LabelOf("Server Error - Text"), c.shown);
    }
    // The limit is a parameter; called directly, it can be checked with a short text.
    EXPECT_EQ(rampion::PlainServerText("abcdef", 3), "abc");
}

// --- a lost connection ---

TEST_F(MessagesTest, ANetworkErrorWhileSearchingInTheMenuCancelsTheSearchOnOk) {
    Menu();
    UIUtils::SwitchPanels(mainMenu, search);
    Settle();
    Publish(rampion::NetworkErrorEvent("Status Code from Server: 503 and Message: Busy"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"No Connection - Text", "Cancelled - Image"}));
    // Nothing is sent while the box is merely up; the search ends only when the player confirms.
    EXPECT_TRUE(published.names.empty());

    PressOk();
    Settle();
    // Back in the main menu nobody searches, so the lobby's fallback loads no level from there.
    EXPECT_EQ(published.names, (std::vector<std::string>{"FindMatchCancel"}));
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(search->activeSelf());
}

// The counterpart to the search case: nobody is searching, so there is nothing to cancel and OK
// just closes the box.
TEST_F(MessagesTest, NoConnectionConfirmedInTheMenuChangesNoScene) {
    Menu();
    Publish(rampion::NetworkErrorEvent("gone"));
    PressOk();
    Settle();
    EXPECT_FALSE(BoxUp());
    EXPECT_TRUE(published.names.empty());
}

TEST_F(MessagesTest, NoConnectionConfirmedInALevelSceneLeavesForTheMenuOnce) {
    Level();
    Publish(rampion::NetworkErrorEvent("Server timeout!"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"No Connection - Text", "Cancelled - Image"}));
    Frames(20);  // nothing happens by itself
    EXPECT_TRUE(published.names.empty());

    // Three presses, with a second error in between, must give one scene change. Once leaving has
    // been asked for, neither another OK nor another error may ask again.
    PressOk();
    PressOk();
    Publish(rampion::NetworkErrorEvent("again"));
    PressOk();
    EXPECT_EQ(published.scenes, (std::vector<std::string>{"Menue"}));
    EXPECT_EQ(published.Count("FindMatchCancel"), 0u);
}

// --- ads and purchases ---

TEST_F(MessagesTest, AdOutcomesInALevelSceneCarryTheFinishedScreensActionOutOnOk) {
    struct Case {
        std::function<void()> outcome;
        std::vector<std::string> shown;
        int diamonds;
    };
    // A skipped ad uses the same image as a watched one and differs in its text and in paying
    // nothing. A failed ad borrows the lost connection's text and image, but its OK must not do
    // what a lost connection's OK does.
    const std::vector<Case> cases = {
        {[] { Publish(rampion::ShowAdFinishedEvent()); }, {"Ad watched - Text", "Ad watched - Image"}, 50},
        {[] { Publish(rampion::ShowAdSkippedEvent()); }, {"Ad skipped - Text", "Ad watched - Image"}, 0},
        // A failed ad must not strand the player on the finished screen, nor send them to the menu.
        {[] { Publish(rampion::ShowAdFailedEvent()); }, {"No Connection - Text", "Cancelled - Image"}, 0},
    };
    Level();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.front());
        // Set afresh for each case, so a finished ad gives 10 + 50 = 60 and the others stay at 10.
        // No match controller exists here; the menu test below sets another amount through one.
        data.DiamondCount = 10;
        // The recorder keeps everything since the test began, so the counts below hold for one
        // case only if it is emptied here.
        published.names.clear();
        published.shopFocus.clear();
        c.outcome();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(data.DiamondCount, 10 + c.diamonds);
        // A save follows only when diamonds were credited.
        EXPECT_EQ(published.Count("Save"), c.diamonds > 0 ? 1u : 0u);
        PressOk();
        EXPECT_EQ(published.Count("AfterShowAd"), 1u);
        EXPECT_EQ(published.shopFocus, std::vector<bool>{false});
        EXPECT_EQ(published.Count("LoadScene"), 0u);
        // Lets the box finish closing before the next case opens it again.
        Settle();
    }
}

TEST_F(MessagesTest, ALostConnectionAfterAFailedAdStillLeavesForTheMenu) {
    Level();
    Publish(rampion::ShowAdFailedEvent());
    // The second message replaces the first along with its follow-up: OK now does what a lost
    // connection requires, and the finished screen's pending action is dropped.
    Publish(rampion::NetworkErrorEvent("gone"));
    PressOk();
    EXPECT_EQ(published.Count("AfterShowAd"), 0u);
    EXPECT_EQ(published.scenes, (std::vector<std::string>{"Menue"}));
}

TEST_F(MessagesTest, AdOutcomesInTheMenuHandTheFocusBackToTheShop) {
    auto* match = AddMatchController();
    // An amount other than the 50 of the level test, so the 70 below can only come from the match
    // controller.
    match->diamondsPerAd = 70;
    Menu();
    UIUtils::ShowPanel(shop);
    Settle();
    Publish(rampion::ShowAdFinishedEvent());
    EXPECT_EQ(data.DiamondCount, 70);
    PressOk();
    Settle();
    // True here, because the player came from the shop and the focus belongs on its OK button
    // again.
    EXPECT_EQ(published.shopFocus, std::vector<bool>{true});
    EXPECT_EQ(Focused(), shopOk->gameObject());

    // The failure gets no follow-up in the menu.
    Publish(rampion::ShowAdFailedEvent());
    PressOk();
    // Still 1, the one from the finished ad above; the failed ad added none.
    EXPECT_EQ(published.Count("AfterShowAd"), 1u);
    EXPECT_EQ(published.Count("LoadScene"), 0u);
}

TEST_F(MessagesTest, EveryStoreOutcomeShowsItsTextWithTheCancelledImage) {
    struct Case {
        std::function<void()> outcome;
        const char* text;
    };
    // The two events number their reasons differently: 2 means no connection when the store fails
    // to start, but an unavailable product when a purchase fails. Values outside the known range
    // take a default text: -4 gives no connection at start-up, while 42 and -1 give the general
    // purchase failure.
    const std::vector<Case> cases = {
        {[] { Publish(rampion::PurchaseInitializeFailedEvent(0)); }, "Purchasing unavailable - Text"},
        {[] { Publish(rampion::PurchaseInitializeFailedEvent(1)); }, "Product unavailable - Text"},
        {[] { Publish(rampion::PurchaseInitializeFailedEvent(2)); }, "No Connection - Text"},
        {[] { Publish(rampion::PurchaseInitializeFailedEvent(-4)); }, "No Connection - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(0)); }, "Purchasing unavailable - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(1)); }, "Existing Purchase Pending - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(2)); }, "Product unavailable - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(3)); }, "Signature invalid - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(4)); }, "User cancelled - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(5)); }, "Payment Declined - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(6)); }, "Duplicate Transaction - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(7)); }, "Purchase Failed - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(42)); }, "Purchase Failed - Text"},
        {[] { Publish(rampion::PurchaseFailedEvent(-1)); }, "Purchase Failed - Text"},
        {[] { Publish(rampion::BuyProductFailedEvent()); }, "Product unavailable - Text"},
        {[] { Publish(rampion::RestorePurchasesFailedEvent()); }, "Restore Purchases Failed - Text"},
        {[] { Publish(rampion::UnrecognizedProductPurchasedEvent("com.example.unknown")); }, "Product unavailable - Text"},
    };
    Menu();
    data.DiamondCount = 10;
    // The box is not confirmed between cases, so a text left on by the previous outcome would show
    // up in Shown().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.outcome();
        // One text at a time: each outcome replaces the one before.
        EXPECT_EQ(Shown(), (std::vector<std::string>{c.text, "Cancelled - Image"}));
    }
    // No failure may credit diamonds, and none of them saves or sends anything on.
    EXPECT_EQ(data.DiamondCount, 10);
    EXPECT_TRUE(published.names.empty());
}

TEST_F(MessagesTest, DiamondPacksAndPremiumAreCreditedSavedAndConfirmed) {
    Menu();
    data.DiamondCount = 10;
    Publish(rampion::Diamonds2PurchasedEvent());
    // The second pack holds 300 diamonds: 10 + 300 = 310.
    EXPECT_EQ(data.DiamondCount, 310);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Purchase Succeeded - Text", "Succeeded - Image"}));
    Publish(rampion::Diamonds1PurchasedEvent());
    Publish(rampion::Diamonds3PurchasedEvent());
    // The first pack adds 80 and the third 800, which makes 1190, with one save for each pack.
    EXPECT_EQ(data.DiamondCount, 310 + 80 + 800);
    EXPECT_EQ(published.Count("Save"), 3u);

    // Outside the shop the store hands back an earlier purchase.
    Publish(rampion::PremiumPurchasedEvent());
    EXPECT_FALSE(data.ShowAds);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Restore Purchases Succeeded - Text", "Succeeded - Image"}));
    // The same event now counts as a purchase, because the shop is up. That alone changes the
    // text; the credit is the same.
    UIUtils::ShowPanel(shop);
    Publish(rampion::PremiumPurchasedEvent());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Purchase Succeeded - Text", "Succeeded - Image"}));
    // Three packs and two premium events make five saves; the second premium event saves too,
    // although ads were already off.
    EXPECT_EQ(published.Count("Save"), 5u);
}

TEST_F(MessagesTest, TheRestoreConfirmationAsksWithYesAndNoAndTheNextMessageBringsOkBack) {
    Menu();
    UIUtils::ShowPanel(shop);
    Settle();
    // A question rather than a result, so no image is on and Yes and No stand in for OK.
    controller->OnShopRestorePurchasesButtonClicked();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Restore Purchase Confirmation - Text"}));
    EXPECT_TRUE(yes->gameObject()->activeSelf());
    EXPECT_TRUE(no->gameObject()->activeSelf());
    EXPECT_FALSE(ok->gameObject()->activeSelf());

    Frames(1);
    yes->Press();
    Settle();
    // Yes sends the request and closes the box; the outcome arrives later as an event of its own.
    EXPECT_EQ(published.names, (std::vector<std::string>{"RestorePurchases"}));
    EXPECT_FALSE(BoxUp());
    EXPECT_EQ(Focused(), shopOk->gameObject());

    // The buttons belong to the message and not to the box: each new message has to set all three,
    // or this one could not be confirmed with OK.
    Publish(rampion::RestorePurchasesFailedEvent());
    EXPECT_TRUE(ok->gameObject()->activeSelf());
    EXPECT_FALSE(yes->gameObject()->activeSelf());
    EXPECT_FALSE(no->gameObject()->activeSelf());

    // Asked while the failure is still on the screen, so the question also has to take over a box
    // that is already open.
    controller->OnShopRestorePurchasesButtonClicked();
    Frames(1);
    no->Press();
    Settle();
    // Still the one request from Yes; No closes the box without sending anything.
    EXPECT_EQ(published.Count("RestorePurchases"), 1u);
    EXPECT_FALSE(BoxUp());
}

// --- settings, credits, links ---

TEST_F(MessagesTest, CreditsAndSettingsSwitchWithTheFocusOnTheirOkButtons) {
    Menu();
    UIUtils::SwitchPanels(mainMenu, settings);
    // A panel that is being hidden stays active until its animation ends, so each switch needs
    // time before activeSelf() and the focus can be trusted.
    Settle();
    Press(settings, "Credits Button");
    Settle();
    EXPECT_TRUE(credits->activeSelf());
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_EQ(Focused(), creditsOk->gameObject());
    creditsOk->Press();
    Settle();
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_FALSE(credits->activeSelf());
    EXPECT_EQ(Focused(), settingsOk->gameObject());
}

TEST_F(MessagesTest, EachLinkButtonOpensItsOwnAddressAndQuitEndsTheRun) {
    Menu();
    // Both panels are switched on directly, without the usual way through the menu, as only the
    // buttons matter here.
    settings->SetActive(true);
    credits->SetActive(true);
    controller->policyUrl = "https://example.org/policy";
    Press(settings, "Policy Button");
    Press(settings, "Manual Button");
    Press(credits, "Button Twitter");
    Press(credits, "Button Facebook");
    // The small canvas has no button for this or for quitting, so the handlers are called
    // directly.
    controller->OnMenueInfoButtonClicked();
    // Compared in the order pressed, so a button wired to a neighbour's address is noticed. Apart
    // from the policy, the addresses are the controller's own defaults.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/policy", controller->manualUrl,
                                                controller->twitterUrl, controller->facebookUrl, controller->infoUrl}));
    // The opener is replaced in these tests, so this asks separately whether the platform would
    // accept each address.
    for (const std::string& url : opened) EXPECT_TRUE(engine::Platform::IsOpenableURL(url)) << url;

    EXPECT_FALSE(engine().quitRequested());
    controller->OnMenueQuitButtonClicked();
    EXPECT_TRUE(engine().quitRequested());
}

// The settings of one run, stored in the save file, are the next run's.
class SettingsRestartTest : public MessagesTest {
protected:
    // Runs after the base constructor, so it can undo the data source set there. The folder is
    // emptied before any storage exists, or a save file from an earlier run would be restored as
    // if it belonged to this test.
    SettingsRestartTest() {
        rampion::StorageManager::ResetForTests();
        rampion::StorageController::ResetForTests();
        dataDir = testing_support::TestDataDir("ui-settings");
        std::filesystem::remove_all(dataDir);
        engine::Platform::SetDataDirectory(dataDir);
        // The controller reads the holder's records, as in the game.
        UIController::SetGameDataSource(nullptr);
    }
    ~SettingsRestartTest() override {
        // This destructor runs before the base's, so the engine has to go here, while the storage
        // singletons are still in place. The base's own reset then finds nothing to destroy.
        engine_.reset();
        rampion::StorageManager::ResetForTests();
        rampion::StorageController::ResetForTests();
        engine::Platform::SetDataDirectory("");
    }

    // Call this before Menu(), since the controller reads its settings from the storage.
    void StartRun() {
        auto* storage = engine::GameObject::Create("Storage");
        storage->AddComponent<rampion::StorageManager>();
        storage->AddComponent<rampion::StorageController>();
        // Restoring takes several frames. The limit of 400 turns a restore that never ends into a
        // failed test instead of a hang.
        for (int i = 0; i < 400 && !rampion::StorageManager::Instance()->FirstRestoreDone(); ++i) Frames(1);
        ASSERT_TRUE(rampion::StorageManager::Instance()->FirstRestoreDone());
    }
    void Restart() {
        // Everything the process remembers is dropped, the engine first, so that the save file
        // alone carries over. The canvas, panel and controller pointers are stale from here until
        // Menu() builds new ones; the recorder keeps its messages.
        engine_.reset();
        rampion::StorageManager::ResetForTests();
        rampion::StorageController::ResetForTests();
        rampion::LocalizationService::ResetForTests();
        UIUtils::ResetForTests();
        engine::EngineConfig config;
        config.fixedDeltaTime = kStep;
        engine_ = std::make_unique<engine::Engine>(config);
        engine().CreateScene("Menue");
    }

    std::string dataDir;
};

TEST_F(SettingsRestartTest, SettingsConfirmedAreInTheTogglesAndTheLanguageOfTheNextRun) {
    StartRun();
    Menu();
    UIUtils::SwitchPanels(mainMenu, settings);
    Settle();
    // Music is left on, so the check after the restart can tell a restored choice from toggles
    // that were all switched off.
    Toggle("Sound Toggle")->SetIsOn(false);
    Toggle("Voice Toggle")->SetIsOn(false);
    Press(settings, "Button English");
    settingsOk->Press();
    // Saving also runs over several frames; restarting before it has finished could lose the
    // settings.
    for (int i = 0; i < 400 && rampion::StorageManager::Instance()->IsBusy(); ++i) Frames(1);
    ASSERT_FALSE(rampion::StorageManager::Instance()->IsBusy());

    Restart();
    StartRun();
    // Read before the menu is built, so these values come from the file and not from the new
    // toggles.
    const rampion::SettingsData& restored = rampion::StorageController::Instance()->SettingsData();
    EXPECT_FALSE(restored.Sound);
    EXPECT_TRUE(restored.Music);
    EXPECT_FALSE(restored.Voice);
    EXPECT_EQ(restored.Language, "English");

    // The rebuilt toggles are all on again, so finding sound and voice off shows that the
    // controller applied the restored settings.
    Menu();
    EXPECT_FALSE(Toggle("Sound Toggle")->isOn());
    EXPECT_TRUE(Toggle("Music Toggle")->isOn());
    EXPECT_FALSE(Toggle("Voice Toggle")->isOn());
    EXPECT_EQ(rampion::LocalizationService::CurrentLanguage(), "English");
}

TEST_F(SettingsRestartTest, ConfirmedSettingsAreStoredThenSavedThenApplied) {
    StartRun();
    Menu();
    UIUtils::SwitchPanels(mainMenu, settings);
    Settle();
    Toggle("Music Toggle")->SetIsOn(false);
    Press(settings, "Button English");
    EXPECT_EQ(rampion::LocalizationService::CurrentLanguage(), "English");  // at once
    // The last language pressed is the one that counts, so "German" is stored although English was
    // already in effect for a moment.
    Press(settings, "Button German");
    settingsOk->Press();
    Settle();

    const rampion::SettingsData& stored = rampion::StorageController::Instance()->SettingsData();
    EXPECT_TRUE(stored.Sound);
    EXPECT_FALSE(stored.Music);
    EXPECT_TRUE(stored.Voice);
    EXPECT_EQ(stored.Language, "German");
    // The save has to come before the settings are applied, and the comparison of the whole list
    // also rules out any further message.
    EXPECT_EQ(published.names, (std::vector<std::string>{"Save", "ApplySettings"}));
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), startButton->gameObject());
}

}  // namespace
}  // namespace ui_test
