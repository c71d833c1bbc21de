#pragma once
// One race on the match server: the runners' reported states, the countdown and the race clock,
// the server's speed law for every runner, punches and hits, and the world update that goes to
// every runner at each update interval.
//
// No sockets and no clock: Receive and Step take the time, so a test can play a whole race in a
// loop. The match server around it decodes the datagrams and sends the updates.
//
// Times: `now` is the server's millisecond clock; match time (an update's Duration, an event's
// stamp) runs from -6000 at the countdown's start through 0 at the race's start.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MatchSetup.h"
#include "RunnerSpeed.h"
#include "ServerMetrics.h"
#include "ServerTime.h"
#include "TrackReference.h"
#include "shared/net/ProtocolRecords.h"

namespace rampion::server {

struct MatchRules {
    Millis countdown = 6000;
    // How long an event is repeated in the updates.
    Millis eventRepeat = 1000;
    // A runner silent this long has left.
    Millis silenceLimit = 5000;
    // The countdown starts once every runner has been heard from, or this long after the match was
    // made with those who have.
    Millis joinWait = 10000;
    // After the last runner finished, updates go on this long, so every client sees everyone at
    // the finish.
    Millis finishLinger = 3000;
    // A silent runner is carried forward by its speed for at most this long.
    Millis carryLimit = 1000;
    // Network delay and a client's own send interval, allowed on top of what it could have run.
    Millis latencyAllowance = 250;
    // A client's track may run 7.5 % faster than the server's speed to catch up; a little more is
    // allowed before reported meters are clamped.
    float speedTolerance = 1.15f;
    float meterSlack = 2.0f;
    float lateralLimit = 3.0f;
    // A match is over at this many times its track's reference time.
    int referenceTimeFactor = 3;
};

class Match {
public:
    enum class Phase { Waiting, Countdown, Racing, Ended };

    struct Update {
        WorldUpdate update;
        // Match indexes of the runners it goes to: those heard from that are still in the match.
        std::vector<size_t> recipients;
    };

    // What the server knows of one runner.
    struct Runner {
        MatchRunner entry;
        bool heard = false;
        bool left = false;
        bool finished = false;
        Millis lastHeard = 0;
        // The last accepted report, and when it came.
        float x = 0.0f;
        float z = 0.0f;
        Millis reportedAt = 0;
        RunnerSpeed speed;
        // Per event type, the newest client stamp acted on; repeats carry the same stamp.
        std::map<PlayerEventType, int32_t> actedStamps;
        // Events forwarded to the other clients, oldest first, with the server time they came.
        std::deque<std::pair<Millis, Event>> events;
        int32_t lastStamp = 0;
    };

    // `label` names the match in the log.
    Match(MatchSetup setup, TrackLength track, Millis now, ServerMetrics& metrics, MatchRules rules = {},
          std::string label = "Match");

    // A decoded message of runner `index`. `newest`: no later datagram of this runner came before
    // it, so its position is the runner's latest (an older one adds only its events). Returns how
    // many of its events were refused: a hit (only the server decides those) or a stamp from
    // match time that has not yet come.
    size_t Receive(size_t index, const PlayerMessage& message, bool newest, Millis now);

    // The update due at `now`, if one is; also moves the phases on, lets silent runners leave and
    // ends the match.
    std::optional<Update> Step(Millis now);

    // When the next update is due.
    Millis NextDue() const { return nextUpdate_; }
    // The earliest time Step may change anything: the next update, a runner's silence running
    // out, the join wait, the linger after the finish or the time limit. Before it, Step does
    // nothing at all, so a server need not call it. A time long past when what Receive took in
    // waits only for the next Step (the last runner heard from, the last one finished).
    Millis NextWake() const;

    Phase phase() const { return phase_; }
    bool ended() const { return phase_ == Phase::Ended; }
    const MatchSetup& setup() const { return setup_; }
    const TrackLength& track() const { return track_; }
    const std::vector<Runner>& runners() const { return runners_; }
    // The match time of the latest update.
    int32_t duration() const { return duration_; }
    int32_t tick() const { return tick_; }
    // Runners heard from and not gone.
    size_t present() const;
    std::string endReason() const { return endReason_; }

private:
    void MoveOn(Millis now);
    void End(Millis now, std::string reason);
    void UpdateSpeeds(Millis now);
    // The runner's position carried forward by its speed to `now`.
    float CarriedZ(const Runner& runner, Millis now) const;
    float MaxSpeed(const Runner& runner) const;
    void AcceptPosition(Runner& runner, const Vector3& position, Millis now);
    void Forward(Runner& runner, Event event, Millis now);
    void Punch(size_t puncher, bool left, Millis now);
    int32_t NextStamp(Runner& runner);
    bool Racing(const Runner& runner) const { return !runner.left && !runner.finished; }

    MatchSetup setup_;
    TrackLength track_;
    MatchRules rules_;
    ServerMetrics& metrics_;
    std::vector<Runner> runners_;
    Phase phase_ = Phase::Waiting;
    Millis createdAt_ = 0;
    Millis countdownStart_ = 0;
    Millis raceStart_ = 0;
    Millis nextUpdate_ = 0;
    std::optional<Millis> allDoneAt_;
    int32_t duration_ = 0;
    int32_t tick_ = 0;
    std::string endReason_;
    std::string label_;
};

}  // namespace rampion::server
