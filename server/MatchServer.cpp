/*
 * Carries runners' datagrams into their matches and the matches' updates back out. OnDatagram
 * filters a datagram in stages, finds its match by runner identity and hands over the decoded
 * message; Step takes the matches whose time has come from a heap, sends their updates and then
 * requeues or retires them. The identity table points straight into entries that the match table
 * owns, so a match's identities must go before its entry does. Nothing is removed from the middle
 * of the heap: an entry's wake time tells its live place from stale ones.
 */
#include "MatchServer.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "MatchKey.h"
#include "ServerLog.h"

namespace rampion::server {
namespace {
constexpr Millis kHousekeepingInterval = 10 * 1000;
// No longer in the queue: taken out to be stepped, or ended.
constexpr Millis kUnqueued = std::numeric_limits<Millis>::max();
// A runner's address gives way only after this much silence: a client whose router rebinds it
// goes quiet for a moment, a runner in the race sends some 25 datagrams a second.
constexpr Millis kMoveAfterSilence = 2000;
// The new address proves itself with this many datagrams, each numbered above the last...
constexpr int kMoveDatagrams = 3;
// ...and none further ahead of the runner's last than a client gets before the match lets it go
// as silent (5 s at some 25 a second, with room): far below what one bound address may leap.
constexpr uint32_t kMaxMoveLeap = 256;
}  // namespace

std::string ToString(const UdpEndpoint& endpoint) {
    return fmt::format("{}:{}", endpoint.address().to_string(), endpoint.port());
}

MatchServer::MatchServer(MatchServerConfig config, const TrackReference* tracks, ServerMetrics& metrics,
                         RejectLog& rejects)
    : config_(config), tracks_(tracks), metrics_(metrics), rejects_(rejects), model_(ProtocolModel::Instance()) {}

void MatchServer::CreateMatch(MatchSetup setup, Millis now) {
    auto entry = std::make_unique<Entry>();
    entry->number = nextNumber_++;
    // The key, track and identities are all read from the setup before it is moved into the match
    // below.
    entry->key = DeriveMatchKey(setup.secret);
    entry->links.resize(setup.runners.size());
    const TrackLength track = tracks_ ? tracks_->For(setup.level) : TrackReference::Estimate(setup.level.tileCount);
    // The pointer stays good when the entry moves into the table, since only its ownership changes
    // hands.
    for (size_t i = 0; i < setup.runners.size(); ++i) ids_[setup.runners[i].id] = RunnerRef{entry.get(), i};
    log::Info(fmt::format("Match {}: {} runners on {}, {} m", entry->number, setup.runners.size(), setup.level.type,
                          track.meters));
    entry->match = std::make_unique<Match>(std::move(setup), track, now, metrics_, config_.rules,
                                           fmt::format("Match {}", entry->number));
    Entry& made = *entry;
    matches_[entry->number] = std::move(entry);
    Schedule(made, made.match->NextWake());
    UpdateGauges();
}

const Match* MatchServer::FindMatch(const std::string& id) const {
    const auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : found->second.entry->match.get();
}

bool MatchServer::Admit(const UdpEndpoint& from, Millis now) {
    // A new address starts with a full burst; for a known one try_emplace leaves the bucket as it
    // is.
    auto [it, inserted] = buckets_.try_emplace(from, Bucket{config_.rateBurst, now});
    Bucket& bucket = it->second;
    // Refills by elapsed time up to the burst. At the default 200 a second, 5 ms earn one token
    // and an empty bucket is full after 500 ms. The time is moved on even when the datagram is
    // refused, so no interval is credited twice.
    bucket.tokens = std::min(config_.rateBurst,
                             bucket.tokens + static_cast<double>(now - bucket.at) * config_.ratePerSecond / 1000.0);
    bucket.at = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void MatchServer::OnDatagram(ByteView datagram, const UdpEndpoint& from, Millis now) {
    metrics_.datagramsIn.fetch_add(1);
    // Only a rejected datagram is named: every accepted one would pay for the text.
    const auto source = [&from] { return from.address().to_string(); };
    // Size and rate are checked before anything is decoded, so a refused datagram costs little
    // work.
    if (datagram.size() > config_.maxDatagramBytes) {
        rejects_.Reject(RejectReason::OversizedDatagram, source(), fmt::format("{} bytes", datagram.size()));
        return;
    }
    if (!Admit(from, now)) {
        rejects_.Reject(RejectReason::RateLimited, source(), "more datagrams than a client sends");
        return;
    }
    Message envelope;
    try {
        envelope = model_.DecodeMessage(datagram);
    } catch (const std::exception& error) {
        rejects_.Reject(RejectReason::UndecodableDatagram, source(), error.what());
        return;
    }
    const std::string id = envelope.Id.value_or(std::string());
    const auto found = ids_.find(id);
    if (found == ids_.end()) {
        if (endedIds_.count(id)) {
            metrics_.Count(DropReason::EndedMatch);
        } else {
            rejects_.Reject(RejectReason::UnknownId, source(), "no match has this runner identity");
        }
        return;
    }
    if (!envelope.Data) {
        rejects_.Reject(RejectReason::DatagramWithoutData, source(), "the envelope carries no data");
        return;
    }
    Entry& entry = *found->second.entry;
    const size_t index = found->second.index;
    std::optional<PlayerMessage> message;
    try {
        // Scramble works in place, so it gets its own copy of the data. The same call with the
        // same key opens payloads here and closes them in Send.
        Bytes payload = *envelope.Data;
        Scramble(payload, entry.key);
        message.emplace(model_.DecodePlayerMessage(payload));
    } catch (const std::exception& error) {
        rejects_.Reject(RejectReason::UndecodablePayload, source(), error.what());
        return;
    }
    RunnerLink& link = entry.links[index];
    // Reached only once the payload has decoded, so a known identity alone does not bind an
    // address.
    if (!link.hasEndpoint) {
        link.endpoint = from;
        link.hasEndpoint = true;
    } else if (from != link.endpoint && !MoveTo(link, from, envelope.Sequence, now)) {
        return;
    }
    // Set before the sequence is judged, so even a duplicate from the bound address counts as
    // hearing from it. A refused or pending move has returned above and leaves the silence
    // running.
    link.lastHeard = now;
    size_t refused = 0;
    switch (link.acks.Record(envelope.Sequence)) {
        case AckWindow::Receipt::Duplicate: metrics_.Count(DropReason::Duplicate); return;
        case AckWindow::Receipt::TooOld: metrics_.Count(DropReason::OldSequence); return;
        case AckWindow::Receipt::TooFar: metrics_.Count(DropReason::FarSequence); return;
        case AckWindow::Receipt::Newest:
            refused = entry.match->Receive(index, *message, true, now);
            break;
        case AckWindow::Receipt::Late: refused = entry.match->Receive(index, *message, false, now); break;
    }
    // The last runner to join or to finish brings the match's next step forward; a runner heard
    // from only puts its silence off, which the match finds out when its time comes.
    if (entry.match->phase() == Match::Phase::Waiting || entry.match->runners()[index].finished)
        if (const Millis wake = entry.match->NextWake(); wake < entry.wakeAt) Schedule(entry, wake);
    // Receive may have changed who counts as present; the new total is published with the next
    // UpdateGauges.
    Recount(entry);
    for (size_t i = 0; i < refused; ++i)
        rejects_.Reject(RejectReason::BadEvent, source(), "a hit, or an event stamped with match time yet to come");
}

// Needs three rising datagrams from one new address. If the last sequence is 500, then 510 and 511
// are counted as pending and dropped, and 512 moves the runner and goes on to the match.
bool MatchServer::MoveTo(RunnerLink& link, const UdpEndpoint& from, uint32_t sequence, Millis now) {
    const auto refuse = [&](std::string_view why) {
        rejects_.Reject(RejectReason::AddressMoveRefused, from.address().to_string(), why);
        return false;
    };
    if (now - link.lastHeard < kMoveAfterSilence) return refuse("the runner is still heard from its own address");
    const uint32_t last = link.acks.Ack();
    // The first test also keeps the unsigned subtraction from wrapping. After 500, the numbers 501
    // to 756 are within reach.
    if (sequence <= last || sequence - last > kMaxMoveLeap)
        return refuse("a sequence out of reach for a runner that moved");
    // Only one candidate is remembered, so a datagram from yet another address starts the count
    // over. A count of zero means there is no candidate, whatever the stored endpoint says.
    if (from != link.candidate || link.candidateDatagrams == 0) {
        link.candidate = from;
        link.candidateDatagrams = 0;
    } else if (sequence <= link.candidateSequence) {
        // The count reached so far is kept; only this datagram is lost.
        return refuse("a moving runner's datagrams out of order");
    }
    link.candidateSequence = sequence;
    if (++link.candidateDatagrams < kMoveDatagrams) {
        metrics_.Count(DropReason::MovePending);
        return false;
    }
    // Logged before the endpoint is overwritten, while the old address and the length of the
    // silence are still known.
    log::Info(fmt::format("A runner moved from {} to {} after {} ms of silence", ToString(link.endpoint),
                          ToString(from), now - link.lastHeard));
    link.endpoint = from;
    link.candidateDatagrams = 0;
    return true;
}

void MatchServer::Send(Entry& entry, const Match::Update& update) {
    if (!send_) return;
    // The update is encoded and scrambled once for all recipients; only the envelope, with its
    // sequence and acknowledgements, differs per runner.
    Bytes data = model_.Encode(update.update);
    Scramble(data, entry.key);
    for (const size_t index : update.recipients) {
        RunnerLink& link = entry.links[index];
        if (!link.hasEndpoint) continue;
        const Message envelope(std::nullopt, link.sequence++, link.acks.Ack(), link.acks.AckField(), 0, 0, data);
        send_(link.endpoint, model_.Encode(envelope));
        metrics_.datagramsOut.fetch_add(1);
    }
}

// Leaves the entry itself to the caller, which must erase it afterwards: the identities removed
// here hold pointers to it, and the log line reads its match.
void MatchServer::Retire(Entry& entry, Millis now) {
    const Match& match = *entry.match;
    std::string places;
    for (const auto& runner : match.runners())
        places += fmt::format("{}{} \"{}\" {}", places.empty() ? "" : ", ", runner.entry.player.index,
                              runner.entry.player.nickname,
                              runner.finished ? "finished" : (runner.left ? "left" : "running"));
    log::Info(fmt::format("Match {} ended ({}): {}", entry.number, match.endReason(), places));
    for (const auto& runner : match.setup().runners) {
        ids_.erase(runner.id);
        // Holds the expiry time; the identity is dropped at the first housekeeping at or after it.
        endedIds_[runner.id] = now + config_.endedMemory;
    }
    metrics_.matchesFinished.fetch_add(1);
}

// The standard heap functions keep the largest element in front, so "later" as the ordering brings
// up the earliest. Of two places at 50, match 1 comes before match 2.
bool MatchServer::Later(const Wake& a, const Wake& b) {
    return a.at != b.at ? a.at > b.at : a.number > b.number;
}

// An earlier place is not removed but goes stale through the new wake time. With a place at 1000
// and a new one at 400, the one at 1000 no longer matches.
void MatchServer::Schedule(Entry& entry, Millis at) {
    entry.wakeAt = at;
    wakes_.push_back(Wake{at, entry.number});
    std::push_heap(wakes_.begin(), wakes_.end(), Later);
}

MatchServer::Entry* MatchServer::Live(const Wake& wake) {
    // Looked up by number, not pointer, so a place that outlives its match simply finds nothing;
    // numbers are not reused.
    const auto found = matches_.find(wake.number);
    if (found == matches_.end() || found->second->wakeAt != wake.at) return nullptr;
    return found->second.get();
}

// Adds only the change to the total: a match going from 4 present to 3 takes one off.
void MatchServer::Recount(Entry& entry) {
    const auto present = static_cast<int64_t>(entry.match->present());
    racing_ += present - entry.present;
    entry.present = present;
}

void MatchServer::Step(Millis now) {
    // Everything due is taken out first: a match stepped now goes back in for a later time and is
    // not met again in this round.
    due_.clear();
    while (!wakes_.empty() && wakes_.front().at <= now) {
        const Wake wake = wakes_.front();
        std::pop_heap(wakes_.begin(), wakes_.end(), Later);
        wakes_.pop_back();
        if (Entry* entry = Live(wake)) {
            // A match can have two places with the same time, after being brought forward and
            // later queued for its old time again. Clearing the wake time makes the second one
            // stale, so the match is not taken twice.
            entry->wakeAt = kUnqueued;
            due_.push_back(entry);
        }
    }
    for (Entry* entry : due_) {
        // Runners heard from since it was queued put its time off.
        if (const Millis wake = entry->match->NextWake(); wake > now) {
            Schedule(*entry, wake);
            continue;
        }
        // Read before Step, which may move the next update on; the observer needs the time this
        // one was due.
        const Millis due = entry->match->NextDue();
        if (auto update = entry->match->Step(now)) {
            Send(*entry, *update);
            if (observer_) observer_(due);
        }
        Recount(*entry);
        if (entry->match->ended()) {
            // Recount has just run, so the entry's share equals what the total holds for it and
            // can be subtracted whole. Both this and Retire need the entry, so the erase comes
            // last.
            Retire(*entry, now);
            racing_ -= entry->present;
            matches_.erase(entry->number);
        } else {
            Schedule(*entry, entry->match->NextWake());
        }
    }
    // So that NextDue names a time something is due.
    while (!wakes_.empty() && !Live(wakes_.front())) {
        std::pop_heap(wakes_.begin(), wakes_.end(), Later);
        wakes_.pop_back();
    }
    // At the default rates an empty bucket refills in 100 / 200 = 0.5 s, so one untouched for this
    // whole interval has long been full.
    if (now - lastHousekeeping_ >= kHousekeepingInterval) {
        lastHousekeeping_ = now;
        std::erase_if(endedIds_, [now](const auto& item) { return item.second <= now; });
        // A full bucket is the same as none.
        std::erase_if(buckets_, [&](const auto& item) { return now - item.second.at >= kHousekeepingInterval; });
    }
    UpdateGauges();
}

// Never names a time in the past. With now at 5000, a front place at 4980 gives 5000, one at 5040
// gives 5040, and an empty queue gives 5100.
Millis MatchServer::NextDue(Millis now) const {
    Millis due = now + 100;
    if (!wakes_.empty()) due = std::min(due, wakes_.front().at);
    return std::max(due, now);
}

void MatchServer::UpdateGauges() {
    metrics_.racing.store(racing_);
    metrics_.matchesRunning.store(static_cast<int64_t>(matches_.size()));
}

}  // namespace rampion::server
