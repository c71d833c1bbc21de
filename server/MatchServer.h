#pragma once
// The match server without its socket: every running match, the runners' identities, and the
// way from a datagram to a match and from a match's update to datagrams.
//
// A datagram is taken only when it is small enough, decodes as an envelope with a known identity,
// and its payload decodes once unscrambled with that match's key; anything else is counted,
// logged once per source and reason, and touches no match. Duplicates and stragglers from before
// the acknowledgement window are dropped.
//
// A runner's identity and sequence travel in clear, so a datagram seen on the path can be sent
// again from anywhere with a higher number. The runner is therefore bound to the address of its
// first datagram, and only an address that has fallen silent gives its place to another one, and
// then only to one that sends several datagrams in order, not far ahead of the runner's last.
//
// Matches wait in a queue by the time they next have something to do, so a step touches only
// the matches whose time has come: with thousands of matches, looking at every one each time
// any one is due took more of the core than all their updates and datagrams together.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/asio/ip/udp.hpp>

#include "AckWindow.h"
#include "Match.h"
#include "MatchSetup.h"
#include "RejectLog.h"
#include "ServerMetrics.h"
#include "TrackReference.h"
#include "shared/net/ProtocolCodec.h"

namespace rampion::server {

using UdpEndpoint = boost::asio::ip::udp::endpoint;

struct MatchServerConfig {
    // A client's datagram carries one position and a second's worth of events: far less than this.
    size_t maxDatagramBytes = 1400;
    // Datagrams per second one address may send, and the burst it may save up.
    double ratePerSecond = 200.0;
    double rateBurst = 100.0;
    // After a match ends its runners' late datagrams are dropped quietly for this long.
    Millis endedMemory = 60 * 1000;
    MatchRules rules;
};

class MatchServer final : public MatchHost {
public:
    using SendFunction = std::function<void(const UdpEndpoint& to, const Bytes& datagram)>;

    // `tracks` may be null: track lengths are then estimated from the tile count.
    MatchServer(MatchServerConfig config, const TrackReference* tracks, ServerMetrics& metrics, RejectLog& rejects);

    void SetSend(SendFunction send) { send_ = std::move(send); }
    // Told after each match's update has been handed to the send function, with the time it was
    // due: how late updates leave is what an overloaded server shows first.
    using UpdateObserver = std::function<void(Millis due)>;
    void SetUpdateObserver(UpdateObserver observer) { observer_ = std::move(observer); }

    void CreateMatch(MatchSetup setup, Millis now) override;
    void OnDatagram(ByteView datagram, const UdpEndpoint& from, Millis now);
    // Sends every update that is due and retires ended matches. Matches due at the same time go
    // in the order they were made.
    void Step(Millis now);
    // The earliest time Step has work, at most 100 ms from now: a match made meanwhile waits no
    // longer than that for its first update.
    Millis NextDue(Millis now) const;

    size_t matches() const { return matches_.size(); }
    // The match a runner identity belongs to, or null.
    const Match* FindMatch(const std::string& id) const;

private:
    struct RunnerLink {
        AckWindow acks;
        // Bound by the first datagram the match's key opens; moved only as MoveTo allows.
        bool hasEndpoint = false;
        UdpEndpoint endpoint;
        uint32_t sequence = 0;
        // The last time the bound address was heard from.
        Millis lastHeard = 0;
        // Another address that asks to take the runner's place, and how far it has got.
        UdpEndpoint candidate;
        uint32_t candidateSequence = 0;
        int candidateDatagrams = 0;
    };
    struct Entry {
        uint64_t number = 0;
        std::unique_ptr<Match> match;
        std::vector<uint8_t> key;
        std::vector<RunnerLink> links;
        // The time of its one live place in the queue; any other place of it there is stale.
        Millis wakeAt = 0;
        // Its share of the racing gauge.
        int64_t present = 0;
    };
    struct Wake {
        Millis at = 0;
        uint64_t number = 0;
    };
    struct RunnerRef {
        Entry* entry = nullptr;
        size_t index = 0;
    };
    struct Bucket {
        double tokens = 0.0;
        Millis at = 0;
    };

    bool Admit(const UdpEndpoint& from, Millis now);
    // Whether a datagram of `link`'s runner from another address than its own moves the runner
    // there (a router that rebinds the client's port); counted either way.
    bool MoveTo(RunnerLink& link, const UdpEndpoint& from, uint32_t sequence, Millis now);
    void Send(Entry& entry, const Match::Update& update);
    void Retire(Entry& entry, Millis now);
    void UpdateGauges();
    // The heap's order: the earliest first, and of equal times the older match, so that a round of
    // updates goes out in the same order whatever the queue's history.
    static bool Later(const Wake& a, const Wake& b);
    void Schedule(Entry& entry, Millis at);
    // The live entry a place in the queue stands for, or null.
    Entry* Live(const Wake& wake);
    void Recount(Entry& entry);

    MatchServerConfig config_;
    const TrackReference* tracks_;
    ServerMetrics& metrics_;
    RejectLog& rejects_;
    SendFunction send_;
    UpdateObserver observer_;
    const ProtocolModel& model_;
    // By number; the queue, not this, gives the order matches are stepped in.
    std::unordered_map<uint64_t, std::unique_ptr<Entry>> matches_;
    // A min-heap on (at, number); places of ended or rescheduled matches stay until they come up.
    std::vector<Wake> wakes_;
    std::vector<Entry*> due_;
    int64_t racing_ = 0;
    std::unordered_map<std::string, RunnerRef> ids_;
    std::unordered_map<std::string, Millis> endedIds_;
    std::map<UdpEndpoint, Bucket> buckets_;
    uint64_t nextNumber_ = 1;
    Millis lastHousekeeping_ = 0;
};

std::string ToString(const UdpEndpoint& endpoint);

}  // namespace rampion::server
