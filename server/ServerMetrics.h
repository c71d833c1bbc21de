#pragma once
// What the server counts, for /metrics (Prometheus text format) and for tests. Every figure is an
// atomic, so the page can be rendered while the server works.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace rampion::server {

// Why a piece of input was turned away.
enum class RejectReason {
    // Race datagrams.
    OversizedDatagram,
    UndecodableDatagram,
    DatagramWithoutData,
    UnknownId,
    UndecodablePayload,
    RateLimited,
    BadEvent,
    // A runner's datagram from another address while its own is still heard from, or too far
    // ahead or out of order for a runner that moved.
    AddressMoveRefused,
    // Lobby.
    MalformedRequest,
    BadToken,
    MalformedLogin,
    MalformedFrame,
    UnknownMessage,
    OutdatedVersion,
    // Logins beyond what one address may make; upgrades of a token whose sessions are all open.
    LoginRateLimited,
    TooManySessions,
    // A connection past the port's limits, closed at once.
    ConnectionLimit,
    // A connection whose handling failed; it alone was closed.
    FailedConnection,
    // A WebSocket that broke the protocol (a bad opcode, an unmasked frame, ...).
    WebSocketProtocol,
    // Lobby sessions closed: one whose client let its answers pile up unread, one that kept
    // sending frames the lobby turned away.
    SessionFellBehind,
    TooManyRejectedFrames,
    Count,
};
std::string_view ToString(RejectReason reason);

// Datagrams that were well-formed but carried nothing new.
// MovePending: from a runner's new address, held until it has proven itself.
enum class DropReason { Duplicate, OldSequence, FarSequence, EndedMatch, MovePending, Count };
std::string_view ToString(DropReason reason);

enum class ClampKind { Meters, LateralPosition, NotFinite, Count };
std::string_view ToString(ClampKind kind);

class ServerMetrics {
public:
    // Gauges.
    std::atomic<int64_t> lobbyConnections{0};
    std::atomic<int64_t> searching{0};
    std::atomic<int64_t> racing{0};
    std::atomic<int64_t> matchesRunning{0};
    // Counters.
    std::atomic<uint64_t> logins{0};
    std::atomic<uint64_t> matchesStarted{0};
    std::atomic<uint64_t> matchesFinished{0};
    std::atomic<uint64_t> noMatchFound{0};
    std::atomic<uint64_t> datagramsIn{0};
    std::atomic<uint64_t> datagramsOut{0};
    std::atomic<uint64_t> hits{0};

    void Count(RejectReason reason) { rejects_[Index(reason)].fetch_add(1); }
    void Count(DropReason reason) { drops_[Index(reason)].fetch_add(1); }
    void Count(ClampKind kind) { clamps_[Index(kind)].fetch_add(1); }
    uint64_t Rejects(RejectReason reason) const { return rejects_[Index(reason)].load(); }
    uint64_t Drops(DropReason reason) const { return drops_[Index(reason)].load(); }
    uint64_t Clamps(ClampKind kind) const { return clamps_[Index(kind)].load(); }

    // The whole page in the Prometheus text exposition format.
    std::string RenderPrometheus() const;

private:
    template <class E>
    static size_t Index(E value) {
        return static_cast<size_t>(value);
    }
    std::array<std::atomic<uint64_t>, static_cast<size_t>(RejectReason::Count)> rejects_{};
    std::array<std::atomic<uint64_t>, static_cast<size_t>(DropReason::Count)> drops_{};
    std::array<std::atomic<uint64_t>, static_cast<size_t>(ClampKind::Count)> clamps_{};
};

}  // namespace rampion::server
