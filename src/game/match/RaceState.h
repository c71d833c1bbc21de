#pragma once
// One race as the world updates tell it: the countdown, the start, the runners' updates, the
// runners that left an online race, the finishing order, and the race clock.
//
// A plain object on the bus: it publishes what follows from each update itself, reads the time
// from the clock it is given, and is told by its owner whether the race is online.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/Events.h"
#include "game/foundation/NotificationCenter.h"
#include "shared/match/PlayerProperties.h"

namespace rampion {

class JoinMatchMessage;
struct WorldUpdate;

// "mm:ss" of the minutes and seconds of the elapsed time; the hours are not shown, so the text
// starts again at "00:00" after "59:59".
std::string FormatRaceClock(int64_t wholeSeconds);

class RaceState {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // Only an online race has runners that leave: offline every opponent is ours.
    using Online = std::function<bool()>;

    // A new assignment: the countdown starts over and world updates count again.
    void Join(std::shared_ptr<JoinMatchMessage> assignment);
    // World updates no longer count (a cancelled request).
    void StopUpdates() { processWorldUpdate_ = false; }
    // The link is lost: the clock stops and world updates no longer count.
    void OnNetworkError();
    // The local runner crossed the finish tile.
    void OnLocalFinishLine();
    void SetTotals(int32_t meters, int32_t seconds);
    void SetCoins(int32_t coins) { coins_ = coins; }

    void OnWorldUpdate(const std::shared_ptr<const WorldUpdate>& update, const Clock& clock, const Online& online);
    // Publishes the clock text when the whole seconds of the race change.
    void TickClock(const Clock& clock);
    // Appends the runners of the assignment with this match index to the finishing order.
    void AddToFinishedPlayers(int32_t index);

    const std::shared_ptr<JoinMatchMessage>& Assignment() const { return assignment_; }
    int32_t PlayerIndex() const { return playerIndex_; }
    bool Started() const { return gameStarted_; }
    int32_t Seconds() const { return seconds_; }
    int32_t Coins() const { return coins_; }
    int32_t TotalMeters() const { return totalMeters_; }
    int32_t TotalSeconds() const { return totalSeconds_; }
    // 1 for the first to finish; 0 while the local runner has not finished.
    int32_t LocalPlace() const;
    // A copy of the finishing order: listeners may keep it, and later finishers must not change
    // what they were shown.
    PlayerPropertiesList FinishedPlayersSnapshot() const;

private:
    bool processWorldUpdate_ = false;
    std::shared_ptr<JoinMatchMessage> assignment_;
    int32_t playerIndex_ = 0;
    // Countdown cursor in milliseconds of match time.
    int32_t duration_ = -6000;
    bool countDownStarted_ = false;
    bool gameStarted_ = false;
    bool gameFinished_ = false;
    bool allPlayersFinished_ = false;
    std::chrono::system_clock::time_point gameStartTime_{};
    // Whole seconds of race time, as last published.
    int32_t seconds_ = 0;
    int32_t coins_ = 0;
    int32_t totalMeters_ = 0;
    // Reference time of the track at default speed.
    int32_t totalSeconds_ = 0;
    // Runners in the order in which they reached the finish: the assignment's own entries (each
    // keeps its assignment alive), so that a change made to an entry after it finished still
    // shows.
    std::vector<std::shared_ptr<const PlayerProperties>> finishedPlayers_;
};

}  // namespace rampion
