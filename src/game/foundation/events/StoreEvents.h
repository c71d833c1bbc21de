#pragma once
// Messages of the in-app purchases and the rewarded video ads.
#include <cstdint>
#include <string>
#include <utility>

#include "game/foundation/Notification.h"

namespace rampion {

// Buy the first, second or third diamond pack, or the premium unlock.
class BuyDiamonds1Event final : public Notification {};
class BuyDiamonds2Event final : public Notification {};
class BuyDiamonds3Event final : public Notification {};
class BuyPremiumEvent final : public Notification {};

// That product was bought.
class Diamonds1PurchasedEvent final : public Notification {};
class Diamonds2PurchasedEvent final : public Notification {};
class Diamonds3PurchasedEvent final : public Notification {};
class PremiumPurchasedEvent final : public Notification {};

class BuyProductFailedEvent final : public Notification {};

class PurchaseFailedEvent final : public Notification {
public:
    explicit PurchaseFailedEvent(int32_t failureReason) : FailureReason(failureReason) {}
    int32_t FailureReason;  // the store's failure code
};

class PurchaseInitializeFailedEvent final : public Notification {
public:
    explicit PurchaseInitializeFailedEvent(int32_t failureReason) : FailureReason(failureReason) {}
    int32_t FailureReason;
};

class RestorePurchasesEvent final : public Notification {};
class RestorePurchasesFailedEvent final : public Notification {};

class UnrecognizedProductPurchasedEvent final : public Notification {
public:
    explicit UnrecognizedProductPurchasedEvent(std::string productId)
        : ProductId(std::move(productId)) {}
    std::string ProductId;
};

// Show a rewarded video.
class ShowAdEvent final : public Notification {};
class ShowAdFailedEvent final : public Notification {};
class ShowAdFinishedEvent final : public Notification {};
class ShowAdSkippedEvent final : public Notification {};

class AfterShowAdEvent final : public Notification {
public:
    explicit AfterShowAdEvent(bool setSelectedShopOkButton)
        : SetSelectedShopOkButton(setSelectedShopOkButton) {}
    bool SetSelectedShopOkButton;  // give the focus to the shop's OK button
};

}  // namespace rampion
