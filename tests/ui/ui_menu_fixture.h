/*
 * Lets a test act as the player on a menu canvas: it sets records, settings or flags, wakes a
 * controller, presses buttons and reads back object states, focus, records and messages.
 * Construction wires the data sources and the message taps and then builds the canvas, so a test
 * starts with all but the UI controller in place. CreateController comes next and reads what was
 * set up until then; a changed price label needs a new BuildCanvas before it. Controllers and test
 * share one GameData by reference, while saved holds copies. Teardown undoes the static wiring,
 * which points into the fixture.
 */
#pragma once
// A menu canvas built in the test with the names the menu scene uses (every trigger panel with a
// hide animation that really switches it off, the outfit panels and dialogs plain objects), the
// player's records and the match controller in the test's hands, and a tap on the bus that notes
// the menu's messages in publishing order, with the player's records as they stood at every save.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/InputField.h"
#include "game/foundation/Events.h"
#include "game/match/GameController.h"
#include "game/ui/LocalizationService.h"
#include "game/ui/UIController.h"
#include "shared/match/PlayerType.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"
#include "ui/ui_panels_fixture.h"

namespace ui_test {

using rampion::NotificationCenter;
using rampion::UIController;

class MenuTest : public UiTest {
protected:
    MenuTest() {
        // The source hands out a reference, so a purchase made by the controller shows in data,
        // and a count the test changes later is what the controller meets at its next look.
        UIController::SetGameDataSource([this]() -> rampion::GameData& { return data; });
        UIController::SetSettingsDataSource([this]() -> rampion::SettingsData& { return settings; });
        rampion::LocalizationService::ResetForTests();
        Tap<&MenuTest::OnSave>();
        Tap<&MenuTest::OnStartGame>();
        Tap<&MenuTest::OnFindMatchCancel>();
        Tap<&MenuTest::OnLoadScene>();
        Tap<&MenuTest::OnShowAd>();
        game = Object("Game Controller")->AddComponent<rampion::GameController>();
        game->SetGameDataSource([this]() -> rampion::GameData& { return data; });
        // With the intro off the menu opens on the main menu at once; the test of the intro
        // switches it back on before it creates the controller.
        game->ShowIntro = false;
        BuildCanvas();
    }
    ~MenuTest() override {
        // The handlers go first, so that nothing published while the engine is torn down reaches
        // bus or saved.
        for (auto& untap : untaps_) untap();
        // The engine belongs to the base class and would otherwise be destroyed after this class's
        // members, leaving its components with sources that refer to dead records. It goes while
        // data and settings still live, and the sources are cleared after it.
        engine_.reset();
        UIController::SetGameDataSource(nullptr);
        UIController::SetSettingsDataSource(nullptr);
        rampion::LocalizationService::ResetForTests();
    }

    // The price label of outfit i (1 to 3) of every character, as the canvas is built.
    std::map<int, std::string> priceTexts{{1, "0"}, {2, "1.500"}, {3, "3.000"}};

    struct Character {
        engine::Button* tile = nullptr;
        engine::GameObject* selected = nullptr;
        engine::GameObject* unselected = nullptr;
        engine::GameObject* outfitPanel = nullptr;
        engine::Button* close = nullptr;
        // Three either-or pairs and a label: available or unavailable tells whether the outfit is
        // owned, while the selected and unselected forms of the name and the price header follow
        // the focus, not the ownership.
        struct Outfit {
            engine::Button* tile = nullptr;
            engine::GameObject* available = nullptr;
            engine::GameObject* unavailable = nullptr;
            engine::GameObject* unselected = nullptr;
            engine::GameObject* selected = nullptr;
            engine::GameObject* priceHeader = nullptr;
            engine::GameObject* selectedPriceHeader = nullptr;
            engine::UiText* price = nullptr;
        };
        std::map<int, Outfit> outfits;
    };

    // The controller finds its parts by name and parent, so both matter here. A second call makes
    // another canvas, but a controller already awake keeps the one it was given.
    void BuildCanvas() {
        canvas = Object("Menu Canvas");
        background = Object("Background", canvas);
        // The one state has no transitions, so nothing in the animator uses up a trigger, and a
        // test can ask with IsTriggerSet what the controller set or reset.
        engine::AnimatorControllerBuilder intro("Background");
        intro.AddTrigger("Show").AddTrigger("Intro").AddTrigger("Hide");
        intro.AddState("Idle");
        background->AddComponent<engine::Animator>(intro.Build());

        mainMenu = Panel("Main Menu Panel", canvas);
        start = MakeButton("Start Button", mainMenu);
        characterButton = MakeButton("Character Button", mainMenu);
        shopButton = MakeButton("Shop Button", mainMenu);
        settingsButton = MakeButton("Settings Button", mainMenu);
        loginButton = MakeButton("Login Button", mainMenu);
        quit = MakeButton("Quit Button", mainMenu);
        info = MakeButton("Info Button", mainMenu);
        playerName = Label("Player Name Text", mainMenu);

        characterPanel = Panel("Character Panel", canvas);
        characterOk = MakeButton("Character OK Button", characterPanel);
        characterDiamonds = Label("Current Diamonds Text", characterPanel);
        for (const std::string& name : rampion::PlayerType::GetClientValues()) BuildCharacter(name);
        confirm = Object("Confirm Purchase Panel", characterPanel);
        yes = MakeButton("Button Yes", confirm);
        no = MakeButton("Button No", confirm);
        confirmPrice = Label("Purchase Outfit Price Text", confirm);
        confirm->SetActive(false);
        noCredit = Object("Not Enough Credit Panel", characterPanel);
        showAd = MakeButton("Button Show Ad", noCredit);
        noCreditOk = MakeButton("Button OK", noCredit);
        // Shares its name with the labels of the character panel and the shop, so the three can be
        // told apart only by their place in the tree.
        noCreditDiamonds = Label("Current Diamonds Text", noCredit);
        noCredit->SetActive(false);

        shop = Panel("Shop Panel", canvas);
        shopOk = MakeButton("Button OK", shop);
        shopDiamonds = Label("Current Diamonds Text", shop);

        settingsPanel = Panel("Settings Panel", canvas);
        settingsOk = MakeButton("OK Button", settingsPanel);
        for (const char* name : {"Sound Toggle", "Music Toggle", "Voice Toggle"})
            toggles.push_back(Object(name, settingsPanel)->AddComponent<engine::Toggle>());
        for (const char* name : {"Credits Button", "Policy Button", "Manual Button", "Button German", "Button English"})
            MakeButton(name, settingsPanel);
        credits = Panel("Credits Panel", canvas);
        MakeButton("OK Button", credits);
        for (const char* name : {"Button Twitter", "Button Facebook"}) MakeButton(name, credits);

        login = Panel("Login Panel", canvas);
        loginOk = MakeButton("Login Ok Button", login);
        nickname = Object(UIController::kNicknameInputName, login)->AddComponent<engine::InputField>();

        messageBox = Panel("Screen - Message Box", canvas);
        MakeButton("Button OK", messageBox, "DontHide");
        search = Panel("Screen - Search Players", canvas);
        searchClose = MakeButton("Button Close", search);
        loading = Panel("Screen - Loading Level", canvas);
        Object("Progress Bar Progress", loading)->AddComponent<engine::UiImage>();
    }

    // For "Pinn" this gives the tile "Pinn - Panel" with its two name texts inside, and "Pinn -
    // Outfit Panel" beside the tile under the character panel, not within it.
    void BuildCharacter(const std::string& name) {
        Character& c = characters[name];
        c.tile = MakeButton(name + " - Panel", characterPanel);
        c.selected = Object(name + " Name Text - Selected", c.tile->gameObject());
        c.unselected = Object(name + " Name Text", c.tile->gameObject());
        c.outfitPanel = Object(name + " - Outfit Panel", characterPanel);
        c.close = MakeButton("Close Button", c.outfitPanel);
        for (int i = 1; i <= 3; ++i) {
            // The same names occur under every character, "Outfit 2 Panel" for one, so an outfit
            // can be found by name only within its own outfit panel. The records use the longer
            // form "Pinn - Outfit 2".
            const std::string prefix = "Outfit " + std::to_string(i);
            Character::Outfit& o = c.outfits[i];
            o.tile = MakeButton(prefix + " Panel", c.outfitPanel);
            engine::GameObject* tile = o.tile->gameObject();
            o.available = Object(prefix + " Available", tile);
            o.unavailable = Object(prefix + " Unavailable", tile);
            o.unselected = Object(prefix + " Name Text", tile);
            o.selected = Object(prefix + " Name Text - Selected", tile);
            o.priceHeader = Object(prefix + " Price Header", tile);
            o.selectedPriceHeader = Object(prefix + " Price Header - Selected", tile);
            o.price = Label(prefix + " Price Text", tile);
            // at throws if a test has removed an entry, so priceTexts must keep its keys 1 to 3.
            // The controller turns this text into a number when it is set up, "1.500" into 1500.
            o.price->text = priceTexts.at(i);
        }
        c.outfitPanel->SetActive(false);
    }

    // An inactive trigger panel: shown by the controller, switched off by its hide animation.
    engine::GameObject* Panel(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* panel = TriggerPanel(name, parent);
        panel->SetActive(false);
        return panel;
    }

    // The controller as the menu scene wakes it, its menu canvas set; then its first frame.
    UIController* CreateController() {
        engine::GameObject* object = Object("UI Controller");
        // On an active object the component would wake inside AddComponent, before menueCanvas is
        // set, and would behave as in a level scene. Switching the object on afterwards wakes it
        // with its canvas.
        object->SetActive(false);
        controller = object->AddComponent<UIController>();
        controller->menueCanvas = canvas;
        object->SetActive(true);
        Frames(1);
        return controller;
    }
    // Long enough for every hide animation to end.
    void Settle() { Frames(4); }

    // The menu's messages as they went out: "Save", "StartGame", "FindMatchCancel",
    // "LoadScene <scene>", "ShowAd".
    std::vector<std::string> bus;
    // The player's records at each save.
    std::vector<rampion::GameData> saved;

    rampion::GameData data;
    rampion::SettingsData settings;
    rampion::GameController* game = nullptr;
    UIController* controller = nullptr;

    engine::GameObject* canvas = nullptr;
    engine::GameObject* background = nullptr;
    engine::GameObject* mainMenu = nullptr;
    engine::Button* start = nullptr;
    engine::Button* characterButton = nullptr;
    engine::Button* shopButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* loginButton = nullptr;
    engine::Button* quit = nullptr;
    engine::Button* info = nullptr;
    engine::UiText* playerName = nullptr;
    engine::GameObject* characterPanel = nullptr;
    engine::Button* characterOk = nullptr;
    engine::UiText* characterDiamonds = nullptr;
    std::map<std::string, Character> characters;
    engine::GameObject* confirm = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    engine::UiText* confirmPrice = nullptr;
    engine::GameObject* noCredit = nullptr;
    engine::Button* showAd = nullptr;
    engine::Button* noCreditOk = nullptr;
    engine::UiText* noCreditDiamonds = nullptr;
    engine::GameObject* shop = nullptr;
    engine::Button* shopOk = nullptr;
    engine::UiText* shopDiamonds = nullptr;
    engine::GameObject* settingsPanel = nullptr;
    engine::Button* settingsOk = nullptr;
    std::vector<engine::Toggle*> toggles;
    engine::GameObject* credits = nullptr;
    engine::GameObject* login = nullptr;
    engine::Button* loginOk = nullptr;
    engine::InputField* nickname = nullptr;
    engine::GameObject* messageBox = nullptr;
    engine::GameObject* search = nullptr;
    engine::Button* searchClose = nullptr;
    engine::GameObject* loading = nullptr;

private:
    template <auto Handler>
    void Tap() {
        // Handler is a template argument, so the stored lambda names exactly the subscription made
        // here and can end it without keeping anything but this.
        NotificationCenter::Subscribe<Handler>(this);
        untaps_.push_back([this] { NotificationCenter::Unsubscribe<Handler>(this); });
    }
    void OnSave(const rampion::SaveDataEvent&) {
        bus.push_back("Save");
        // A copy, so later changes to data don't reach it: the nth entry shows what a listener
        // writing the records at the nth save would have stored.
        saved.push_back(data);
    }
    void OnStartGame(const rampion::StartGameEvent&) { bus.push_back("StartGame"); }
    void OnFindMatchCancel(const rampion::FindMatchCancelEvent&) { bus.push_back("FindMatchCancel"); }
    void OnLoadScene(const rampion::LoadSceneEvent& message) { bus.push_back("LoadScene " + message.Scene); }
    void OnShowAd(const rampion::ShowAdEvent&) { bus.push_back("ShowAd"); }

    std::vector<std::function<void()>> untaps_;
};

}  // namespace ui_test
