#pragma once
// A small game server for the lobby client's tests, on Beast, on a thread of its own: the
// anonymous login and the lobby's WebSocket on one loopback port, as the real server has them.
// It records what the client sends and answers as the test sets it up; frames go out when the
// test says so.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace net_test {

class LobbyTestServer {
public:
    static constexpr const char* kToken = "tok-4711-do-not-log";

    struct Options {
        // The login: answered with this status and body, or (false) the connection is closed
        // without any answer.
        bool answerLogin = true;
        int loginStatus = 200;
        std::string loginBody = std::string(R"({"token":")") + kToken + R"("})";
        // The login's answer waits for ReleaseLogin().
        bool holdLogin = false;
        // The WebSocket's opening request is declined with this status; 0: accepted.
        int declineStatus = 0;
        // TLS with this certificate and key (PEM); empty: plain TCP.
        std::string certificatePem;
        std::string keyPem;
    };

    struct Request {
        std::string method;
        std::string target;
        // By lower-case name.
        std::map<std::string, std::string> headers;
        std::string body;
    };

    explicit LobbyTestServer(Options options);
    LobbyTestServer() : LobbyTestServer(Options{}) {}
    ~LobbyTestServer();
    LobbyTestServer(const LobbyTestServer&) = delete;
    LobbyTestServer& operator=(const LobbyTestServer&) = delete;

    uint16_t Port() const { return port_; }
    // "scheme://host:port".
    std::string Address(const std::string& scheme, const std::string& host = "127.0.0.1") const;

    std::vector<Request> Logins() const;
    // The WebSocket opening requests.
    std::vector<Request> Upgrades() const;
    // The text frames received, in order.
    std::vector<std::string> Frames() const;
    // The name the client asked for (SNI) in each TLS handshake that succeeded; "" for none.
    std::vector<std::string> TlsServerNames() const;
    // The client sent the closing handshake.
    bool ClientClosed() const;
    // WebSockets whose connection has ended, however it ended.
    int EndedSockets() const;

    // A text frame on the newest WebSocket.
    void Send(std::string text);
    // The newest WebSocket's connection ends without a closing handshake.
    void Drop();
    // Held logins are answered now.
    void ReleaseLogin();

    // Waits on the wall clock, generously, until `condition` holds; false when it never did.
    bool WaitFor(const std::function<bool()>& condition,
                 std::chrono::seconds timeout = std::chrono::seconds(20)) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    uint16_t port_ = 0;
};

// A loopback port on which nobody listens, held for as long as the object lives: bound but not
// listening, so that a connection to it is refused and no other test can take it meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    uint16_t Port() const { return port_; }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

}  // namespace net_test
