#pragma once
// What the lobby's port answers, apart from the sockets: the routes of a plain HTTP request
// (login, /healthz, /metrics) and the admission of a WebSocket upgrade by its bearer token. Kept
// free of I/O so that every request the parser lets through can be answered in a test.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "Lobby.h"
#include "LobbyRequestParser.h"
#include "ServerMetrics.h"

namespace rampion::server {

using LobbyRequest = boost::beast::http::request<boost::beast::http::string_body>;
using LobbyResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The WebSocket's path.
constexpr std::string_view kRunnerPath = "/runner";

LobbyResponse MakeLobbyResponse(const LobbyRequest& request, boost::beast::http::status status,
                                std::string contentType, std::string body);

// The answer to bytes the reader could not take for a request; the connection then closes.
LobbyResponse MakeMalformedRequestResponse();

// The answer to a request that is not a WebSocket upgrade.
LobbyResponse AnswerLobbyRequest(const LobbyRequest& request, Lobby& lobby, const ServerMetrics& metrics,
                                 std::string_view source, Millis now);

// A WebSocket upgrade: the holder of its token, who may open a session, or the refusal to send
// (404 for another path, 401 without a valid token, 429 for a token whose sessions are all open,
// 503 while the tokens cannot be looked up; the connection then closes).
std::variant<TokenHolder, LobbyResponse> AdmitLobbyUpgrade(const LobbyRequest& request, Lobby& lobby,
                                                           std::string_view source, Millis now);

}  // namespace rampion::server
