/*
 * Turns the server's figures into one page of Prometheus text. The unlabelled ones come first,
 * through a small formatter, then three labelled families whose arrays are walked index by index.
 * An index is cast back to its enum and named by the matching ToString, so enum order and label
 * texts have to stay in step. Rendering resets nothing, so the counters keep growing from one
 * scrape to the next.
 */
#include "ServerMetrics.h"

#include <fmt/format.h>

namespace rampion::server {

// These texts become values of the reason label, so changing one starts a new time series and ends
// the old one. With no default case, a compiler that checks enum switches can point out a new
// reason without a name. Count, or a value outside the enum, comes out as "unknown".
std::string_view ToString(RejectReason reason) {
    switch (reason) {
        case RejectReason::OversizedDatagram: return "oversized_datagram";
        case RejectReason::UndecodableDatagram: return "undecodable_datagram";
        case RejectReason::DatagramWithoutData: return "datagram_without_data";
        case RejectReason::UnknownId: return "unknown_id";
        case RejectReason::UndecodablePayload: return "undecodable_payload";
        case RejectReason::RateLimited: return "rate_limited";
        case RejectReason::BadEvent: return "bad_event";
        case RejectReason::AddressMoveRefused: return "address_move_refused";
        case RejectReason::MalformedRequest: return "malformed_request";
        case RejectReason::BadToken: return "bad_token";
        case RejectReason::MalformedLogin: return "malformed_login";
        case RejectReason::MalformedFrame: return "malformed_frame";
        case RejectReason::UnknownMessage: return "unknown_message";
        case RejectReason::OutdatedVersion: return "outdated_version";
        case RejectReason::LoginRateLimited: return "login_rate_limited";
        case RejectReason::TooManySessions: return "too_many_sessions";
        case RejectReason::ConnectionLimit: return "connection_limit";
        case RejectReason::FailedConnection: return "failed_connection";
        case RejectReason::WebSocketProtocol: return "websocket_protocol";
        case RejectReason::SessionFellBehind: return "session_fell_behind";
        case RejectReason::TooManyRejectedFrames: return "too_many_rejected_frames";
        case RejectReason::Count: break;
    }
    return "unknown";
}

std::string_view ToString(DropReason reason) {
    switch (reason) {
        case DropReason::Duplicate: return "duplicate";
        case DropReason::OldSequence: return "old_sequence";
        case DropReason::FarSequence: return "far_sequence";
        case DropReason::EndedMatch: return "ended_match";
        case DropReason::MovePending: return "address_move_pending";
        case DropReason::Count: break;
    }
    return "unknown";
}

std::string_view ToString(ClampKind kind) {
    switch (kind) {
        case ClampKind::Meters: return "meters";
        case ClampKind::LateralPosition: return "lateral_position";
        case ClampKind::NotFinite: return "not_finite";
        case ClampKind::Count: break;
    }
    return "unknown";
}

// Each figure is loaded on its own while others may change, so two figures on one page can belong
// to slightly different moments.
std::string ServerMetrics::RenderPrometheus() const {
    std::string page;
    // The value is auto because gauges are signed and counters unsigned. The name fills {0} in all
    // three lines: 7 hits end in the sample "rampion_hits_total 7".
    auto metric = [&page](std::string_view name, std::string_view type, std::string_view help, auto value) {
        page += fmt::format("# HELP {0} {1}\n# TYPE {0} {2}\n{0} {3}\n", name, help, type, value);
    };
    // Derived here, with no gauge of its own: 3 lobby connections and 8 racing give 11. Both are
    // loaded again below, so the parts shown may not add up exactly.
    metric("rampion_players_online", "gauge", "Players connected to the lobby or racing.",
           lobbyConnections.load() + racing.load());
    metric("rampion_lobby_connections", "gauge", "Open lobby WebSocket connections.", lobbyConnections.load());
    metric("rampion_players_searching", "gauge", "Players waiting for a match.", searching.load());
    metric("rampion_players_racing", "gauge", "Players in a running match.", racing.load());
    metric("rampion_matches_running", "gauge", "Matches in progress.", matchesRunning.load());
    metric("rampion_logins_total", "counter", "Anonymous logins answered with a token.", logins.load());
    metric("rampion_matches_started_total", "counter", "Matches formed by the lobby.", matchesStarted.load());
    metric("rampion_matches_finished_total", "counter", "Matches that ended.", matchesFinished.load());
    metric("rampion_no_match_found_total", "counter", "Players told that no match was found.", noMatchFound.load());
    metric("rampion_datagrams_in_total", "counter", "Race datagrams received.", datagramsIn.load());
    metric("rampion_datagrams_out_total", "counter", "Race datagrams sent.", datagramsOut.load());
    metric("rampion_hits_total", "counter", "Punches that landed.", hits.load());

    // HELP and TYPE stand once per family, ahead of its samples, so they are written outside the
    // loop.
    page += "# HELP rampion_rejects_total Input turned away, by reason.\n# TYPE rampion_rejects_total counter\n";
    // The array has Count entries, so the cast stops short of Count itself, and reasons still at
    // zero are listed too. Doubled braces print as single ones: index 5 at zero gives
    // rampion_rejects_total{reason="rate_limited"} 0.
    for (size_t i = 0; i < rejects_.size(); ++i)
        page += fmt::format("rampion_rejects_total{{reason=\"{}\"}} {}\n", ToString(static_cast<RejectReason>(i)),
                            rejects_[i].load());
    page += "# HELP rampion_datagrams_dropped_total Well-formed datagrams with nothing new.\n"
            "# TYPE rampion_datagrams_dropped_total counter\n";
    for (size_t i = 0; i < drops_.size(); ++i)
        page += fmt::format("rampion_datagrams_dropped_total{{reason=\"{}\"}} {}\n",
                            ToString(static_cast<DropReason>(i)), drops_[i].load());
    page += "# HELP rampion_clamps_total Reported runner states corrected by the server.\n"
            "# TYPE rampion_clamps_total counter\n";
    // The label of this family is kind, not reason: index 2 is written as kind="not_finite".
    for (size_t i = 0; i < clamps_.size(); ++i)
        page += fmt::format("rampion_clamps_total{{kind=\"{}\"}} {}\n", ToString(static_cast<ClampKind>(i)),
                            clamps_[i].load());
    return page;
}

}  // namespace rampion::server
