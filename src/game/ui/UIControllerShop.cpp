// The shop side of the screen controller: the outcome messages of purchases and ads.
#include "game/ui/UIController.h"

namespace rampion {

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

}  // namespace rampion
