/*
 * Turns each parsed request into one finished response. Plain requests go through
 * AnswerLobbyRequest, upgrades through AdmitLobbyUpgrade, which gives either a token's holder or a
 * refusal. Both build their answers with MakeLobbyResponse, which takes version, keep-alive and
 * method from the request, and then add further fields to its result. No state is kept here: the
 * lobby and the time come with the call.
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
    // Repeats the client's wish about the connection. Beast writes it according to the version set
    // above: HTTP/1.1 stays open unless told to close, HTTP/1.0 the other way round.
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    // Sets Content-Length from the body, so it has to run before a HEAD's body is emptied: HEAD
    // /healthz announces the 3 bytes of "ok\n" and sends none.
    response.prepare_payload();
    // HEAD: the header of the answer a GET would have, with its length, and nothing after it.
    if (request.method() == http::verb::head) response.body().clear();
    return response;
}

namespace {

// The text in `allowed` serves both the body and the Allow field, which HTTP demands with a 405.
LobbyResponse MethodNotAllowed(const LobbyRequest& request, const char* allowed) {
    LobbyResponse response =
        MakeLobbyResponse(request, http::status::method_not_allowed, "text/plain", std::string(allowed) + " only\n");
    response.set(http::field::allow, allowed);
    return response;
}

bool IsRead(const LobbyRequest& request) {
    return request.method() == http::verb::get || request.method() == http::verb::head;
}

}  // namespace

LobbyResponse MakeMalformedRequestResponse() {
    // Nothing was parsed, so a minimal HTTP/1.1 GET supplies what MakeLobbyResponse reads; as a
    // GET it keeps the body, and keep_alive(false) makes the answer announce the close.
    LobbyRequest request(http::verb::get, "/", 11);
    request.keep_alive(false);
    return MakeLobbyResponse(request, http::status::bad_request, "text/plain", "bad request\n");
}

LobbyResponse AnswerLobbyRequest(const LobbyRequest& request, Lobby& lobby, const ServerMetrics& metrics,
                                 std::string_view source, Millis now) {
    // The target still holds a query string, if there is one, so "/healthz?x=1" matches no route
    // and gets the 404.
    const std::string_view target(request.target().data(), request.target().size());
    if (target == "/id/anonymous") {
        if (request.method() != http::verb::post) return MethodNotAllowed(request, "POST");
        const LoginReply reply = lobby.Login(request.body(), source, now);
        LobbyResponse response =
            MakeLobbyResponse(request, static_cast<http::status>(reply.status), "application/json", reply.body);
        if (reply.retryAfterS > 0) response.set(http::field::retry_after, std::to_string(reply.retryAfterS));
        return response;
    }
    if (target == "/healthz") {
        if (!IsRead(request)) return MethodNotAllowed(request, "GET, HEAD");
        // A lobby that cannot reach what it keeps its players in can log nobody in: a load
        // balancer should send them elsewhere.
        if (!lobby.Healthy()) {
            LobbyResponse response = MakeLobbyResponse(request, http::status::service_unavailable, "text/plain",
                                                       "unavailable: redis cannot be reached\n");
            response.set(http::field::retry_after, "1");
            return response;
        }
        return MakeLobbyResponse(request, http::status::ok, "text/plain", "ok\n");
    }
    if (target == "/metrics") {
        if (!IsRead(request)) return MethodNotAllowed(request, "GET, HEAD");
        return MakeLobbyResponse(request, http::status::ok, "text/plain; version=0.0.4; charset=utf-8",
                                 metrics.RenderPrometheus());
    }
    return MakeLobbyResponse(request, http::status::not_found, "text/plain", "not found\n");
}

std::variant<TokenHolder, LobbyResponse> AdmitLobbyUpgrade(const LobbyRequest& request, Lobby& lobby,
                                                           std::string_view source, Millis now) {
    const std::string_view target(request.target().data(), request.target().size());
    if (target != kRunnerPath) return MakeLobbyResponse(request, http::status::not_found, "text/plain", "not found\n");
    // A missing field reads as empty text, so judging the token is left entirely to Authorize.
    const auto header = request[http::field::authorization];
    AdmitRefusal refusal = AdmitRefusal::None;
    auto holder = lobby.Authorize(std::string_view(header.data(), header.size()), source, now, &refusal);
    if (!holder) {
        // A refusal other than the two named, None included, becomes a 401.
        LobbyResponse response =
            refusal == AdmitRefusal::Unavailable
                ? MakeLobbyResponse(request, http::status::service_unavailable, "text/plain", "unavailable\n")
            : refusal == AdmitRefusal::TooManySessions
                ? MakeLobbyResponse(request, http::status::too_many_requests, "text/plain", "too many sessions\n")
                : MakeLobbyResponse(request, http::status::unauthorized, "text/plain", "unauthorized\n");
        if (refusal == AdmitRefusal::Unavailable) response.set(http::field::retry_after, "1");
        // Overrides the keep-alive copied from the request, so it must follow MakeLobbyResponse.
        response.keep_alive(false);
        return response;
    }
    return std::move(*holder);
}

}  // namespace rampion::server
