// The menu side of the screen controller on a menu canvas built here: set-up and opening, the
// first frame (intro, stored settings, nickname), the main menu's buttons, login, the player
// search, and the back key's order.
#include <string>
#include <vector>

#include "engine/anim/MethodTable.h"
#include "game/ui/IntroController.h"
#include "game/ui/UIUtils.h"
#include "ui/ui_menu_fixture.h"

namespace ui_test {
namespace {

using rampion::UIUtils;

// Sets nothing up beyond the base, so a test that needs the character button has to set
// LevelFinishedCount itself.
class MenuScreensTest : public MenuTest {};

TEST_F(MenuScreensTest, SetUpFindsEveryNamedObjectAndOpensTheMainMenu) {
    data.LevelFinishedCount = 3;
    // Read after the base has created the match controller and before the UI controller exists, so
    // a rise in the count points to the UI controller's set-up.
    const size_t errorsBefore = log.Count(engine::LogLevel::Error);  // the match controller's own
    CreateController();

    EXPECT_EQ(log.Count(engine::LogLevel::Error), errorsBefore) << "every named object is there";
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(quit->gameObject()->activeSelf()) << "this layout has no quitting";
    EXPECT_TRUE(info->gameObject()->activeSelf());
    EXPECT_EQ(controller->menueInfoButton, info->gameObject());
    EXPECT_EQ(start->transition, engine::SelectableTransition::None);
    EXPECT_EQ(characters["Pinn"].tile->transition, engine::SelectableTransition::None)
        << "every button beside the main menu too";
    ASSERT_EQ(controller->characterSelection.size(), 10u);
    const rampion::CharacterSelection& pinn = controller->characterSelection.at("Pinn");
    EXPECT_EQ(pinn.button, characters["Pinn"].tile->gameObject());
    EXPECT_EQ(pinn.outfitCancelButton, characters["Pinn"].close->gameObject());
    ASSERT_EQ(pinn.outfitSelection.size(), 3u);
    // The label says "1.500", and set-up has read it as 1500. The entries are keyed by outfit name
    // within one character's selection.
    EXPECT_EQ(pinn.outfitSelection.at("Outfit 2").price, 1500);
    EXPECT_EQ(pinn.outfitSelection.at("Outfit 3").selectedPriceHeader,
              characters["Pinn"].outfits[3].selectedPriceHeader);
    // The character panel's own label, not the one in the no-credit dialog below it.
    EXPECT_EQ(controller->characterCurrentDiamondsText, characterDiamonds);
    EXPECT_EQ(controller->characterOutfitNoCreditCurrentDiamondsText, noCreditDiamonds);
    EXPECT_EQ(controller->loginNicknameInput, nickname);
    EXPECT_EQ(controller->messagePanel, messageBox);
    EXPECT_EQ(controller->searchPlayerCloseButton, searchClose->gameObject());
}

TEST_F(MenuScreensTest, TheCharacterButtonWaitsForTheThirdFinishedRace) {
    for (auto [finished, shown] : {std::pair{0, false}, std::pair{2, false}, std::pair{3, true}, std::pair{9, true}}) {
        data.LevelFinishedCount = finished;
        // A fresh canvas for each count, so that what one controller did to the button can't pass
        // for the work of the next.
        BuildCanvas();
        CreateController();
        EXPECT_EQ(characterButton->gameObject()->activeSelf(), shown) << finished << " races finished";
        // Otherwise the old controllers would still be alive and listening to the bus when the
        // next one wakes.
        engine::Destroy(controller->gameObject());
        Frames(1);
    }
}

TEST_F(MenuScreensTest, AfterTheFinishedScreensShopTheMenuOpensOnTheShop) {
    data.DiamondCount = 1234;
    // Has to be set before the controller is made, which uses the flag once and clears it; left
    // standing, it would send the next menu to the shop as well.
    game->ShowShop = true;
    CreateController();

    EXPECT_FALSE(game->ShowShop);
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_EQ(shopDiamonds->text, "1,234");

    shopOk->Press();
    Settle();
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), start->gameObject());
}

TEST_F(MenuScreensTest, TheFirstMenuOfARunPlaysTheIntroThenBringsTheMainMenu) {
    // The fixture has switched the intro off; it has to be on again before the controller starts,
    // which takes the flag and clears it.
    game->ShowIntro = true;
    CreateController();
    auto* animator = background->GetComponent<engine::Animator>();

    EXPECT_FALSE(game->ShowIntro) << "once a run";
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(animator->IsTriggerSet("Intro"));
    EXPECT_FALSE(animator->IsTriggerSet("Hide"));

    // CreateController has already run the first frame, so the count starts after it. The cast
    // cuts off any fraction of a frame, which keeps this stretch from going past 4.75 s; the
    // single frame that follows reaches the change.
    Frames(static_cast<int>(4.75f / kStep));  // 4.75 s after the first frame
    EXPECT_FALSE(mainMenu->activeSelf());
    Frames(1);
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(animator->IsTriggerSet("Intro"));
    EXPECT_TRUE(animator->IsTriggerSet("Hide"));

    // The next visit opens on the main menu at once.
    BuildCanvas();
    CreateController();
    EXPECT_TRUE(mainMenu->activeSelf());
}

TEST_F(MenuScreensTest, TheFirstFrameShowsTheStoredSettingsAndTheNickname) {
    settings.Sound = false;
    settings.Music = true;
    settings.Voice = false;
    settings.Language = "English";
    data.NickName = "Anna";
    // Differs from the stored language, so that "English" afterwards proves the stored value was
    // applied.
    rampion::LocalizationService::SetCurrentLanguage("German");
    int toggleSounds = 0;
    // Counts what a click on a toggle would trigger; setting the toggles from the stored values
    // must not run it.
    UIUtils::SetOnToggleClickAction([&](bool) { ++toggleSounds; });
    CreateController();

    EXPECT_EQ(std::vector<bool>({toggles[0]->isOn(), toggles[1]->isOn(), toggles[2]->isOn()}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(rampion::LocalizationService::CurrentLanguage(), "English");
    EXPECT_EQ(playerName->text, "Anna");
    EXPECT_EQ(nickname->text(), "Anna");
    EXPECT_EQ(toggleSounds, 0) << "what was stored is no click";
}

TEST_F(MenuScreensTest, TheMainMenusButtonsSwitchToTheirScreens) {
    data.LevelFinishedCount = 3;
    data.DiamondCount = 1500;
    struct Case {
        const char* what;
        engine::Button* button;
        engine::GameObject* screen;
        engine::GameObject* focus;
    };
    CreateController();
    for (const Case& c : {Case{"Character", characterButton, characterPanel, characterOk->gameObject()},
                          Case{"Shop", shopButton, shop, shopOk->gameObject()},
                          Case{"Settings", settingsButton, settingsPanel, settingsOk->gameObject()},
                          Case{"Login", loginButton, login, loginOk->gameObject()}}) {
        c.button->Press();
        Settle();
        EXPECT_FALSE(mainMenu->activeSelf()) << c.what;
        EXPECT_TRUE(c.screen->activeSelf()) << c.what;
        EXPECT_EQ(Focused(), c.focus) << c.what;
        // Back to the main menu by hand, not through the screen's own button, so each round
        // depends on the opening alone. The main menu has to be up again before the next of its
        // buttons is pressed.
        c.screen->SetActive(false);
        UIUtils::ShowPanel(mainMenu);
        Settle();
    }
    EXPECT_EQ(characterDiamonds->text, "1,500");
    EXPECT_EQ(shopDiamonds->text, "1,500");
    EXPECT_TRUE(bus.empty()) << "switching screens saves and starts nothing";

    start->Press();
    Settle();
    EXPECT_TRUE(search->activeSelf());
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), searchClose->gameObject());
    EXPECT_EQ(bus, std::vector<std::string>{"StartGame"});
}

TEST_F(MenuScreensTest, CharacterOkAndTheSearchsCloseLeadBackToTheMainMenu) {
    data.LevelFinishedCount = 3;
    CreateController();
    characterButton->Press();
    Settle();
    characterOk->Press();
    Settle();
    EXPECT_FALSE(characterPanel->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), start->gameObject());

    start->Press();
    Settle();
    // Pressing Start has put "StartGame" in bus; with that removed, the comparison below shows
    // just what closing sends.
    bus.clear();
    searchClose->Press();
    Settle();
    EXPECT_EQ(bus, std::vector<std::string>{"FindMatchCancel"}) << "no scene change in the menu";
    EXPECT_FALSE(search->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
}

TEST_F(MenuScreensTest, InALevelSceneClosingTheSearchGoesBackToTheMenuScene) {
    engine::GameObject* object = Object("UI Controller");
    // Added to an active object, so it wakes at once and without a canvas, unlike in
    // CreateController.
    controller = object->AddComponent<UIController>();  // neither canvas: a level scene's controller
    controller->OnSearchPlayerCloseButtonClicked();
    // The cancel goes out before the scene change, and the comparison holds them to that order.
    EXPECT_EQ(bus, (std::vector<std::string>{"FindMatchCancel", "LoadScene Menue"}));
}

TEST_F(MenuScreensTest, InALevelSceneTheBackKeyOnlyLeavesThePlayerSearch) {
    engine::GameObject* object = Object("UI Controller");
    controller = object->AddComponent<UIController>();
    NotificationCenter::Publish(rampion::InputCancelEvent());
    EXPECT_TRUE(bus.empty()) << "nothing open";
    search->SetActive(true);
    // This controller has no canvas to find the panel in, so the test hands it over; the open
    // search panel is what makes the second press differ from the first.
    controller->searchPlayerPanel = search;
    NotificationCenter::Publish(rampion::InputCancelEvent());
    EXPECT_EQ(bus, (std::vector<std::string>{"FindMatchCancel", "LoadScene Menue"}));
}

TEST_F(MenuScreensTest, TheIntrosLastFrameLoadsTheMenu) {
    auto* intro = Object("Intro")->AddComponent<rampion::IntroController>();
    // The lookup is by text, so renaming LoadMenue or losing its registration would still compile
    // and shows up here.
    const engine::MethodInvoker* loadMenue = engine::method_registry::Find(*intro, "LoadMenue");
    ASSERT_NE(loadMenue, nullptr) << "an animation event finds it by name";
    (*loadMenue)(*intro, {});
    EXPECT_EQ(bus, std::vector<std::string>{"LoadScene Menue"});
}

TEST_F(MenuScreensTest, LoginStoresTheTypedNicknameCleaned) {
    CreateController();
    loginButton->Press();
    Settle();
    // The spaces at both ends go, and so do the control character and the line break after the
    // name, which leaves "Anna"; the input field itself shows the cleaned name too.
    nickname->SetText("  Anna\x01\n  ");
    loginOk->Press();
    Settle();

    EXPECT_EQ(data.NickName, "Anna");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].NickName, "Anna") << "the save holds the new name";
    EXPECT_EQ(playerName->text, "Anna");
    EXPECT_EQ(nickname->text(), "Anna");
    EXPECT_FALSE(login->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), start->gameObject());
}

TEST_F(MenuScreensTest, AMainMenuShowAnimationEndsWithTheFocusOnStart) {
    CreateController();
    // The focus is cleared first, so that finding it on Start afterwards is the work of the
    // message.
    UIUtils::SetFocusTarget(nullptr);
    characterOk->gameObject()->SetActive(true);
    NotificationCenter::Publish(rampion::MainMenueShowAnimationEvent());
    Frames(1);
    EXPECT_EQ(Focused(), start->gameObject());
}

// The back key, from what is open to what it does. The dialogs and outfit panels lie over the
// character panel; the topmost thing open goes first, and only one thing closes per press.
TEST_F(MenuScreensTest, TheBackKeyClosesTheTopmostThingOpen) {
    data.LevelFinishedCount = 3;
    CreateController();
    auto* pinn = &characters["Pinn"];
    const auto back = [&] {
        NotificationCenter::Publish(rampion::InputCancelEvent());
        Settle();
    };

    // A dialog and the outfit panel below it: only the dialog closes.
    characterButton->Press();
    Settle();
    pinn->tile->Press();
    data.DiamondCount = 10;
    // 10 diamonds don't cover 3000, so this opens the no-credit dialog, and within the press
    // itself, as no frame runs before the check.
    pinn->outfits[3].tile->Press();
    ASSERT_TRUE(noCredit->activeSelf());
    back();
    EXPECT_FALSE(noCredit->activeSelf());
    EXPECT_TRUE(pinn->outfitPanel->activeSelf());
    EXPECT_TRUE(characterPanel->activeSelf());

    // The confirm dialog is left as with "No".
    data.DiamondCount = 5000;
    // 5000 covers 3000, so this time the confirm dialog opens; leaving it must not buy.
    pinn->outfits[3].tile->Press();
    ASSERT_TRUE(confirm->activeSelf());
    back();
    EXPECT_FALSE(confirm->activeSelf());
    EXPECT_TRUE(pinn->outfitPanel->activeSelf());
    EXPECT_EQ(data.DiamondCount, 5000);

    // The outfit panel, as its close button: the character panel stays.
    back();
    EXPECT_FALSE(pinn->outfitPanel->activeSelf());
    EXPECT_TRUE(characterPanel->activeSelf());
    EXPECT_EQ(Focused(), pinn->tile->gameObject());

    // The character panel, to the main menu.
    back();
    EXPECT_FALSE(characterPanel->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(Focused(), start->gameObject());

    // The login screen saves what is typed, even nothing (which is the default name).
    data.NickName = "Anna";
    loginButton->Press();
    Settle();
    // An empty field doesn't keep the old "Anna": "Player" takes its place, and a save goes out as
    // well.
    nickname->SetText("");
    back();
    EXPECT_FALSE(login->activeSelf());
    EXPECT_EQ(data.NickName, "Player");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(bus.back(), "Save");

    // The settings, as their OK button (whose own handler stores them).
    int settingsOkClicks = 0;
    // A further listener on the button shows that the back key goes through its click, so whatever
    // else listens there runs too. Closing the panel alone would skip those listeners.
    settingsOk->onClick.AddListener([&] { ++settingsOkClicks; });
    settingsButton->Press();
    Settle();
    back();
    EXPECT_EQ(settingsOkClicks, 1);

    // The credits go back to the settings.
    settingsPanel->SetActive(false);
    // The settings were just put away by hand, so the credits are the screen on top, and the
    // settings seen afterwards were brought up by the back key.
    UIUtils::ShowPanel(credits);
    Settle();
    back();
    EXPECT_FALSE(credits->activeSelf());
    EXPECT_TRUE(settingsPanel->activeSelf());
    EXPECT_EQ(Focused(), settingsOk->gameObject());
    settingsPanel->SetActive(false);
    UIUtils::ShowPanel(mainMenu);
    Settle();

    // The shop, to the main menu.
    shopButton->Press();
    Settle();
    back();
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());

    // The player search, as its close button.
    start->Press();
    Settle();
    bus.clear();
    back();
    EXPECT_EQ(bus, std::vector<std::string>{"FindMatchCancel"});
    EXPECT_FALSE(search->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());

    // Nothing open but the main menu: nothing happens.
    bus.clear();
    // The main menu is the bottom of the order: the back key neither closes it nor sends a
    // message.
    back();
    EXPECT_TRUE(bus.empty());
    EXPECT_TRUE(mainMenu->activeSelf());
}

}  // namespace
}  // namespace ui_test
