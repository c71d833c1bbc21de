/*
 * Maps a parsed request to a finished response, or an upgrade request to the holder of its token.
 * It keeps no state: logins and token checks go to the lobby, and the rest is answered directly.
 */
#include "LobbyRoutes.h"

#include <utility>

namespace rampion::server {

namespace http = boost::beast::http;

LobbyResponse MakeLobbyResponse(const LobbyRequest& request, http::status status, std::string contentType,
                                std::string body) {
    LobbyResponse response(status, request.version());
    response.set(http::field::server, "rampion-server");
    response.set(http::field::content_type, contentType);
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    // Sets Content-Length from the body, so it has to come after the body is filled in.
    response.prepare_payload();
    return response;
}

LobbyResponse AnswerLobbyRequest(const LobbyRequest& request, Lobby& lobby, const ServerMetrics& metrics,
                                 std::string_view source, Millis now) {
    // Targets are compared whole and by case, so "/healthz?x=1" is not found.
    const std::string_view target(request.target().data(), request.target().size());
    if (target == "/id/anonymous") {
        if (request.method() != http::verb::post)
            return MakeLobbyResponse(request, http::status::method_not_allowed, "text/plain", "POST only\n");
        const LoginReply reply = lobby.Login(request.body(), source, now);
        // The lobby picks the status as a plain number, 200 or 400, which the cast turns into the
        // matching HTTP status.
        return MakeLobbyResponse(request, static_cast<http::status>(reply.status), "application/json", reply.body);
    }
    if (target == "/healthz") return MakeLobbyResponse(request, http::status::ok, "text/plain", "ok\n");
    if (target == "/metrics")
        return MakeLobbyResponse(request, http::status::ok, "text/plain; version=0.0.4; charset=utf-8",
                                 metrics.RenderPrometheus());
    return MakeLobbyResponse(request, http::status::not_found, "text/plain", "not found\n");
}

std::variant<TokenHolder, LobbyResponse> AdmitLobbyUpgrade(const LobbyRequest& request, Lobby& lobby,
                                                           std::string_view source, Millis now) {
    const std::string_view target(request.target().data(), request.target().size());
    if (target != kRunnerPath) return MakeLobbyResponse(request, http::status::not_found, "text/plain", "not found\n");
    // A missing header reads as an empty value, which Authorize refuses like any other header
    // without a token.
    const auto header = request[http::field::authorization];
    auto holder = lobby.Authorize(std::string_view(header.data(), header.size()), source, now);
    if (!holder) {
        LobbyResponse response = MakeLobbyResponse(request, http::status::unauthorized, "text/plain", "unauthorized\n");
        // Overrides what the client asked for, so the session shuts down after writing the refusal
        // instead of reading another request.
        response.keep_alive(false);
        return response;
    }
    return std::move(*holder);
}

}  // namespace rampion::server
