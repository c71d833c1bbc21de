#pragma once
// The HTTP and WebSocket client of the lobby, on Boost.Beast: its network work runs on an I/O
// thread of its own, and everything it reports (replies, frames, errors, its log lines) reaches
// the main thread through the engine's main-thread queue, where it is delivered. "ws"/"http"
// addresses are plain TCP; "wss"/"https" run TLS through OpenSSL with the system's trusted
// certificates, the server's name checked against its certificate and sent for SNI.
//
// Destroying the client stops and joins its thread at once and closes its connections; nothing
// it posted is delivered after that.
//
// Headers are never logged: the lobby's Authorization header carries the bearer token.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/net/LobbyUri.h"

namespace rampion {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What became of one HTTP request.
struct HttpReply {
    // A whole response arrived.
    bool responded = false;
    int status = 0;
    std::string reason;
    std::string body;
    // Why no response arrived (resolve, connect, TLS, timeout, ...); empty when one did.
    std::string error;
};

// The status line of the response to a WebSocket's opening request.
struct HttpStatus {
    int code = 0;
    std::string reason;
};

namespace lobby_detail {
struct ClientCore;
struct SocketState;
struct SocketSession;
struct SessionSlot;
}  // namespace lobby_detail

// One WebSocket connection, used from the main thread; its callbacks run there too.
class LobbyWebSocket {
public:
    struct Callbacks {
        std::function<void()> onOpen;
        // One text frame.
        std::function<void(const std::string& text)> onMessage;
        std::function<void()> onClosed;
        // The connection failed. `error` is none when it failed without an error of its own: the
        // server answered the opening request with a status other than 101 (OpeningResponse()).
        // onClosed follows.
        std::function<void(const std::optional<std::string>& error)> onError;
    };

    ~LobbyWebSocket();
    LobbyWebSocket(const LobbyWebSocket&) = delete;
    LobbyWebSocket& operator=(const LobbyWebSocket&) = delete;

    // Connects, once; the callbacks report how it goes.
    void Open();
    // A text frame; sent once the connection is open, in the order given.
    void Send(std::string text);
    // The closing handshake; onClosed follows, and no error is reported for a connection being
    // closed. Also before the connection is open.
    void Close();
    // Open: the opening handshake has been reported and neither Close() nor the end followed.
    bool IsOpen() const;
    // The response to the opening request, once one has arrived.
    std::optional<HttpStatus> OpeningResponse() const;

private:
    friend class LobbyClient;
    LobbyWebSocket(std::weak_ptr<lobby_detail::ClientCore> core, std::shared_ptr<lobby_detail::SocketState> state,
                   LobbyUri uri, HttpHeaders headers);

    std::weak_ptr<lobby_detail::ClientCore> core_;
    std::shared_ptr<lobby_detail::SocketState> state_;
    std::shared_ptr<lobby_detail::SessionSlot> slot_;
    LobbyUri uri_;
    HttpHeaders headers_;
    bool opened_ = false;
};

class LobbyClient {
public:
    // Hands a function from any thread to the main thread.
    using Poster = std::function<void(std::function<void()>)>;
    // Main thread: a failure the client logs (one formatted line, without secrets).
    using Logger = std::function<void(const std::string& line)>;

    // `poster` defaults to the running engine's main-thread queue.
    explicit LobbyClient(Logger logger, Poster poster = {});
    ~LobbyClient();
    LobbyClient(const LobbyClient&) = delete;
    LobbyClient& operator=(const LobbyClient&) = delete;

    // Also trusts this certificate (PEM) for TLS, besides the system's, from the next connection
    // on. False, with the reason logged, when it is no certificate.
    bool TrustCertificate(const std::string& pem);

    // POSTs `body` to `target` on the server of `uri`; `done` learns the outcome on the main
    // thread (unless the client is destroyed first).
    void Post(const LobbyUri& uri, std::string target, HttpHeaders headers, std::string body,
              std::function<void(const HttpReply&)> done);

    // A WebSocket to `uri` whose opening request carries `headers`; it connects on Open().
    std::shared_ptr<LobbyWebSocket> CreateWebSocket(const LobbyUri& uri, HttpHeaders headers,
                                                    LobbyWebSocket::Callbacks callbacks);

private:
    std::shared_ptr<lobby_detail::ClientCore> core_;
};

}  // namespace rampion
