/*
 * Follows one race from the joined assignment to the finishing order. Joining resets the countdown
 * and the flags; each world update then drives the countdown, the start, the runner events and the
 * arrivals, while the clock tick publishes the race time between start and finish. The flags
 * decide which of these steps an update may take, and results are published as events.
 */
#include "game/match/RaceState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shared/net/LobbyMessages.h"
#include "shared/net/ProtocolRecords.h"

namespace rampion {
namespace {

constexpr int32_t kCountDownStart = -6000;
constexpr int32_t kCountDownStep = 1000;

}  // namespace

// Drops the sign and wraps after an hour: 3725 seconds give "02:05".
std::string FormatRaceClock(int64_t wholeSeconds) {
    const int64_t magnitude = std::llabs(wholeSeconds);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(magnitude / 60 % 60),
                  static_cast<int>(magnitude % 60));
    return text;
}

// The finishing order, the coins and the seconds are not reset here but when the race starts, so
// until then they still hold the previous race's values.
void RaceState::Join(std::shared_ptr<JoinMatchMessage> assignment) {
    duration_ = kCountDownStart;
    countDownStarted_ = false;
    gameStarted_ = false;
    gameFinished_ = false;
    processWorldUpdate_ = true;
    assignment_ = std::move(assignment);
    playerIndex_ = assignment_ ? assignment_->myIndex : 0;
}

void RaceState::OnNetworkError() {
    // Stops the clock. Updates must be shut off with it, or the next one with a positive tick
    // would start the race again.
    gameStarted_ = false;
    processWorldUpdate_ = false;
}

void RaceState::OnLocalFinishLine() {
    gameStarted_ = false;
    // Sends later updates down the arrivals-only path; without it the next one would count as a
    // new start and clear the finishing order.
    gameFinished_ = true;
}

void RaceState::SetTotals(int32_t meters, int32_t seconds) {
    totalMeters_ = meters;
    totalSeconds_ = seconds;
}

void RaceState::TickClock(const Clock& clock) {
    if (!gameStarted_) return;
    const auto elapsed = clock() - gameStartTime_;
    const int64_t whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    // Publishes once per changed second, however often it is ticked. As the count starts at 0, the
    // first time shown is normally "00:01".
    if (whole != seconds_) {
        NotificationCenter::Publish(CurrentTimeEvent(FormatRaceClock(whole)));
        seconds_ = static_cast<int32_t>(whole);
    }
}

int32_t RaceState::LocalPlace() const {
    for (size_t i = 0; i < finishedPlayers_.size(); ++i)
        if (finishedPlayers_[i]->index == playerIndex_) return static_cast<int32_t>(i) + 1;
    return 0;
}

PlayerPropertiesList RaceState::FinishedPlayersSnapshot() const {
    auto snapshot = std::make_shared<std::vector<PlayerProperties>>();
    snapshot->reserve(finishedPlayers_.size());
    // Copies the entries, so later changes to the assignment do not show in a list already handed
    // out.
    for (const auto& player : finishedPlayers_) snapshot->push_back(*player);
    return snapshot;
}

void RaceState::AddToFinishedPlayers(int32_t index) {
    // Holds the assignment while listeners run, even if one of them causes a new join.
    const std::shared_ptr<const JoinMatchMessage> assignment = assignment_;
    if (assignment == nullptr) return;
    const std::vector<PlayerProperties>& players = assignment->players;
    // Checked before adding, so the last arrival does not raise the event itself; the next call
    // does, and the flag keeps it to once per race.
    if (finishedPlayers_.size() >= players.size()) {
        if (allPlayersFinished_) return;
        allPlayersFinished_ = true;
        NotificationCenter::Publish(AllPlayersFinishedEvent());
    }
    for (const PlayerProperties& player : players) {
        if (player.index != index) continue;
        // The entry itself, not an equal one: the order holds the assignment's own records.
        const auto same = [&player](const std::shared_ptr<const PlayerProperties>& finished) {
            return finished.get() == &player;
        };
        // A runner past the line is reported with every update but takes only one place.
        if (std::any_of(finishedPlayers_.begin(), finishedPlayers_.end(), same)) continue;
        // Points at the entry while sharing ownership of the whole assignment, so the entry lives
        // as long as the order holds it.
        finishedPlayers_.push_back(std::shared_ptr<const PlayerProperties>(assignment, &player));
        if (index == playerIndex_) {
            NotificationCenter::Publish(PlayerReachedFinishEvent(static_cast<int32_t>(finishedPlayers_.size()),
                                                                 static_cast<int32_t>(players.size())));
        } else {
            NotificationCenter::Publish(OtherPlayerReachedFinishEvent(index));
            NotificationCenter::Publish(UpdateFinishedScreenEvent(playerIndex_, FinishedPlayersSnapshot()));
        }
    }
}

void RaceState::OnWorldUpdate(const std::shared_ptr<const WorldUpdate>& message, const Clock& clock,
                              const Online& online) {
    if (!processWorldUpdate_ || message == nullptr) return;
    // Keeps the update alive for the whole call, whatever the listeners do with the caller's
    // pointer.
    const std::shared_ptr<const WorldUpdate> update = message;
    const std::vector<PlayerUpdate>& runners = update->Players;
    // A runner whose position is unknown has not reached anything.
    const auto reachedFinish = [this](const PlayerUpdate& runner) {
        return runner.Position && runner.Position->Z >= static_cast<float>(totalMeters_);
    };

    if (gameFinished_) {
        for (const PlayerUpdate& runner : runners)
            if (reachedFinish(runner)) AddToFinishedPlayers(runner.Index);
        return;
    }

    // Takes at most one step per update. From -6000, a duration of -5000 moves the count to -5000
    // and publishes 5; a late first update catches up one number at a time.
    if (update->Tick == 0 &&
        static_cast<int64_t>(update->Duration) >= static_cast<int64_t>(duration_) + kCountDownStep) {
        if (!countDownStarted_) {
            NotificationCenter::Publish(CountDownStartedEvent());
            countDownStarted_ = true;
        }
        duration_ += kCountDownStep;
        NotificationCenter::Publish(CountDownEvent(duration_ / -kCountDownStep));
    }

    // Stands before the start below, so the update that starts the race is not checked for missing
    // runners. The event repeats with each update that lacks the runner.
    if (gameStarted_ && online()) {
        if (const std::shared_ptr<const JoinMatchMessage> assignment = assignment_) {
            for (const PlayerProperties& player : assignment->players) {
                const bool present = std::any_of(runners.begin(), runners.end(),
                                                 [&](const PlayerUpdate& runner) { return runner.Index == player.index; });
                if (!present) NotificationCenter::Publish(PlayerLeftEvent(player.index));
            }
        }
    }

    // Everything is reset before the event goes out, so its listeners see the new race.
    if (!gameStarted_ && update->Tick > 0) {
        gameStarted_ = true;
        gameStartTime_ = clock();
        seconds_ = 0;
        coins_ = 0;
        allPlayersFinished_ = false;
        finishedPlayers_.clear();
        NotificationCenter::Publish(GameStartedEvent());
    }

    for (const PlayerUpdate& runner : runners) {
        // Points into the update it came from; a listener that keeps it keeps the whole update.
        NotificationCenter::Publish(PlayerUpdateEvent(std::shared_ptr<const PlayerUpdate>(update, &runner)));
        if (runner.Index == playerIndex_ && runner.Position)
            NotificationCenter::Publish(
                UpdateTilePositionEvent(runner.Position->Z, runner.Direction ? runner.Direction->Z : 0.0f));
        // Runners crossing in the same update are placed in the order the update lists them.
        if (reachedFinish(runner)) AddToFinishedPlayers(runner.Index);
    }
}

}  // namespace rampion
