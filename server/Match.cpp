/*
 * Runs one race: it takes in what the clients report, holds it to what the rules allow and
 * produces the regular updates that go back to them. Receive changes the runners' state as
 * messages arrive; Step moves the match through waiting, countdown, racing and ended, and builds
 * an update when one is due. NextWake tells the caller when Step next has work. Time comes in only
 * as `now`, and nothing here takes a lock, so calls on one match must not overlap.
 */
#include "Match.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "ServerLog.h"
#include "shared/RaceRules.h"

namespace rampion::server {
namespace {

// A runner is only ever finished by its own report; an estimate stops this short of the line.
constexpr float kCarryShortOfFinish = 0.5f;
// Stands for "no event of this kind acted on yet". Being the lowest int32, it lets the negative
// stamps of the countdown count as new.
constexpr int32_t kNoStamp = std::numeric_limits<int32_t>::min();
// What a runner far behind reaches on the catch-up curve.
constexpr float kMaxCatchUpSpeed = race::kLevelSpeed * 1.2f;

}  // namespace

Match::Match(MatchSetup setup, TrackLength track, Millis now, ServerMetrics& metrics, MatchRules rules,
             std::string label)
    : setup_(std::move(setup)),
      track_(track),
      rules_(rules),
      metrics_(metrics),
      createdAt_(now),
      nextUpdate_(now),
      label_(std::move(label)) {
    // With an interval of 0 nextUpdate_ would never get ahead of now, and every Step would give an
    // update.
    setup_.updateIntervalMs = std::max<int32_t>(setup_.updateIntervalMs, 1);
    // Match time is negative until the start: a countdown of 3000 ms begins at -3000.
    duration_ = static_cast<int32_t>(-rules_.countdown);
    for (const MatchRunner& entry : setup_.runners) {
        Runner runner;
        runner.entry = entry;
        runner.speed.Init();
        runners_.push_back(std::move(runner));
    }
}

// Finished runners still count; those never heard or gone do not.
size_t Match::present() const {
    return static_cast<size_t>(
        std::count_if(runners_.begin(), runners_.end(), [](const Runner& r) { return r.heard && !r.left; }));
}

// With lastStamp at 0, three events at match time 1000 get 1000, 1001 and 1002; in the countdown,
// where duration_ is negative, they get 1, 2 and 3.
int32_t Match::NextStamp(Runner& runner) {
    // Receivers act on a stamp only when it is above the last one they acted on for that runner
    // (starting from 0), and some share one stamp between kinds of event: so every stamp is
    // positive and each of a runner's events gets a new one.
    const int32_t stamp = std::max({int32_t{1}, duration_, runner.lastStamp + 1});
    runner.lastStamp = stamp;
    return stamp;
}

// Replaces the stamp and position with the server's own, so a client's values for them are not
// passed on. The arrival time is kept beside the event for Step, which drops it after eventRepeat.
void Match::Forward(Runner& runner, Event event, Millis now) {
    event.Duration = NextStamp(runner);
    event.Position = Vector3(runner.x, 0.0f, runner.z);
    runner.events.emplace_back(now, std::move(event));
}

// Estimates where a runner is now from its last accepted position and its speed. Outside the race,
// and for runners finished, gone or never heard, that position stands as it is.
float Match::CarriedZ(const Runner& runner, Millis now) const {
    if (phase_ != Phase::Racing || runner.finished || runner.left || !runner.heard) return runner.z;
    // A last report from the countdown must not count as running time, so the clock starts no
    // earlier than the race.
    const Millis from = std::max(runner.reportedAt, raceStart_);
    const Millis elapsed = std::clamp<Millis>(now - from, 0, rules_.carryLimit);
    const float carried = runner.z + runner.speed.speed() * (static_cast<float>(elapsed) / 1000.0f);
    // The outer max keeps the estimate from falling behind the report: on a track of 1000 m a
    // runner reported at 999.8 stays there, though carrying stops at 999.5.
    return std::max(runner.z, std::min(carried, static_cast<float>(track_.meters) - kCarryShortOfFinish));
}

float Match::MaxSpeed(const Runner& runner) const {
    const float buff = runner.speed.buffed() ? race::kSpeedBuffModifier : 0.0f;
    return (kMaxCatchUpSpeed + buff) * rules_.speedTolerance;
}

void Match::AcceptPosition(Runner& runner, const Vector3& position, Millis now) {
    if (runner.finished) return;
    // NaN compares false with everything and would slip through both range checks below, so it is
    // turned away first.
    if (!std::isfinite(position.X) || !std::isfinite(position.Z)) {
        metrics_.Count(ClampKind::NotFinite);
        return;
    }
    float x = position.X;
    if (x < -rules_.lateralLimit || x > rules_.lateralLimit) {
        x = std::clamp(x, -rules_.lateralLimit, rules_.lateralLimit);
        metrics_.Count(ClampKind::LateralPosition);
    }
    // Before the race nobody may be further than the slack from the start.
    float maxZ = rules_.meterSlack;
    if (phase_ == Phase::Racing) {
        const Millis from = std::max(runner.reportedAt, raceStart_);
        // The time a runner may have run since its last report, plus room for delay. If 200 ms
        // have passed and the allowance and interval are 100 and 50, it may have covered 350 ms at
        // MaxSpeed: 3.5 m at 10 m/s, plus the slack.
        const Millis allowed = std::max<Millis>(now - from, 0) + rules_.latencyAllowance + setup_.updateIntervalMs;
        maxZ = runner.z + MaxSpeed(runner) * (static_cast<float>(allowed) / 1000.0f) + rules_.meterSlack;
    }
    float z = position.Z;
    if (z > maxZ || z < 0.0f) {
        z = std::clamp(z, 0.0f, maxZ);
        metrics_.Count(ClampKind::Meters);
    }
    runner.x = x;
    runner.z = z;
    runner.reportedAt = now;
    // Tests the clamped z, so a claim beyond what the runner could have reached does not finish
    // the race for it.
    if (phase_ == Phase::Racing && z >= static_cast<float>(track_.meters)) {
        runner.finished = true;
        runner.z = static_cast<float>(track_.meters);
        log::Info(fmt::format("{}: runner {} (\"{}\") finished after {} ms", label_, runner.entry.player.index,
                              runner.entry.player.nickname, now - raceStart_));
    }
}

// Returns how many events were refused. Leaving is final: a runner marked as left is not brought
// back by a late message.
size_t Match::Receive(size_t index, const PlayerMessage& message, bool newest, Millis now) {
    if (ended() || index >= runners_.size()) return 0;
    Runner& runner = runners_[index];
    if (runner.left) return 0;
    runner.heard = true;
    runner.lastHeard = std::max(runner.lastHeard, now);

    // A client stamps its events with the match time of the newest update it has seen, and may
    // send before it has taken in the latest one.
    const int32_t tolerance =
        static_cast<int32_t>(std::max<int32_t>(setup_.updateIntervalMs, 40) + rules_.latencyAllowance);
    const bool racing = phase_ == Phase::Racing;
    // Punches are only collected in the loop and resolved at the end, so that their reach is
    // measured from the position this same message brings.
    std::vector<bool> punches;
    size_t refused = 0;
    for (const Event& event : message.Events) {
        if (event.Type == PlayerEventType::Collect) continue;
        if (event.Type == PlayerEventType::Hit || event.Duration > duration_ + tolerance) {
            // Only the server decides hits, and no client can have seen match time that has not come.
            ++refused;
            continue;
        }
        // Stamps are remembered per kind of event. Stumbles stamped 400, 400 and 450 are acted on
        // twice, and one stamped 390 that arrives afterwards is dropped.
        auto [acted, inserted] = runner.actedStamps.try_emplace(event.Type, kNoStamp);
        if (event.Duration <= acted->second) continue;  // a repetition
        acted->second = event.Duration;
        if (runner.finished) continue;
        // Built afresh rather than copied, so only the kind and a payload checked below reach the
        // other clients.
        Event forwarded;
        forwarded.Type = event.Type;
        switch (event.Type) {
            case PlayerEventType::Stumble: {
                if (racing) runner.speed.Stumble(now);
                // The obstacle number, or -1 when the payload does not carry one.
                std::vector<uint8_t> payload(4, 0xff);
                if (event.Payload && event.Payload->size() == 4) payload = *event.Payload;
                forwarded.Payload = payload;
                break;
            }
            case PlayerEventType::Speed:
                if (racing) runner.speed.SpeedBuff(now);
                break;
            case PlayerEventType::Punch: {
                const bool left = event.Payload && !event.Payload->empty() && (*event.Payload)[0] != 0;
                forwarded.Payload = std::vector<uint8_t>{static_cast<uint8_t>(left ? 1 : 0)};
                punches.push_back(left);
                break;
            }
            default: break;
        }
        Forward(runner, std::move(forwarded), now);
    }
    // A message overtaken by a newer one still delivers its events, but its position is out of
    // date.
    if (newest && message.Position) AcceptPosition(runner, *message.Position, now);
    if (racing)
        for (const bool left : punches) Punch(index, left, now);
    return refused;
}

// Finds the nearest runner within reach on the punched side and hits that one alone. Both sides
// are compared at their carried positions, so an old report does not leave a runner behind where
// it is by now.
void Match::Punch(size_t puncherIndex, bool left, Millis now) {
    const Runner& puncher = runners_[puncherIndex];
    const float px = puncher.x;
    const float pz = CarriedZ(puncher, now);
    std::optional<size_t> target;
    float best = 0.0f;
    for (size_t j = 0; j < runners_.size(); ++j) {
        const Runner& other = runners_[j];
        if (j == puncherIndex || !other.heard || !Racing(other)) continue;
        const float tx = other.x;
        const float tz = CarriedZ(other, now);
        if (!race::PunchReaches(px, pz, tx, tz)) continue;
        // A punch to the left reaches only runners left of the puncher; one in the same lane is
        // punched to the right, as the clients aim.
        if (left ? !(tx < px) : !(tx >= px)) continue;
        const float dx = tx - px;
        const float dz = tz - pz;
        // The square is enough for comparing: offsets of 1 and 2 give 5, nearer than 0 and 3 with
        // 9. On a tie the runner with the lower index is kept.
        const float distance = dx * dx + dz * dz;
        if (!target || distance < best) {
            target = j;
            best = distance;
        }
    }
    if (!target) return;
    Runner& hit = runners_[*target];
    hit.speed.Hit(now);
    Event event;
    event.Type = PlayerEventType::Hit;
    event.Payload = std::vector<uint8_t>{static_cast<uint8_t>(puncher.entry.player.index)};
    Forward(hit, std::move(event), now);
    metrics_.hits.fetch_add(1);
}

void Match::End(Millis now, std::string reason) {
    phase_ = Phase::Ended;
    endReason_ = std::move(reason);
    (void)now;
}

// Makes the changes of phase that depend on who is there and on time limits; the step from
// countdown to racing is taken in Step, together with the update that announces it.
void Match::MoveOn(Millis now) {
    if (phase_ == Phase::Waiting) {
        const bool everyone = std::all_of(runners_.begin(), runners_.end(), [](const Runner& r) { return r.heard; });
        const bool waited = now - createdAt_ >= rules_.joinWait;
        if (!everyone && !waited) return;
        // Reached once the wait is over, or at once for a match set up without runners, since
        // all_of is true for an empty list.
        if (present() == 0) return End(now, "nobody came");
        phase_ = Phase::Countdown;
        countdownStart_ = now;
        // Makes the first countdown update due in the very Step that called this.
        nextUpdate_ = now;
        // Who has not shown up yet gets as long as a runner that falls silent.
        for (Runner& runner : runners_) {
            runner.speed.Init();
            if (!runner.heard) runner.lastHeard = now;
        }
        return;
    }
    for (Runner& runner : runners_) {
        // A runner at the finish stays listed there however quiet its client gets.
        if (runner.left || runner.finished || now - runner.lastHeard < rules_.silenceLimit) continue;
        runner.left = true;
        log::Info(fmt::format("{}: runner {} (\"{}\") left: silent for {} ms", label_, runner.entry.player.index,
                              runner.entry.player.nickname, now - runner.lastHeard));
    }
    const bool anyFinished = std::any_of(runners_.begin(), runners_.end(), [](const Runner& r) { return r.finished; });
    const bool allDone = std::none_of(runners_.begin(), runners_.end(), [this](const Runner& r) { return Racing(r); });
    if (allDone && !anyFinished) return End(now, "everyone left");
    if (phase_ != Phase::Racing) return;
    // Set once, when the last runner is done, so the linger is measured from that moment and not
    // renewed by later calls.
    if (allDone && !allDoneAt_) allDoneAt_ = now;
    if (allDoneAt_ && now - *allDoneAt_ >= rules_.finishLinger) return End(now, "everyone finished or left");
    // A factor of 3 on a track of 90 seconds gives 270000 ms.
    const Millis limit = static_cast<Millis>(rules_.referenceTimeFactor) * track_.seconds * 1000;
    if (now - raceStart_ >= limit) return End(now, "time is up");
}

// The lowest value means "now" and the highest "no more". A new time limit in MoveOn needs its
// counterpart here, or the match notices it only at the next update.
Millis Match::NextWake() const {
    // Mirrors the conditions of MoveOn: a wake too early costs only a look, one too late would
    // change what the runners see.
    constexpr Millis kAtOnce = std::numeric_limits<Millis>::min();
    if (phase_ == Phase::Ended) return std::numeric_limits<Millis>::max();
    if (phase_ == Phase::Waiting) {
        if (std::all_of(runners_.begin(), runners_.end(), [](const Runner& r) { return r.heard; })) return kAtOnce;
        return std::min(nextUpdate_, createdAt_ + rules_.joinWait);
    }
    Millis wake = nextUpdate_;
    bool allDone = true;
    for (const Runner& runner : runners_) {
        if (!Racing(runner)) continue;
        allDone = false;
        wake = std::min(wake, runner.lastHeard + rules_.silenceLimit);
    }
    if (allDone) {
        // MoveOn has yet to note that everyone is done, or to end the match.
        if (!allDoneAt_) return kAtOnce;
        wake = std::min(wake, *allDoneAt_ + rules_.finishLinger);
    }
    if (phase_ == Phase::Racing)
        wake = std::min(wake, raceStart_ + static_cast<Millis>(rules_.referenceTimeFactor) * track_.seconds * 1000);
    return wake;
}

// The leader is settled in a first pass, before any speed changes, so each runner's gap is taken
// from the same point: with the leader at 120 m, a runner at 90 m gets 30.
void Match::UpdateSpeeds(Millis now) {
    float leader = 0.0f;
    for (const Runner& runner : runners_)
        if (runner.heard && Racing(runner)) leader = std::max(leader, CarriedZ(runner, now));
    for (Runner& runner : runners_) {
        if (!Racing(runner)) continue;
        runner.speed.Update(leader - CarriedZ(runner, now), now);
    }
}

std::optional<Match::Update> Match::Step(Millis now) {
    if (ended()) return std::nullopt;
    MoveOn(now);
    if (ended() || now < nextUpdate_) return std::nullopt;
    // Counts from the planned time, not from now, so small delays do not add up. With an interval
    // of 50 and an update due at 1000, a call at 1010 plans 1050; a call at 1060 plans 1110.
    nextUpdate_ += setup_.updateIntervalMs;
    // Behind by more than an interval (a stalled server): go on from now rather than burst.
    if (nextUpdate_ <= now) nextUpdate_ = now + setup_.updateIntervalMs;

    Update out;
    switch (phase_) {
        case Phase::Waiting: duration_ = static_cast<int32_t>(-rules_.countdown); break;
        case Phase::Countdown: {
            const Millis elapsed = now - countdownStart_;
            if (elapsed >= rules_.countdown) {
                // The clients show the last count only for an update of exactly 0.
                duration_ = 0;
                phase_ = Phase::Racing;
                raceStart_ = now;
                log::Info(fmt::format("{}: the race starts with {} runners", label_, present()));
            } else {
                duration_ = static_cast<int32_t>(elapsed - rules_.countdown);
            }
            break;
        }
        case Phase::Racing:
            ++tick_;
            // At least 1, so that 0 stays reserved for the update that starts the race.
            duration_ = static_cast<int32_t>(std::max<Millis>(now - raceStart_, 1));
            UpdateSpeeds(now);
            break;
        case Phase::Ended: return std::nullopt;
    }
    out.update.Tick = phase_ == Phase::Racing && duration_ > 0 ? tick_ : 0;
    out.update.Duration = duration_;
    out.update.PlayerIndex = 0;
    for (size_t i = 0; i < runners_.size(); ++i) {
        Runner& runner = runners_[i];
        if (runner.left) continue;
        // Events lie in order of arrival, so the old ones are all at the front. Until then each is
        // sent again with every update, which makes up for lost ones; receivers tell repeats by
        // the stamp.
        while (!runner.events.empty() && now - runner.events.front().first >= rules_.eventRepeat)
            runner.events.pop_front();
        PlayerUpdate player;
        player.Index = runner.entry.player.index;
        player.Position = Vector3(runner.x, 0.0f, CarriedZ(runner, now));
        const bool moving = phase_ == Phase::Racing && !runner.finished;
        player.Direction = Vector3(0.0f, 0.0f, moving || phase_ != Phase::Racing ? runner.speed.speed() : 0.0f);
        for (const auto& [at, event] : runner.events) player.Events.push_back(event);
        out.update.Players.push_back(std::move(player));
        // Who was never heard, or has finished and gone silent, is still listed for the others but
        // gets no update.
        const bool listening = runner.heard && (!runner.finished || now - runner.lastHeard < rules_.silenceLimit);
        if (listening) out.recipients.push_back(i);
    }
    return out;
}

}  // namespace rampion::server
