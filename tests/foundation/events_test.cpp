/*
 * Checks the message classes partly while compiling and partly at run time. Two type lists sort
 * the messages into those built without arguments and those built from fields, and the
 * static_asserts fold a type trait over each list, so a class in the wrong list stops the build.
 * The run-time tests use the same lists to show that no two names mean one class. They also send
 * two messages with the same fields through the bus to see that they stay apart, and build some
 * records from distinct values to pin the order of their constructor parameters.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "game/foundation/Events.h"

using namespace rampion;

namespace {

// Carries a pack of types in an empty value, so that a function template can deduce the pack from
// an argument such as Signals{}. No message is built on the way.
template <class... T>
struct TypeList {};

using Signals = TypeList<
    StartGameEvent, FindMatchCancelEvent, NoMatchFoundEvent, SwitchToSinglePlayerEvent,
    ShowLevelLoadingEvent, CountDownStartedEvent, GameStartedEvent, GameFinishedEvent,
    AllPlayersFinishedEvent, PlayerDisconnectEvent, InputMoveEndEvent, InputJumpEvent,
    InputDuckEvent, InputPunchEvent, InputTouchEvent, InputCancelEvent, PlayerPunchEvent,
    MainMenueShowAnimationEvent, PlayerProfileHideFinishedEvent, SaveDataEvent, RestoreDataEvent,
    ApplySettingsEvent, SettingsChangedNotification, BuyDiamonds1Event, BuyDiamonds2Event,
    BuyDiamonds3Event, BuyPremiumEvent, Diamonds1PurchasedEvent, Diamonds2PurchasedEvent,
    Diamonds3PurchasedEvent, PremiumPurchasedEvent, BuyProductFailedEvent, RestorePurchasesEvent,
    RestorePurchasesFailedEvent, ShowAdEvent, ShowAdFailedEvent, ShowAdFinishedEvent,
    ShowAdSkippedEvent>;

using Records = TypeList<
    UpdateEvent, FindMatchEvent, SendMessageEvent, JoinMatchEvent, WorldUpdateEvent,
    PlayerUpdateEvent, UpdateTilePositionEvent, CountDownEvent, CurrentTimeEvent,
    TotalDistanceEvent, CurrentDistanceEvent, CurrentMeterEvent, TileDefaultEvent,
    DestroyObstacleEvent, PlayerLeftEvent, PlayerReachedFinishEvent, OtherPlayerReachedFinishEvent,
    UpdateFinishedScreenEvent, ShowFinishedScreenEvent, NetworkErrorEvent, WebSocketErrorEvent,
    ServerInfoEvent, ServerErrorEvent, ServerLockDownEvent, LoadSceneEvent, SceneLoadingEvent,
    SceneLoadedEvent, InputMoveEvent, PlayerPositionEvent, PlayerJumpEvent, PlayerDuckEvent,
    PlayerStumbleEvent, PlayerPunchDirectionEvent, PlayerHitEvent, PlayerHitOtherPlayerEvent,
    OtherPlayerHitPlayerEvent, OtherPlayerHitEvent, PlayerCollectedCoinEvent,
    PlayerCollectedSpeedBuffEvent, PlayerCollectedMagnetBuffEvent, CoinMovedToPlayerEvent,
    OtherPlayerCollectedSpeedBuffEvent, OtherPlayerCurrentMeterEvent, CharacterSelectedEvent,
    OutfitSelectedEvent, UISelectedEvent, PlayOneShotEvent, PurchaseFailedEvent,
    PurchaseInitializeFailedEvent, UnrecognizedProductPurchasedEvent, AfterShowAdEvent>;

// Every message is its own final class on the bus; a signal is built without arguments, a record
// only from its fields.
template <class... T>
constexpr bool AllMessages(TypeList<T...>) {
    // The fold joins the test of each type with &&, so one class that is not derived from
    // Notification, or not final, makes the whole result false.
    return ((std::is_base_of_v<Notification, T> && std::is_final_v<T>) && ...);
}
template <class... T>
constexpr bool AllDefaultConstructible(TypeList<T...>) {
    return (std::is_default_constructible_v<T> && ...);
}
template <class... T>
constexpr bool NoneDefaultConstructible(TypeList<T...>) {
    // A constructor whose parameters all have defaults also counts as default constructible, so a
    // record that gave each of its fields a default would fail here.
    return (!std::is_default_constructible_v<T> && ...);
}
static_assert(AllMessages(Signals{}) && AllMessages(Records{}));
static_assert(AllDefaultConstructible(Signals{}));
static_assert(NoneDefaultConstructible(Records{}));

template <class... T>
std::vector<std::type_index> Classes(TypeList<T...>) {
    // Keeps the order of the list and any duplicates; the distinctness test relies on duplicates
    // surviving up to its set.
    return {typeid(T)...};
}

TEST(Events, EveryMessageIsADistinctClass) {
    // An alias (using OtherPlayerHitEvent = PlayerHitEvent) would merge two kinds of event on the bus.
    std::vector<std::type_index> all = Classes(Signals{});
    const auto records = Classes(Records{});
    all.insert(all.end(), records.begin(), records.end());
    // The set merges equal entries, so its size falls below the vector's as soon as two names
    // share a class, within one list or across both. The static_asserts cannot notice this, since
    // an alias passes the same traits as the class it names.
    EXPECT_EQ(std::set<std::type_index>(all.begin(), all.end()).size(), all.size());
}

struct HitLog {
    std::vector<std::string> lines;
    void OnPlayerHit(const PlayerHitEvent& e) {
        // The player comes before the "<" and the puncher after it, so PlayerHitEvent(1, 2) gives
        // "player 1<2" and swapped fields would give "player 2<1".
        lines.push_back("player " + std::to_string(e.IndexOfPlayer) + "<" + std::to_string(e.IndexOfPuncher));
    }
    void OnOtherPlayerHit(const OtherPlayerHitEvent& e) {
        lines.push_back("other " + std::to_string(e.IndexOfPlayer) + "<" + std::to_string(e.IndexOfPuncher));
    }
};

TEST(Events, MessagesWithTheSameFieldsReachOnlyTheirOwnListeners) {
    HitLog log;
    // The message class is not named here: it follows from the parameter type of the handler.
    NotificationCenter::Subscribe<&HitLog::OnPlayerHit>(&log);
    NotificationCenter::Subscribe<&HitLog::OnOtherPlayerHit>(&log);
    NotificationCenter::Publish(PlayerHitEvent(1, 2));
    NotificationCenter::Publish(OtherPlayerHitEvent(3, 0));
    NotificationCenter::Publish(PlayerProfileHideFinishedEvent());  // nobody listens
    NotificationCenter::Publish(SettingsChangedNotification());
    // log is a local variable while the bus outlives the test, so both entries must go before the
    // function returns; a later publish would otherwise call a dead object.
    NotificationCenter::Unsubscribe<&HitLog::OnPlayerHit>(&log);
    NotificationCenter::Unsubscribe<&HitLog::OnOtherPlayerHit>(&log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"player 1<2", "other 3<0"}));
}

TEST(Events, ConstructorsTakeTheFieldsInTheirOrder) {
    // Each number is used once, so any two swapped fields show up in the comparison. The closing
    // nullptr is only passed in, not checked.
    const ShowFinishedScreenEvent finished(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, nullptr);
    EXPECT_EQ((std::vector<int32_t>{finished.Seconds, finished.PointsPerSecond, finished.Coins,
                                    finished.PointsPerCoin, finished.Diamonds, finished.DiamondPerPoints,
                                    finished.OldPointCount, finished.NewPointCount,
                                    finished.OldDiamondCount, finished.PlayerIndex}),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    const TileDefaultEvent tile(1.5f, 2.5f, 3.5f, 4.5f);
    // These values have exact binary forms, so comparing floats for equality is reliable here.
    EXPECT_EQ((std::vector<float>{tile.MaxHeightLevel, tile.DefaultSpeed, tile.SpeedServerTimeOut,
                                  tile.SpeedCorrectionFactor}),
              (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));

    const PlayerStumbleEvent stumble(2, glm::vec3(1, 2, 3), -1);
    EXPECT_EQ(stumble.PlayerIndex, 2);
    EXPECT_EQ(stumble.Position, glm::vec3(1, 2, 3));
    // A negative id must come through unchanged.
    EXPECT_EQ(stumble.ObstacleId, -1);

    // All three parameters take strings, so the compiler would accept them in any order; only the
    // comparison catches a swap.
    const FindMatchEvent find("WILD_WEST", "TAMAREK", "Outfit 2");
    EXPECT_EQ((std::vector<std::string>{find.Level, find.PlayerType, find.PlayerOutfit}),
              (std::vector<std::string>{"WILD_WEST", "TAMAREK", "Outfit 2"}));

    const ServerErrorEvent error("busy", 503, "12:00", "x1");
    EXPECT_EQ(error.Message, "busy");
    EXPECT_EQ(error.Code, 503);
    EXPECT_EQ(error.Timestamp, "12:00");
    EXPECT_EQ(error.Id, "x1");
}

}  // namespace
