// The message box of the screen controller: what a confirmed message leads to, the server's
// errors, lock-down and notices; and the menu's settings and credits, their web links and
// quitting.
#include "game/ui/UIController.h"

#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiText.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/match/GameController.h"
#include "game/persistence/StorageController.h"
#include "game/ui/LocalizationService.h"
#include "game/ui/ServerText.h"
#include "game/ui/UIUtils.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"

namespace rampion {
namespace {

constexpr const char* kMainMenuPanel = "Main Menu Panel";
constexpr const char* kStartButton = "Start Button";
constexpr const char* kOkButton = "OK Button";
// The lock-down that closes the matchmaking; the other levels only inform.
constexpr int32_t kLockDownStopsSearch = 9;

GameController* MatchController() { return engine::Engine::Get().FindObjectOfType<GameController>(); }

// The settings the player confirmed; a scene without the storage holder (a test's, a designer's)
// keeps its own.
SettingsData& StoredSettings() {
    if (auto* holder = engine::Engine::Get().FindObjectOfType<StorageController>()) return holder->SettingsData();
    static SettingsData detached;
    return detached;
}

bool Active(const engine::GameObject* object) { return object != nullptr && object->activeInHierarchy(); }

// A part of the message box, looked for the way every screen lookup is. A box without one of its
// messages still works for all the others, so a missing one is a warning, not a broken scene.
engine::GameObject* PartOfBox(const engine::GameObject* box, std::string_view name) {
    if (!box) return nullptr;
    engine::GameObject* found = box->FindChildByPath(name);
    if (!found)
        box->VisitDepthFirst(true, [&](const engine::GameObject& object) {
            if (object.name() != name) return true;
            found = const_cast<engine::GameObject*>(&object);
            return false;
        });
    if (!found) engine::log::Warning(std::string(name) + " not found on " + box->name() + ": that message cannot be shown");
    return found;
}

}  // namespace

// --- set-up ---

void UIController::SetUpMessageBox() {
    const auto find = [this](const char* name) { return PartOfBox(messagePanel, name); };
    messageSucceededImage = find("Succeeded - Image");
    messageCanceledImage = find("Cancelled - Image");
    messageAdWatchedImage = find("Ad watched - Image");
    messageNoConnection = find("No Connection - Text");
    messageExistingPurchasePending = find("Existing Purchase Pending - Text");
    messagePaymentDeclined = find("Payment Declined - Text");
    messageProductUnavailable = find("Product unavailable - Text");
    messagePurchasingUnavailable = find("Purchasing unavailable - Text");
    messageSignatureInvalid = find("Signature invalid - Text");
    messageUserCancelled = find("User cancelled - Text");
    messageDuplicateTransaction = find("Duplicate Transaction - Text");
    messageAdWatched = find("Ad watched - Text");
    messageAdSkipped = find("Ad skipped - Text");
    messagePurchaseSucceeded = find("Purchase Succeeded - Text");
    messagePurchaseFailed = find("Purchase Failed - Text");
    messageRestorePurchasesSucceeded = find("Restore Purchases Succeeded - Text");
    messageRestorePurchasesFailed = find("Restore Purchases Failed - Text");
    messageServerError = find("Server Error - Text");
    messageServerInfo = find("Server Info - Text");
    messageRestorePurchaseConfirmation = find("Restore Purchase Confirmation - Text");
    messageYesButton = find("Button Yes");
    messageNoButton = find("Button No");
    if (messageYesButton)
        UIUtils::AddOnClickEvent(messageYesButton, "messageYesButton", [this] { OnRestorePurchasesYesButtonClicked(); });
    if (messageNoButton)
        UIUtils::AddOnClickEvent(messageNoButton, "messageNoButton", [this] { OnRestorePurchasesNoButtonClicked(); });
}

void UIController::SetUpSettingsAndCredits() {
    settingsPanel = SceneObjectUtils::FindChild(menueCanvas, "Settings Panel");
    settingsOkButton = UIUtils::FindChildAndAddOnClickEvent(settingsPanel, kOkButton, [this] { OnSettingsOkButtonClicked(); });
    settingsCreditsButton = UIUtils::FindChildAndAddOnClickEvent(settingsPanel, "Credits Button",
                                                                 [this] { OnSettingsCreditsButtonClicked(); });
    settingsPolicyButton = UIUtils::FindChildAndAddOnClickEvent(settingsPanel, "Policy Button",
                                                                [this] { OnSettingsPolicyButtonClicked(); });
    settingsManualButton = UIUtils::FindChildAndAddOnClickEvent(settingsPanel, "Manual Button",
                                                                [this] { OnSettingsManualButtonClicked(); });
    settingsGermanButton = UIUtils::FindChildAndAddOnClickEvent(settingsPanel, "Button German",
                                                                [this] { OnSettingsGermanButtonClicked(); });
    settingsEnglishButton = UIUtils::FindChildAndAddOnClickEvent(settingsPanel, "Button English",
                                                                 [this] { OnSettingsEnglishButtonClicked(); });
    // A change only plays the toggle's sound: the states are read when the settings are confirmed.
    settingsSoundToggle = UIUtils::FindChildAndAddOnValueChangedEvent(settingsPanel, "Sound Toggle", {});
    settingsMusicToggle = UIUtils::FindChildAndAddOnValueChangedEvent(settingsPanel, "Music Toggle", {});
    settingsVoiceToggle = UIUtils::FindChildAndAddOnValueChangedEvent(settingsPanel, "Voice Toggle", {});

    creditsPanel = SceneObjectUtils::FindChild(menueCanvas, "Credits Panel");
    creditsOkButton = UIUtils::FindChildAndAddOnClickEvent(creditsPanel, kOkButton, [this] { OnCreditsOkButtonClicked(); });
    creditsTwitterButton = UIUtils::FindChildAndAddOnClickEvent(creditsPanel, "Button Twitter",
                                                                [this] { OnCreditsTwitterButtonClicked(); });
    creditsFacebookButton = UIUtils::FindChildAndAddOnClickEvent(creditsPanel, "Button Facebook",
                                                                 [this] { OnCreditsFacebookButtonClicked(); });

    shopPanel = SceneObjectUtils::FindChild(menueCanvas, "Shop Panel");
    shopOkButton = SceneObjectUtils::FindChild(shopPanel, "Button OK");
}

void UIController::ShowStoredSettings() {
    const SettingsData& settings = StoredSettings();
    // Without the listeners: setting the screen up plays no toggle sound.
    if (settingsSoundToggle) settingsSoundToggle->SetIsOn(settings.Sound, false);
    if (settingsMusicToggle) settingsMusicToggle->SetIsOn(settings.Music, false);
    if (settingsVoiceToggle) settingsVoiceToggle->SetIsOn(settings.Voice, false);
    LocalizationService::SetCurrentLanguage(settings.Language);
}

// --- the box ---

void UIController::ShowMessageOf(engine::GameObject* text, engine::GameObject* image) {
    // A new message replaces the old one, and with it what confirming the old one would have done.
    adOutcomeShown_ = false;
    UIUtils::ShowMessage(text, image);
}

void UIController::ShowServerText(engine::GameObject* text, const std::string& words, engine::GameObject* image) {
    if (auto* label = SceneObjectUtils::GetComponent<engine::UiText>(text))
        label->text = PlainServerText(words, kServerTextLimit);
    ShowMessageOf(text, image);
}

void UIController::OnMessageOkButtonClicked() {
    UIUtils::HidePanel(messagePanel);
    const bool noConnection = UIUtils::ActiveMessageText(messageNoConnection);
    if (InMenuScene()) {
        if (Active(searchPlayerPanel)) {
            // Back in the main menu nobody is searching any more: the lobby's fallback must not
            // load a level from there.
            NotificationCenter::Publish(FindMatchCancelEvent());
            engine::GameObject* mainMenu = SceneObjectUtils::FindChild(menueCanvas, kMainMenuPanel);
            UIUtils::SwitchPanels(searchPlayerPanel, mainMenu, SceneObjectUtils::FindChild(mainMenu, kStartButton));
        }
        if (Active(shopPanel)) UIUtils::SetFocusTarget(shopOkButton);
    }
    const bool adFinished = UIUtils::ActiveMessageText(messageAdWatched) || UIUtils::ActiveMessageText(messageAdSkipped);
    // An ad that could not be shown must not strand the finished screen's player either: its
    // action goes ahead once the failure is confirmed.
    const bool adFailed = noConnection && adOutcomeShown_ && !InMenuScene();
    if (adFinished || adFailed) {
        adOutcomeShown_ = false;
        NotificationCenter::Publish(AfterShowAdEvent(InMenuScene()));
    } else if (!InMenuScene() && noConnection && !leavingForMenu_) {
        leavingForMenu_ = true;
        NotificationCenter::Publish(LoadSceneEvent(kMenuScene));
    }
    if (UIUtils::ActiveMessageText(messageServerInfo)) {
        const GameController* match = MatchController();
        if (match && match->IsServerInfoAvailable()) ShowServerInfo();
    }
}

void UIController::OnNetworkError(const NetworkErrorEvent& message) {
    // The cause is for the log; the player reads the box's own words.
    engine::log::Error("No connection to the game server: " + message.ErrorMessage +
                       (InMenuScene() ? "" : "; back to the menu once confirmed"));
    ShowMessageOf(messageNoConnection, messageCanceledImage);
}

void UIController::OnServerError(const ServerErrorEvent& message) {
    engine::log::Info("OnServerError: " + message.Message);
    ShowServerText(messageServerError, message.Message, messageCanceledImage);
}

void UIController::OnServerLockdown(const ServerLockDownEvent& message) {
    engine::log::Error("OnServerLockdown: " + message.Message);
    if (message.Level == kLockDownStopsSearch) NotificationCenter::Publish(FindMatchCancelEvent());
    ShowServerText(messageServerError, message.Message, messageCanceledImage);
}

void UIController::OnSceneLoaded(const SceneLoadedEvent& message) {
    if (message.Scene != kMenuScene) return;
    const GameController* match = MatchController();
    if (match && match->IsServerInfoAvailable()) ShowServerInfo();
}

void UIController::ShowServerInfo() {
    GameController* match = MatchController();
    if (!match) return;
    const std::optional<ServerInfoEvent> info = match->GetServerInfo();
    if (!info) return;
    ShowServerText(messageServerInfo, info->Message, messageSucceededImage);
    // The next match request tells the server which notices the player has seen.
    PlayerData().InfoSequence = info->Sequence;
    NotificationCenter::Publish(SaveDataEvent());
}

// --- settings and credits ---

void UIController::OnSettingsOkButtonClicked() {
    SettingsData& settings = StoredSettings();
    if (settingsSoundToggle) settings.Sound = settingsSoundToggle->isOn();
    if (settingsMusicToggle) settings.Music = settingsMusicToggle->isOn();
    if (settingsVoiceToggle) settings.Voice = settingsVoiceToggle->isOn();
    settings.Language = LocalizationService::CurrentLanguage();
    NotificationCenter::Publish(SaveDataEvent());
    NotificationCenter::Publish(ApplySettingsEvent());
    engine::GameObject* mainMenu = SceneObjectUtils::FindChild(menueCanvas, kMainMenuPanel);
    UIUtils::SwitchPanels(settingsPanel, mainMenu, SceneObjectUtils::FindChild(mainMenu, kStartButton));
}

void UIController::OnSettingsCreditsButtonClicked() { UIUtils::SwitchPanels(settingsPanel, creditsPanel, creditsOkButton); }

void UIController::OnCreditsOkButtonClicked() { UIUtils::SwitchPanels(creditsPanel, settingsPanel, settingsOkButton); }

// Chosen at once; stored only when the settings are confirmed.
void UIController::OnSettingsGermanButtonClicked() { LocalizationService::SetCurrentLanguage("German"); }
void UIController::OnSettingsEnglishButtonClicked() { LocalizationService::SetCurrentLanguage("English"); }

void UIController::OpenPage(const std::string& url) const {
    // The browser is the device's business: the game neither waits for it nor asks how it went.
    engine::Platform::OpenURL(url);
}

void UIController::OnSettingsPolicyButtonClicked() { OpenPage(policyUrl); }
void UIController::OnSettingsManualButtonClicked() { OpenPage(manualUrl); }
void UIController::OnMenueInfoButtonClicked() { OpenPage(infoUrl); }
void UIController::OnCreditsTwitterButtonClicked() { OpenPage(twitterUrl); }
void UIController::OnCreditsFacebookButtonClicked() { OpenPage(facebookUrl); }

void UIController::OnMenueQuitButtonClicked() { engine::Platform::Quit(); }

}  // namespace rampion
