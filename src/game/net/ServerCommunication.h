#pragma once
// The client of the game server's lobby, on the "Server Communication" object, which the match
// controller switches on for online play.
//
// A match request (SendMessageEvent) logs in anonymously over HTTP, opens the lobby's WebSocket
// with the token and sends the request as one ServerMessage; the lobby's replies go, by their
// type, to the handlers, which publish what they say. Without a match assignment within
// `timeoutForSwitchingToSinglePlayer` seconds of engine time the request is handed to the
// offline simulator. After an assignment the WebSocket is closed: the race runs over UDP.
//
// The network runs on the client's own thread; everything it reports is delivered here on the
// main thread. Whatever the client logs is an error in the log and, while the game is online, a
// WebSocketErrorEvent, on which the match controller plays the outstanding request offline. A login that fails (no
// reply, an error status, no token in the reply) is reported the same way, so that the request
// is answered offline at once. Empty addresses mean "no game server": every request is answered
// in the next frame with NoMatchFoundEvent, without touching the network.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Routine.h"
#include "game/foundation/Events.h"
#include "game/foundation/Singleton.h"
#include "game/net/MessageHandlers.h"
#include "shared/net/LobbyMessages.h"

namespace rampion {

struct GameData;
struct HttpReply;
class LobbyClient;
class LobbyWebSocket;

class ServerCommunication : public Singleton<ServerCommunication> {
public:
    using GameDataSource = std::function<rampion::GameData&()>;

    static constexpr const char* kDefaultHostUri = "ws://localhost:8970/runner";
    static constexpr const char* kDefaultAuthUri = "http://localhost:8970";
    static constexpr const char* kLoginPath = "/id/anonymous";

    ServerCommunication();
    // A copy carries the settings only: no connection, no client, no request.
    ServerCommunication(const ServerCommunication& other);
    ServerCommunication& operator=(const ServerCommunication& other);
    ~ServerCommunication() override;

    // --- settings ---

    // The lobby's WebSocket endpoint; empty: no game server.
    std::string hostUri = kDefaultHostUri;
    // The base of the login endpoint; empty: no game server.
    std::string authUri = kDefaultAuthUri;
    // Seconds to wait for the lobby before playing offline.
    float timeoutForSwitchingToSinglePlayer = 10.0f;

    // --- state ---

    // The current connection, or none.
    std::shared_ptr<LobbyWebSocket> webSocket;
    // The reply handlers by message type name.
    std::map<std::string, std::unique_ptr<IMessageHandler>, std::less<>> Messages;
    // The last message prepared for sending.
    ServerMessage servermessage;
    // The client is closing the connection itself; its errors are then not reported.
    bool isClosing = false;
    // A request was sent and no reply has come yet.
    bool findMatchInProgress = false;
    // The last request, published again on the fallback.
    std::optional<SendMessageEvent> sendMessage;

    // --- operations ---

    // Logs in, then opens the WebSocket; the prepared message goes out once it is open.
    void OpenWebSocket();
    void CloseWebSocket();
    // The fallback timer: after the timeout, offline play and the request again.
    engine::Routine SwitchToSinglePlayer();

    // The connection's callbacks.
    void OnWebSocketOpen();
    void OnMessageReceived(const std::string& text);
    void OnWebSocketClosed();
    // `error`: none when the connection failed without an error of its own.
    void OnError(const std::optional<std::string>& error);

    void OnSendMessage(const SendMessageEvent& message);
    void OnFindMatchCancel(const FindMatchCancelEvent& message);
    void OnGameFinished(const GameFinishedEvent& message);

    // --- seams ---

    void SetGameDataSource(GameDataSource source) { gameDataSource_ = std::move(source); }
    // The HTTP and WebSocket client, made on first use.
    LobbyClient& Client();

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    void Wire(bool subscribe);
    void RegisterHandlers();
    bool InMultiPlayer() const;
    void StopFallbackTimer();
    void OnLoginReply(const HttpReply& reply);
    // A failure of the lobby's client: an error in the log and, while online, a
    // WebSocketErrorEvent.
    void ReportClientError(const std::string& line);
    // The login cannot succeed: the request is no longer outstanding, and the failure is reported.
    void FailLogin(const std::string& line);
    // The same in the next frame, unless that login has been given up by then: never inside the
    // publish that sent the request, whose other listeners (the simulator among them) would
    // otherwise hear it after the switch.
    void FailLoginLater(uint64_t login, std::string line);
    void Shutdown();

    GameDataSource gameDataSource_;
    std::unique_ptr<LobbyClient> client_;
    engine::RoutineHandle fallbackTimer_;
    // Replies of an earlier login, and callbacks of an earlier connection, are not acted on.
    uint64_t loginSerial_ = 0;
    uint64_t socketSerial_ = 0;
    bool subscribed_ = false;
    // Dropped when the component goes: work it posted for a later frame is then not run.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace rampion
