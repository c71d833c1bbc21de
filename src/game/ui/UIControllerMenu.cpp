// The menu side of the screen controller: the main menu, login, player search, the character and
// outfit screens, and the back key's way through them.
//
// The outfit panels and the two dialogs over them are switched on and off directly; the screens
// (main menu, character panel, login, shop, settings, player search) are trigger panels. A panel
// counts as open while it is active, that is until its hide animation has switched it off.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiText.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/match/GameController.h"
#include "game/persistence/StorageController.h"
#include "game/ui/LocalizationService.h"
#include "game/ui/MenuText.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtils.h"
#include "shared/match/PlayerType.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"

namespace rampion {

namespace {

// Runs the menu screens as a set of panels looked up by name under the menu canvas, with clicks
// and events deciding which one is shown. SetUpMenu wires everything and picks the opening panel,
// and StartMenu then fills in the stored settings and plays the intro if it is due. A click on a
// character or outfit tile goes through OnButtonClicked, which turns it into an event; the
// handlers of those events open the outfit panel, equip an owned outfit or raise a purchase
// dialog. The dialogs work on the choice remembered in outfitSelected. Changes to the player's
// data are written to PlayerData first and then announced with SaveDataEvent.
constexpr int kOutfitsPerCharacter = 3;
// How long the first menu of a run plays its intro before the main menu comes in.
constexpr float kIntroSeconds = 5.0f;

// One slot shared by every controller. Being a function-local static, it is constructed on first
// use, so a source can be set before any controller exists.
UIController::SettingsDataSource& SettingsDataSourceSlot() {
    static UIController::SettingsDataSource source;
    return source;
}

// A missing panel counts as closed, and so does one that is switched on itself but sits under an
// inactive parent.
bool IsActive(const engine::GameObject* panel) { return panel && panel->activeInHierarchy(); }

// Accepts null, so callers can pass the result of a name lookup without checking it first.
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// The same string, for example "Outfit 2", is the key in outfitSelection, the prefix of the object
// names in the scene and the outfit name kept in the save data. Changing it means changing all
// three.
std::string OutfitKey(int i) { return "Outfit " + std::to_string(i); }

// Builds the form in which ownership is stored: character "Knight" with "Outfit 2" gives "Knight -
// Outfit 2". The purchase writes this string and Owns compares it exactly, so another format would
// make outfits in existing saves look unowned.
std::string OwnedOutfitEntry(const std::string& character, const std::string& outfit) {
    return character + " - " + outfit;
}

bool Owns(const GameData& data, const std::string& entry) {
    return std::find(data.AvailableOutfits.begin(), data.AvailableOutfits.end(), entry) != data.AvailableOutfits.end();
}

// Fetched once and kept for the whole run. Set-up, click handling and the back key all walk this
// one list, so they agree on names and order.
const std::vector<std::string>& Roster() {
    static const std::vector<std::string> roster = PlayerType::GetClientValues();
    return roster;
}

}  // namespace

void UIController::SetSettingsDataSource(SettingsDataSource source) { SettingsDataSourceSlot() = std::move(source); }

// Tries three places in order: the injected source, the scene's StorageController, and finally a
// static object private to this function. The caller gets a reference it can modify, and in the
// last case the changes live only as long as the process.
rampion::SettingsData& UIController::PlayerSettings() const {
    if (const SettingsDataSource& source = SettingsDataSourceSlot()) return source();
    if (auto* holder = engine::Engine::Get().FindObjectOfType<StorageController>()) return holder->SettingsData();
    static rampion::SettingsData detached;
    return detached;
}

GameController* UIController::Game() const { return engine::Engine::Get().FindObjectOfType<GameController>(); }

// A running GameController has the say. Without one the stored count decides: 0, 1 or 2 finished
// levels is still tutorial, 3 is not.
bool UIController::IsInTutorialMode() const {
    if (const GameController* game = Game()) return game->IsInTutorialMode();
    return PlayerData().LevelFinishedCount < 3;
}

// --- set-up ---

void UIController::SetUpMenu() {
    // The order matters: the character screen finds characterPanel, which the outfit dialogs use
    // as the root of their own lookups. The choice of opening panel further down needs the main
    // menu and shop panels, so it follows all of the set-up steps.
    SetUpMainMenu();
    SetUpCharacterScreen();
    SetUpOutfitDialogs();
    SetUpLoginAndShop();
    messagePanel = SceneObjectUtils::FindChild(menueCanvas, "Screen - Message Box");
    searchPlayerPanel = SceneObjectUtils::FindChild(menueCanvas, "Screen - Search Players");
    levelLoadingPanel = SceneObjectUtils::FindChild(menueCanvas, "Screen - Loading Level");

    // Opening the menu: the shop straight away when the finished screen asked for it, nothing yet
    // on the first visit of a run (the intro brings the main menu in), else the main menu.
    GameController* game = Game();
    if (game && game->ShowShop) {
        // The request is used up here, so the next time the menu is set up it opens normally
        // instead of going to the shop again.
        game->ShowShop = false;
        SetActive(mainMenuPanel, false);
        UpdateDiamondText();
        UIUtils::ShowPanel(shopPanel);
    } else if (game && game->ShowIntro) {
        // ShowIntro is deliberately left set: StartMenu reads it later to start the intro, and
        // clears it there. Clearing it here would leave the main menu hidden with nothing to bring
        // it in.
        SetActive(mainMenuPanel, false);
    } else if (mainMenuPanel) {
        UIUtils::ShowPanel(mainMenuPanel);
    }
    if (mainMenuPanel && mainMenuPanel->transform().parent())
        UIUtils::DisableButtonTransitions(mainMenuPanel->transform().parent()->gameObject());
}

void UIController::SetUpMainMenu() {
    mainMenuPanel = SceneObjectUtils::FindChild(menueCanvas, "Main Menu Panel");
    menueStartButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Start Button",
                                                            [this] { OnMenueStartButtonClicked(); });
    menueCharacterButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Character Button",
                                                                [this] { OnMenueCharacterButtonClicked(); });
    menueShopButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Shop Button",
                                                           [this] { OnMenueShopButtonClicked(); });
    menueSettingsButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Settings Button",
                                                               [this] { OnMenueSettingsButtonClicked(); });
    menueLoginButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Login Button",
                                                            [this] { OnMenueLoginButtonClicked(); });
    menueQuitButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Quit Button",
                                                           [this] { OnMenueQuitButtonClicked(); });
    menueInfoButton = UIUtils::FindChildAndAddOnClickEvent(mainMenuPanel, "Info Button",
                                                           [this] { OnMenueInfoButtonClicked(); });
    menuePlayerNameText = SceneObjectUtils::FindChild<engine::UiText>(mainMenuPanel, "Player Name Text");
    // The characters open up once the three tutorial races are behind the player.
    SetActive(menueCharacterButton, !IsInTutorialMode());
    SetActive(menueQuitButton, false);
}

void UIController::SetUpCharacterScreen() {
    characterPanel = SceneObjectUtils::FindChild(menueCanvas, "Character Panel");
    characterOkButton = UIUtils::FindChildAndAddOnClickEvent(characterPanel, "Character OK Button",
                                                             [this] { OnCharacterOkButtonClicked(); });
    characterCurrentDiamondsText = SceneObjectUtils::FindChild<engine::UiText>(characterPanel, "Current Diamonds Text");

    // Every object is found by a name built from the roster entry, such as "Knight - Outfit Panel"
    // or "Knight - Panel". The scene has to follow this naming exactly, including the spaces
    // around the dash.
    for (const std::string& name : Roster()) {
        engine::GameObject* outfitPanel = SceneObjectUtils::FindChild(characterPanel, name + " - Outfit Panel");
        engine::GameObject* closeButton = SceneObjectUtils::FindChild(outfitPanel, "Close Button");
        std::map<std::string, OutfitSelection> outfits;
        for (int i = 1; i <= kOutfitsPerCharacter; ++i) {
            const std::string prefix = OutfitKey(i);
            // Looks only inside this character's outfit panel, because the part names, for example
            // "Outfit 2 Available", carry no character name and repeat from one character to the
            // next.
            const auto find = [&](const std::string& suffix) {
                return SceneObjectUtils::FindChild(outfitPanel, prefix + suffix);
            };
            outfits.emplace(prefix, OutfitSelection(find(" Panel"), find(" Available"), find(" Unavailable"),
                                                    find(" Name Text"), find(" Name Text - Selected"),
                                                    find(" Price Header"), find(" Price Header - Selected"),
                                                    SceneObjectUtils::FindChild<engine::UiText>(outfitPanel, prefix + " Price Text"),
                                                    name + " - Outfit Panel"));
        }
        characterSelection.emplace(
            name, CharacterSelection(SceneObjectUtils::FindChild(characterPanel, name + " - Panel"),
                                     SceneObjectUtils::FindChild(characterPanel, name + " Name Text - Selected"),
                                     SceneObjectUtils::FindChild(characterPanel, name + " Name Text"), outfitPanel,
                                     closeButton, std::move(outfits)));
    }

    // All tiles and close buttons share OnButtonClicked and are told apart by the object passed to
    // it. Each handler captures that object pointer by value, so it does not depend on the loop
    // variables or on a reference into characterSelection.
    for (const std::string& name : Roster()) {
        CharacterSelection& character = characterSelection.at(name);
        UIUtils::AddOnClickEvent(character.button, "character" + name + "Button",
                                 [this, control = character.button] { OnButtonClicked(control); });
        UIUtils::AddOnClickEvent(character.outfitCancelButton, "characterOutfitCancelButton",
                                 [this, control = character.outfitCancelButton] { OnButtonClicked(control); });
        for (auto& [key, outfit] : character.outfitSelection) {
            UIUtils::AddOnClickEvent(outfit.button, "outfit" + key + "Button",
                                     [this, control = outfit.button] { OnButtonClicked(control); });
        }
    }
}

void UIController::SetUpOutfitDialogs() {
    characterOutfitBuyPanel = SceneObjectUtils::FindChild(characterPanel, "Confirm Purchase Panel");
    characterOutfitBuyOkButton = UIUtils::FindChildAndAddOnClickEvent(characterOutfitBuyPanel, "Button Yes",
                                                                      [this] { OnCharacterOutfitBuyOkButtonClicked(); });
    characterOutfitBuyCancelButton = UIUtils::FindChildAndAddOnClickEvent(
        characterOutfitBuyPanel, "Button No", [this] { OnCharacterOutfitBuyCancelButtonClicked(); });
    characterOutfitBuyPriceText =
        SceneObjectUtils::FindChild<engine::UiText>(characterOutfitBuyPanel, "Purchase Outfit Price Text");

    characterOutfitNoCreditPanel = SceneObjectUtils::FindChild(characterPanel, "Not Enough Credit Panel");
    characterOutfitNoCreditShowAdButton = UIUtils::FindChildAndAddOnClickEvent(
        characterOutfitNoCreditPanel, "Button Show Ad", [this] { OnCharacterOutfitNoCreditShowAdButtonClicked(); });
    characterOutfitNoCreditOkButton = UIUtils::FindChildAndAddOnClickEvent(
        characterOutfitNoCreditPanel, "Button OK", [this] { OnCharacterOutfitNoCreditOkButtonClicked(); });
    characterOutfitNoCreditCurrentDiamondsText =
        SceneObjectUtils::FindChild<engine::UiText>(characterOutfitNoCreditPanel, "Current Diamonds Text");
}

void UIController::SetUpLoginAndShop() {
    shopPanel = SceneObjectUtils::FindChild(menueCanvas, "Shop Panel");
    shopOkButton = UIUtils::FindChildAndAddOnClickEvent(shopPanel, "Button OK", [this] { OnShopOkButtonClicked(); });
    shopCurrentDiamondsText = SceneObjectUtils::FindChild<engine::UiText>(shopPanel, "Current Diamonds Text");

    // Only looked up here, for focus, the toggles and the back key. The click handler of the OK
    // button is attached in SetUpSettingsAndCredits.
    menuSettingsPanel_ = SceneObjectUtils::FindChild(menueCanvas, "Settings Panel");
    menuSettingsOkButton_ = SceneObjectUtils::FindChild(menuSettingsPanel_, "OK Button");

    loginPanel = SceneObjectUtils::FindChild(menueCanvas, "Login Panel");
    loginOkButton = UIUtils::FindChildAndAddOnClickEvent(loginPanel, "Login Ok Button",
                                                         [this] { OnLoginOkButtonClicked(); });
    loginNicknameInput = SceneObjectUtils::FindChild<engine::InputField>(loginPanel, kNicknameInputName);

    menuCreditsPanel_ = SceneObjectUtils::FindChild(menueCanvas, "Credits Panel");
}

// --- the first frame ---

void UIController::StartMenu() {
    // Without a menu canvas there is no menu to fill in. With one, SetUpMenu must have run before
    // this, since the toggles are searched for under menuSettingsPanel_ and the labels are the
    // ones it found.
    if (!menueCanvas) return;
    const SettingsData& settings = PlayerSettings();
    // Quietly: setting what was stored is no click of the player's, so no toggle sound.
    const auto setToggle = [this](const char* name, bool on) {
        if (auto* toggle = SceneObjectUtils::FindChild<engine::Toggle>(menuSettingsPanel_, name)) toggle->SetIsOn(on, false);
    };
    setToggle("Sound Toggle", settings.Sound);
    setToggle("Music Toggle", settings.Music);
    setToggle("Voice Toggle", settings.Voice);
    LocalizationService::SetCurrentLanguage(settings.Language);
    // A save file written by hand or by an older game may hold anything; what is shown is clean.
    const std::string nickname = CleanNickname(PlayerData().NickName);
    if (menuePlayerNameText) menuePlayerNameText->text = nickname;
    if (loginNicknameInput) loginNicknameInput->SetText(nickname, false);

    GameController* game = Game();
    if (game && game->ShowIntro) {
        // Cleared before the routine starts, so the intro plays once and later visits to the menu
        // take the ordinary path in SetUpMenu.
        game->ShowIntro = false;
        if (auto* background = SceneObjectUtils::FindChild<engine::Animator>(menueCanvas, "Background")) {
            background->ResetTrigger("Show");
            background->SetTrigger("Intro");
        }
        StartRoutine(WaitForIntro());
    }
}

engine::Routine UIController::WaitForIntro() {
    co_await engine::Wait(kIntroSeconds);
    // The animator is looked up afresh after the wait instead of being carried across it, so no
    // pointer has to stay valid for those five seconds. The main menu is shown even when there is
    // no background to animate.
    if (auto* background = SceneObjectUtils::FindChild<engine::Animator>(menueCanvas, "Background")) {
        background->ResetTrigger("Intro");
        background->SetTrigger("Hide");
    }
    UIUtils::ShowPanel(mainMenuPanel);
}

// --- diamonds ---

void UIController::UpdateDiamondText() {
    // Writes the same formatted balance to the shop, the character screen and the dialog for
    // missing credit, whether or not they are visible. A label the scene lacks is skipped. Call it
    // after each change of DiamondCount, as nothing here updates the labels by itself.
    const std::string text = GroupedCount(PlayerData().DiamondCount);
    for (engine::UiText* label : {shopCurrentDiamondsText, characterCurrentDiamondsText,
                                  characterOutfitNoCreditCurrentDiamondsText})
        if (label) label->text = text;
}

void UIController::IncDiamondCount(int diamondCount) {
    GameData& data = PlayerData();
    // Adds in 64 bits so that the sum cannot overflow before it is limited. A balance of
    // 2147483600 plus 100 stops at 2147483647, and 50 with a change of -80 ends at 0, so the
    // balance never turns negative here.
    const int64_t sum = static_cast<int64_t>(data.DiamondCount) + diamondCount;
    data.DiamondCount = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
    NotificationCenter::Publish(SaveDataEvent());
    UpdateDiamondText();
}

// --- the main menu ---

void UIController::SwitchToMainMenu(engine::GameObject* from) {
    UIUtils::SwitchPanels(from, mainMenuPanel, menueStartButton);
}

void UIController::OnMenueStartButtonClicked() {
    // The change to the search screen is requested before the game is told to start. From there
    // the player can back out through OnSearchPlayerCloseButtonClicked, which publishes the
    // matching cancel.
    UIUtils::SwitchPanels(mainMenuPanel, searchPlayerPanel, searchPlayerCloseButton);
    NotificationCenter::Publish(StartGameEvent());
}

void UIController::OnMenueCharacterButtonClicked() {
    UpdateDiamondText();
    UIUtils::SwitchPanels(mainMenuPanel, characterPanel, characterOkButton);
}

void UIController::OnMenueShopButtonClicked() {
    UpdateDiamondText();
    UIUtils::SwitchPanels(mainMenuPanel, shopPanel, shopOkButton);
}

void UIController::OnMenueSettingsButtonClicked() {
    UIUtils::SwitchPanels(mainMenuPanel, menuSettingsPanel_, menuSettingsOkButton_);
}

void UIController::OnMenueLoginButtonClicked() { UIUtils::SwitchPanels(mainMenuPanel, loginPanel, loginOkButton); }

void UIController::OnCharacterOkButtonClicked() { SwitchToMainMenu(characterPanel); }

void UIController::OnShopOkButtonClicked() { SwitchToMainMenu(shopPanel); }

void UIController::OnLoginOkButtonClicked() {
    GameData& data = PlayerData();
    // Without a field there is nothing typed, and the name stays as it was.
    if (loginNicknameInput) data.NickName = CleanNickname(loginNicknameInput->text());
    NotificationCenter::Publish(SaveDataEvent());
    if (menuePlayerNameText) menuePlayerNameText->text = data.NickName;
    // The cleaned name can differ from what was typed, so the field is set to what was actually
    // stored. Label, field and save data then agree the next time the login opens.
    if (loginNicknameInput) loginNicknameInput->SetText(data.NickName, false);
    SwitchToMainMenu(loginPanel);
}

void UIController::OnSearchPlayerCloseButtonClicked() {
    // The search is cancelled in either case, before leaving the screen. With a menu canvas in the
    // scene a change of panels is enough; without one the main menu is not here, and the menu
    // scene has to be loaded.
    NotificationCenter::Publish(FindMatchCancelEvent());
    if (!menueCanvas) {
        NotificationCenter::Publish(LoadSceneEvent(kMenuScene));
        return;
    }
    SwitchToMainMenu(searchPlayerPanel);
}

void UIController::OnMainMenueShowAnimation(const MainMenueShowAnimationEvent&) {
    if (menueCanvas) UIUtils::SetFocusTarget(menueStartButton);
}

// --- characters and outfits ---

bool UIController::OutfitDialogOpen() const {
    return IsActive(characterOutfitBuyPanel) || IsActive(characterOutfitNoCreditPanel);
}

void UIController::OnButtonClicked(engine::GameObject* control) {
    // A dialog lies over the tiles: a click that reaches one anyway (a stray pointer, the focus
    // left below) must not start a second choice behind the first.
    if (!control || OutfitDialogOpen()) return;
    // Finds the owner of the control by comparing pointers. The null test above matters for this
    // too: a button missing from the scene is stored as null, and a null control would match it.
    for (const std::string& name : Roster()) {
        auto found = characterSelection.find(name);
        if (found == characterSelection.end()) continue;
        CharacterSelection& character = found->second;
        if (control == character.button) {
            NotificationCenter::Publish(CharacterSelectedEvent(name));
            return;
        }
        if (control == character.outfitCancelButton) {
            SetActive(character.outfitPanel, false);
            // Focus returns to the tile that opened the panel; left on the close button, it would
            // sit on an object that has just been switched off.
            UIUtils::SetFocusTarget(character.button);
            return;
        }
        for (auto& [key, outfit] : character.outfitSelection) {
            if (control == outfit.button) {
                // The event carries pointers to the entries in characterSelection, and
                // OnOutfitSelected keeps a copy of the event. Those entries must therefore stay in
                // place for as long as a choice is remembered.
                NotificationCenter::Publish(OutfitSelectedEvent(name, &character, &outfit, key));
                return;
            }
        }
    }
}

void UIController::OnCharacterSelected(const CharacterSelectedEvent& message) { ShowOutfitPanel(message.CharacterType); }

// Used both to open the panel and to refresh it after a dialog closes, so the owned marks are
// worked out again from the save data each time. An unknown character name changes nothing.
void UIController::ShowOutfitPanel(const std::string& characterType) {
    auto found = characterSelection.find(characterType);
    if (found == characterSelection.end()) return;
    CharacterSelection& character = found->second;
    SetActive(character.outfitPanel, true);
    const GameData& data = PlayerData();
    engine::GameObject* focus = nullptr;
    for (auto& [key, outfit] : character.outfitSelection) {
        const bool owned = Owns(data, OwnedOutfitEntry(characterType, key));
        SetActive(outfit.available, owned);
        SetActive(outfit.unavailable, !owned);
        // Later owned outfits overwrite earlier ones, so the last in key order gets the focus:
        // with outfits 1 and 3 owned, it is 3. When none is owned, the first outfit is used
        // instead.
        if (owned) focus = outfit.button;
    }
    if (!focus) {
        auto first = character.outfitSelection.find(OutfitKey(1));
        if (first != character.outfitSelection.end()) focus = first->second.button;
    }
    UIUtils::SetFocusTarget(focus);
}

void UIController::OnOutfitSelected(const OutfitSelectedEvent& message) {
    if (!menueCanvas || !message.characterSelection || !message.outfitSelection) return;
    // Remembered before anything else is decided, because the buttons of the two dialogs carry no
    // data and their handlers read the character, outfit and price from here.
    outfitSelected = message;
    GameData& data = PlayerData();
    // An outfit already owned needs no dialog: it is put on, saved, and the player goes straight
    // back to the main menu.
    if (Owns(data, OwnedOutfitEntry(message.characterType, message.outfitName))) {
        data.PlayerName = message.characterType;
        data.OutfitName = message.outfitName;
        NotificationCenter::Publish(SaveDataEvent());
        SetActive(message.characterSelection->outfitPanel, false);
        SwitchToMainMenu(characterPanel);
        return;
    }
    const std::optional<int> price = message.outfitSelection->price;
    // Its price label could not be read (logged at the set-up): not for sale.
    if (!price) return;
    // Holding exactly the price is enough: 300 diamonds against a price of 300 leads to the
    // purchase dialog, 299 to the one for missing credit.
    if (data.DiamondCount < *price) {
        UpdateDiamondText();
        SetActive(characterOutfitNoCreditPanel, true);
        UIUtils::SetFocusTarget(characterOutfitNoCreditOkButton);
        return;
    }
    // Copies the text of the tile's label instead of formatting the number again, so the dialog
    // shows the price exactly as the tile does.
    if (characterOutfitBuyPriceText && message.outfitSelection->priceText)
        characterOutfitBuyPriceText->text = message.outfitSelection->priceText->text;
    SetActive(characterOutfitBuyPanel, true);
    UIUtils::SetFocusTarget(characterOutfitBuyOkButton);
}

void UIController::OnCharacterOutfitBuyOkButtonClicked() {
    // Closed before anything else, so every way out of this handler leaves the dialog shut, and
    // the dialog for missing credit does not open on top of it.
    SetActive(characterOutfitBuyPanel, false);
    if (!outfitSelected || !outfitSelected->outfitSelection) return;
    const OutfitSelectedEvent& choice = *outfitSelected;
    GameData& data = PlayerData();
    const std::string entry = OwnedOutfitEntry(choice.characterType, choice.outfitName);
    // Ownership is tested again so that a repeated confirmation charges nothing: once the entry is
    // in the list, the price is skipped and the outfit is merely put on.
    if (!Owns(data, entry)) {
        const std::optional<int> price = choice.outfitSelection->price;
        if (!price) {
            ShowOutfitPanel(choice.characterType);
            return;
        }
        // The diamonds may have changed since the dialog opened (an outcome of the shop, a second
        // press): the price is checked again against what the player holds now.
        if (data.DiamondCount < *price) {
            UpdateDiamondText();
            SetActive(characterOutfitNoCreditPanel, true);
            UIUtils::SetFocusTarget(characterOutfitNoCreditOkButton);
            return;
        }
        // The outfit and its payment change together, with no exit between them. With 500 diamonds
        // and a price of 300, the entry is added and 200 remain.
        data.AvailableOutfits.push_back(entry);
        data.DiamondCount = std::max(0, data.DiamondCount - *price);
    }
    data.PlayerName = choice.characterType;
    data.OutfitName = choice.outfitName;
    // One save for the outfit and the diamonds together: two saves in a row could leave the file
    // with the outfit and the old balance when the second one is dropped.
    NotificationCenter::Publish(SaveDataEvent());
    UpdateDiamondText();
    // Unlike choosing an owned outfit, a purchase stays on the outfit panel. Showing it again
    // turns the bought tile to available and moves the focus off the closed dialog.
    ShowOutfitPanel(choice.characterType);
}

void UIController::OnCharacterOutfitBuyCancelButtonClicked() {
    SetActive(characterOutfitBuyPanel, false);
    // Nothing was bought, but the focus was on the dialog's button, and showing the panel again
    // puts it back on an outfit.
    if (outfitSelected) ShowOutfitPanel(outfitSelected->characterType);
}

// The dialog stays open while the ad is requested. If diamonds are then credited through
// IncDiamondCount, the balance shown in it is updated as well.
void UIController::OnCharacterOutfitNoCreditShowAdButtonClicked() { NotificationCenter::Publish(ShowAdEvent()); }

void UIController::OnCharacterOutfitNoCreditOkButtonClicked() {
    SetActive(characterOutfitNoCreditPanel, false);
    if (outfitSelected) ShowOutfitPanel(outfitSelected->characterType);
}

// --- focus and the back key ---

void UIController::OnUISelected(const UISelectedEvent& message) {
    const engine::GameObject* selected = message.Selected;
    for (auto& [name, character] : characterSelection) {
        // The test for null comes first because a tile whose button was not found holds null too,
        // and would otherwise light up whenever nothing is selected. With no selection, all tiles
        // show their unselected look.
        const bool on = selected && selected == character.button;
        SetActive(character.selected, on);
        SetActive(character.unselected, !on);
        for (auto& [key, outfit] : character.outfitSelection) {
            const bool outfitOn = selected && selected == outfit.button;
            SetActive(outfit.selected, outfitOn);
            SetActive(outfit.selectedPriceHeader, outfitOn);
            SetActive(outfit.unselected, !outfitOn);
            SetActive(outfit.priceHeader, !outfitOn);
        }
    }
}

void UIController::OnInputCancel(const InputCancelEvent&) {
    if (menueCanvas) {
        // The topmost thing open goes first: a dialog, then an outfit panel, then a screen.
        if (IsActive(characterOutfitNoCreditPanel)) {
            OnCharacterOutfitNoCreditOkButtonClicked();
            return;
        }
        if (IsActive(characterOutfitBuyPanel)) {
            OnCharacterOutfitBuyCancelButtonClicked();
            return;
        }
        for (const std::string& name : Roster()) {
            auto found = characterSelection.find(name);
            if (found == characterSelection.end() || !IsActive(found->second.outfitPanel)) continue;
            // Goes through the same path as a click on the close button, which also restores the
            // focus. That path ignores clicks while a dialog is open, so both dialogs have to be
            // ruled out before this loop.
            OnButtonClicked(found->second.outfitCancelButton);
            return;
        }
        if (IsActive(loginPanel)) {
            // Back counts as confirming here: the name in the field is cleaned and saved just as
            // with the OK button, not discarded.
            OnLoginOkButtonClicked();
        } else if (IsActive(menuSettingsPanel_)) {
            // As its OK would: the settings are stored by that button's own handler.
            if (auto* ok = menuSettingsOkButton_ ? menuSettingsOkButton_->GetComponent<engine::Button>() : nullptr)
                ok->Press();
        } else if (IsActive(menuCreditsPanel_)) {
            // Credits are reached from the settings, so back leads one step up to them and not to
            // the main menu.
            UIUtils::SwitchPanels(menuCreditsPanel_, menuSettingsPanel_, menuSettingsOkButton_);
        } else if (IsActive(shopPanel)) {
            SwitchToMainMenu(shopPanel);
        } else if (IsActive(characterPanel)) {
            SwitchToMainMenu(characterPanel);
        }
    }
    // Kept outside the canvas test because the search panel can also be open in a scene without a
    // menu. The handler covers that case by loading the menu scene.
    if (IsActive(searchPlayerPanel)) OnSearchPlayerCloseButtonClicked();
}

}  // namespace rampion
