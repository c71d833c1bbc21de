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

UIController::GameDataSource& GameDataSourceSlot() {
    static UIController::GameDataSource source;
    return source;
}

UIController::MatchSource& MatchSourceSlot() {
    static UIController::MatchSource source;
    return source;
}

}  // namespace

void UIController::SetGameDataSource(GameDataSource source) { GameDataSourceSlot() = std::move(source); }
void UIController::SetMatchSource(MatchSource source) { MatchSourceSlot() = std::move(source); }

// The managers are looked for, never made: a screen controller in a scene without them (a test's,
// a designer's) must not start a match controller or a save file of its own.
rampion::GameData& UIController::PlayerData() const {
    if (const GameDataSource& source = GameDataSourceSlot()) return source();
    if (auto* holder = engine::Engine::Get().FindObjectOfType<StorageController>()) return holder->GameData();
    // No holder: a player who has raced nothing yet.
    static rampion::GameData detached;
    return detached;
}

std::shared_ptr<const JoinMatchMessage> UIController::Match() const {
    if (const MatchSource& source = MatchSourceSlot()) return source();
    auto* game = engine::Engine::Get().FindObjectOfType<GameController>();
    return game ? game->JoinMatch() : nullptr;
}

void UIController::Awake() {
    if (menueCanvas) SetUpMenu();
    if (gameCanvas) {
        SetUpRace();
        if (displayAndControlsPanel) displayAndControlsPanel->SetActive(false);
        if (countdownPanel) countdownPanel->SetActive(false);
        UIUtils::DisableButtonTransitions(gameCanvas);
    }
    SetUpGlobal();
    UIUtils::PublishSelections(engine::Engine::Get());
    Subscriptions(true);
}

void UIController::Start() { StartMenu(); }

void UIController::Update() { UIUtils::UpdateFocus(); }

void UIController::OnDestroy() { Subscriptions(false); }

void UIController::SetUpMenu() {
    // The main menu, login, character, shop and settings screens come with the menu screens.
}

void UIController::StartMenu() {
    // The main menu's start-up (intro, stored settings into the settings screen) comes with the
    // menu screens.
}

void UIController::SetUpGlobal() {
    messageOkButton = UIUtils::FindChildAndAddOnClickEvent(messagePanel, "Button OK",
                                                           [this] { OnMessageOkButtonClicked(); });
    UIUtils::SetMessagePanel(messagePanel, messageOkButton);
    searchPlayerCloseButton = UIUtils::FindChildAndAddOnClickEvent(searchPlayerPanel, "Button Close",
                                                                   [this] { OnSearchPlayerCloseButtonClicked(); });
    levelLoadingProgressBar = SceneObjectUtils::FindChild<engine::UiImage>(levelLoadingPanel, "Progress Bar Progress");
}

template <auto Handler>
void UIController::Subscription(bool subscribe) {
    if (subscribe)
        NotificationCenter::Subscribe<Handler>(this);
    else
        NotificationCenter::Unsubscribe<Handler>(this);
}

void UIController::Subscriptions(bool subscribe) {
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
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

void UIController::RemapReferences(const engine::InstanceMap& map) {
    menueCanvas = map.Remap(menueCanvas);
    gameCanvas = map.Remap(gameCanvas);
}

// --- the message box and the player search ---

void UIController::OnMessageOkButtonClicked() {
    // What the confirmed message leads to (back to the menu, the next server notice, the action
    // waiting for an ad) comes with the message screens; for now OK closes the box.
    UIUtils::HidePanel(messagePanel);
}

void UIController::OnSearchPlayerCloseButtonClicked() {
    // Cancelling the search and going back to the main menu comes with the menu screens.
}

void UIController::OnNetworkError(const NetworkErrorEvent&) {
    // "No Connection" in the message box comes with the message screens.
}

void UIController::OnServerError(const ServerErrorEvent&) {
    // The server's own text in the message box comes with the message screens.
}

void UIController::OnServerLockdown(const ServerLockDownEvent&) {
    // The lockdown text (and cancelling the search at level 9) comes with the message screens.
}

void UIController::OnSceneLoaded(const SceneLoadedEvent&) {
    // The server's notices waiting for the menu come with the message screens.
}

// --- the shop and the ads ---

void UIController::OnShowAdFinished(const ShowAdFinishedEvent&) {
    // The reward message comes with the shop screens.
}

void UIController::OnShowAdSkipped(const ShowAdSkippedEvent&) {
    // The skipped-ad message comes with the shop screens.
}

void UIController::OnShowAdFailed(const ShowAdFailedEvent&) {
    // The failed-ad message comes with the shop screens.
}

void UIController::OnPurchaseInitializeFailed(const PurchaseInitializeFailedEvent&) {
    // The store's failure messages come with the shop screens.
}

void UIController::OnBuyProductFailed(const BuyProductFailedEvent&) {
    // The store's failure messages come with the shop screens.
}

void UIController::OnPurchaseFailed(const PurchaseFailedEvent&) {
    // The store's failure messages come with the shop screens.
}

void UIController::OnRestorePurchasesFailed(const RestorePurchasesFailedEvent&) {
    // The store's failure messages come with the shop screens.
}

void UIController::OnUnrecognizedProductPurchased(const UnrecognizedProductPurchasedEvent&) {
    // The store's failure messages come with the shop screens.
}

void UIController::OnDiamonds1Purchased(const Diamonds1PurchasedEvent&) {
    // The purchase message and the new diamond count come with the shop screens.
}

void UIController::OnDiamonds2Purchased(const Diamonds2PurchasedEvent&) {
    // The purchase message and the new diamond count come with the shop screens.
}

void UIController::OnDiamonds3Purchased(const Diamonds3PurchasedEvent&) {
    // The purchase message and the new diamond count come with the shop screens.
}

void UIController::OnPremiumPurchased(const PremiumPurchasedEvent&) {
    // The purchase message comes with the shop screens.
}

// --- the finished screen ---

void UIController::OnShowFinishedScreen(const ShowFinishedScreenEvent&) {
    // The results counted up come with the finished screen.
}

void UIController::OnUpdateFinishedScreen(const UpdateFinishedScreenEvent&) {
    // The finishing order comes with the finished screen.
}

void UIController::OnAfterShowAd(const AfterShowAdEvent&) {
    // The finished screen's action waiting for an ad comes with the finished screen.
}

void UIController::OnInputTouch(const InputTouchEvent&) {
    // Skipping the finished screen's counting comes with the finished screen.
}

// --- the menu screens ---

void UIController::OnCharacterSelected(const CharacterSelectedEvent&) {
    // The character screen comes with the menu screens.
}

void UIController::OnOutfitSelected(const OutfitSelectedEvent&) {
    // The outfit screen comes with the menu screens.
}

void UIController::OnInputCancel(const InputCancelEvent&) {
    // The back key's way through the menu comes with the menu screens.
}

void UIController::OnMainMenueShowAnimation(const MainMenueShowAnimationEvent&) {
    // The main menu's focus after its show animation comes with the menu screens.
}

void UIController::OnUISelected(const UISelectedEvent&) {
    // The highlighted character or outfit comes with the menu screens.
}

}  // namespace rampion
