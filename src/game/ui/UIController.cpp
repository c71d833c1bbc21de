/*
 * Sets up the screen controller and ties it to the event bus. Awake runs the set-up steps for
 * whichever canvas the scene has assigned, then the shared ones, and subscribes the handlers last;
 * Start fills in the menu and OnDestroy unsubscribes. Player progress and the match assignment are
 * read through PlayerData and Match, which ask a replaceable process-wide source first and
 * otherwise search the scene for its manager.
 */
#include "game/ui/UIController.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/match/GameController.h"
#include "game/persistence/StorageController.h"
#include "game/ui/UIUtils.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"

namespace rampion {

namespace {

// The static inside the function is built on first use, so a source can be set at any time, even
// during static initialisation. All controllers share the one slot.
UIController::GameDataSource& GameDataSourceSlot() {
    static UIController::GameDataSource source;
    return source;
}

UIController::MatchSource& MatchSourceSlot() {
    static UIController::MatchSource source;
    return source;
}

}  // namespace

// Storing an empty function makes the test in PlayerData fail, and the scene's holder is used
// again.
void UIController::SetGameDataSource(GameDataSource source) { GameDataSourceSlot() = std::move(source); }
void UIController::SetMatchSource(MatchSource source) { MatchSourceSlot() = std::move(source); }

// The managers are looked for, never made: a screen controller in a scene without them (a test's,
// a designer's) must not start a match controller or a save file of its own.
rampion::GameData& UIController::PlayerData() const {
    // A source that is set wins, and the scene is then not searched.
    if (const GameDataSource& source = GameDataSourceSlot()) return source();
    if (auto* holder = engine::Engine::Get().FindObjectOfType<StorageController>()) return holder->GameData();
    // No holder: a player who has raced nothing yet.
    static rampion::GameData detached;
    // Static because the caller gets a reference: changes made through it stay visible to later
    // calls for the rest of the process.
    return detached;
}

std::shared_ptr<const JoinMatchMessage> UIController::Match() const {
    if (const MatchSource& source = MatchSourceSlot()) return source();
    auto* game = engine::Engine::Get().FindObjectOfType<GameController>();
    // The result is null without a match controller, so callers have to test it before use.
    return game ? game->JoinMatch() : nullptr;
}

void UIController::Awake() {
    if (menueCanvas) SetUpMenu();
    if (gameCanvas) {
        SetUpRace();
        // The null tests let a race canvas pass that lacks one of these panels.
        if (displayAndControlsPanel) displayAndControlsPanel->SetActive(false);
        if (countdownPanel) countdownPanel->SetActive(false);
        UIUtils::DisableButtonTransitions(gameCanvas);
    }
    // Comes after the canvas steps, since it reads messagePanel without looking it up first.
    SetUpGlobal();
    UIUtils::PublishSelections(engine::Engine::Get());
    // Subscribing comes last, so no message reaches a handler through this list while the screens
    // are still being set up.
    Subscriptions(true);
}

void UIController::Start() {
    // The stored settings are in place before StartMenu runs. StartMenu itself is called without
    // the canvas test, so in a level scene too.
    if (menueCanvas) ShowStoredSettings();
    StartMenu();
}

void UIController::Update() { UIUtils::UpdateFocus(); }

// The handlers were subscribed with this object's pointer, and the bus must not call them once it
// is gone.
void UIController::OnDestroy() { Subscriptions(false); }

void UIController::SetUpGlobal() {
    messageOkButton = UIUtils::FindChildAndAddOnClickEvent(messagePanel, "Button OK",
                                                           [this] { OnMessageOkButtonClicked(); });
    // Needs the OK button found just above, so the two steps cannot trade places.
    UIUtils::SetMessagePanel(messagePanel, messageOkButton);
    SetUpMessageBox();
    searchPlayerCloseButton = UIUtils::FindChildAndAddOnClickEvent(searchPlayerPanel, "Button Close",
                                                                   [this] { OnSearchPlayerCloseButtonClicked(); });
    levelLoadingProgressBar = SceneObjectUtils::FindChild<engine::UiImage>(levelLoadingPanel, "Progress Bar Progress");
    if (menueCanvas) SetUpSettingsAndCredits();
}

// The handler is a template argument of type auto, so one helper takes member functions with
// different message types, and both directions name the same handler.
template <auto Handler>
void UIController::Subscription(bool subscribe) {
    if (subscribe)
        NotificationCenter::Subscribe<Handler>(this);
    else
        NotificationCenter::Unsubscribe<Handler>(this);
}

void UIController::Subscriptions(bool subscribe) {
    // A repeated call with the same value does nothing, and a controller destroyed before its
    // Awake has nothing to unsubscribe.
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
    // The list does not depend on the canvas, so a handler can run in a scene where the other
    // canvas's screens are null and has to allow for that.
    Subscription<&UIController::OnTotalDistance>(subscribe);
    Subscription<&UIController::OnCurrentDistance>(subscribe);
    Subscription<&UIController::OnPlayerCollectedCoin>(subscribe);
    Subscription<&UIController::OnCurrentMeter>(subscribe);
    Subscription<&UIController::OnCountDownStarted>(subscribe);
    Subscription<&UIController::OnCountDown>(subscribe);
    Subscription<&UIController::OnGameStarted>(subscribe);
    Subscription<&UIController::OnNetworkError>(subscribe);
    Subscription<&UIController::OnShowAdFinished>(subscribe);
    Subscription<&UIController::OnShowAdSkipped>(subscribe);
    Subscription<&UIController::OnShowAdFailed>(subscribe);
    Subscription<&UIController::OnPurchaseInitializeFailed>(subscribe);
    Subscription<&UIController::OnBuyProductFailed>(subscribe);
    Subscription<&UIController::OnPurchaseFailed>(subscribe);
    Subscription<&UIController::OnRestorePurchasesFailed>(subscribe);
    Subscription<&UIController::OnUnrecognizedProductPurchased>(subscribe);
    Subscription<&UIController::OnDiamonds1Purchased>(subscribe);
    Subscription<&UIController::OnDiamonds2Purchased>(subscribe);
    Subscription<&UIController::OnDiamonds3Purchased>(subscribe);
    Subscription<&UIController::OnPremiumPurchased>(subscribe);
    Subscription<&UIController::OnShowFinishedScreen>(subscribe);
    Subscription<&UIController::OnUpdateFinishedScreen>(subscribe);
    Subscription<&UIController::OnShowLevelLoading>(subscribe);
    Subscription<&UIController::OnCharacterSelected>(subscribe);
    Subscription<&UIController::OnOutfitSelected>(subscribe);
    Subscription<&UIController::OnSceneLoading>(subscribe);
    Subscription<&UIController::OnCurrentTime>(subscribe);
    Subscription<&UIController::OnAfterShowAd>(subscribe);
    Subscription<&UIController::OnInputTouch>(subscribe);
    Subscription<&UIController::OnOtherPlayerCurrentMeter>(subscribe);
    Subscription<&UIController::OnServerError>(subscribe);
    Subscription<&UIController::OnServerLockdown>(subscribe);
    Subscription<&UIController::OnInputCancel>(subscribe);
    Subscription<&UIController::OnMainMenueShowAnimation>(subscribe);
    Subscription<&UIController::OnSceneLoaded>(subscribe);
    Subscription<&UIController::OnUISelected>(subscribe);
}

// Only the two canvases set by the scene are mapped here; the screen pointers are filled by the
// set-up steps that Awake calls.
void UIController::RemapReferences(const engine::InstanceMap& map) {
    menueCanvas = map.Remap(menueCanvas);
    gameCanvas = map.Remap(gameCanvas);
}

}  // namespace rampion
