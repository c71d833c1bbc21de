// The shop side of the screen controller: the outcome messages of purchases and ads, each one
// text and one image in the message box, and the diamonds a purchase or a watched ad is worth.
#include "game/ui/UIController.h"

#include <array>
#include <cstdint>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/ui/UIUtils.h"
#include "shared/persistence/GameData.h"

namespace rampion {
namespace {

constexpr int kDiamondsOfPack1 = 80;
constexpr int kDiamondsOfPack2 = 300;
constexpr int kDiamondsOfPack3 = 800;
// The match controller's default, for a scene without one.
constexpr int kDiamondsPerAd = 50;

}  // namespace

void UIController::CreditDiamonds(int diamonds) {
    PlayerData().DiamondCount += diamonds;
    NotificationCenter::Publish(SaveDataEvent());
}

void UIController::OnShowAdFinished(const ShowAdFinishedEvent&) {
    const GameController* match = engine::Engine::Get().FindObjectOfType<GameController>();
    CreditDiamonds(match ? match->diamondsPerAd : kDiamondsPerAd);
    ShowMessageOf(messageAdWatched, messageAdWatchedImage);
    adOutcomeShown_ = true;
}

void UIController::OnShowAdSkipped(const ShowAdSkippedEvent&) {
    ShowMessageOf(messageAdSkipped, messageAdWatchedImage);
    adOutcomeShown_ = true;
}

void UIController::OnShowAdFailed(const ShowAdFailedEvent&) {
    ShowMessageOf(messageNoConnection, messageCanceledImage);
    adOutcomeShown_ = true;
}

void UIController::OnPurchaseInitializeFailed(const PurchaseInitializeFailedEvent& message) {
    engine::GameObject* text = messageNoConnection;  // 2, the store not knowing the app, and the rest
    if (message.FailureReason == 0) text = messagePurchasingUnavailable;
    if (message.FailureReason == 1) text = messageProductUnavailable;
    ShowMessageOf(text, messageCanceledImage);
}

void UIController::OnBuyProductFailed(const BuyProductFailedEvent&) {
    ShowMessageOf(messageProductUnavailable, messageCanceledImage);
}

void UIController::OnPurchaseFailed(const PurchaseFailedEvent& message) {
    // By the store's failure code; 7, its catch-all, and codes it may add later are a failure
    // without a reason.
    const std::array<engine::GameObject*, 7> byReason{messagePurchasingUnavailable, messageExistingPurchasePending,
                                                      messageProductUnavailable,    messageSignatureInvalid,
                                                      messageUserCancelled,         messagePaymentDeclined,
                                                      messageDuplicateTransaction};
    const int32_t reason = message.FailureReason;
    const bool listed = reason >= 0 && reason < static_cast<int32_t>(byReason.size());
    ShowMessageOf(listed ? byReason[static_cast<size_t>(reason)] : messagePurchaseFailed, messageCanceledImage);
}

void UIController::OnRestorePurchasesFailed(const RestorePurchasesFailedEvent&) {
    ShowMessageOf(messageRestorePurchasesFailed, messageCanceledImage);
}

void UIController::OnUnrecognizedProductPurchased(const UnrecognizedProductPurchasedEvent&) {
    ShowMessageOf(messageProductUnavailable, messageCanceledImage);
}

void UIController::OnDiamonds1Purchased(const Diamonds1PurchasedEvent&) {
    CreditDiamonds(kDiamondsOfPack1);
    ShowMessageOf(messagePurchaseSucceeded, messageSucceededImage);
}

void UIController::OnDiamonds2Purchased(const Diamonds2PurchasedEvent&) {
    CreditDiamonds(kDiamondsOfPack2);
    ShowMessageOf(messagePurchaseSucceeded, messageSucceededImage);
}

void UIController::OnDiamonds3Purchased(const Diamonds3PurchasedEvent&) {
    CreditDiamonds(kDiamondsOfPack3);
    ShowMessageOf(messagePurchaseSucceeded, messageSucceededImage);
}

void UIController::OnPremiumPurchased(const PremiumPurchasedEvent&) {
    PlayerData().ShowAds = false;
    NotificationCenter::Publish(SaveDataEvent());
    // Outside the shop the store is handing back an earlier purchase (at start-up, say).
    const bool inShop = shopPanel != nullptr && shopPanel->activeInHierarchy();
    ShowMessageOf(inShop ? messagePurchaseSucceeded : messageRestorePurchasesSucceeded, messageSucceededImage);
}

// --- the restore confirmation ---

void UIController::OnShopRestorePurchasesButtonClicked() {
    ShowMessageOf(messageRestorePurchaseConfirmation, nullptr);
    // The box's next ordinary message brings OK back and puts Yes and No away again.
    if (messageYesButton) messageYesButton->SetActive(true);
    if (messageNoButton) messageNoButton->SetActive(true);
    if (messageOkButton) messageOkButton->SetActive(false);
}

void UIController::OnRestorePurchasesYesButtonClicked() {
    UIUtils::HidePanel(messagePanel, shopOkButton);
    NotificationCenter::Publish(RestorePurchasesEvent());
}

void UIController::OnRestorePurchasesNoButtonClicked() { UIUtils::HidePanel(messagePanel, shopOkButton); }

}  // namespace rampion
