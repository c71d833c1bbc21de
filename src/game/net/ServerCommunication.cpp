#include "game/net/ServerCommunication.h"

#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/match/GameController.h"
#include "game/net/LobbyClient.h"
#include "game/net/LobbyUri.h"
#include "shared/net/LoginMessages.h"
#include "shared/persistence/GameData.h"

namespace rampion {
namespace {

constexpr const char* kJsonContentType = "application/json";
constexpr const char* kWebSocketContentType = "application/json; charset=UTF-8";

// The login endpoint below the base address (which should have no path, but may end in '/').
std::string LoginTarget(const LobbyUri& auth) {
    std::string base = auth.target;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + ServerCommunication::kLoginPath;
}

}  // namespace

ServerCommunication::ServerCommunication() : gameDataSource_(GameController::DefaultGameDataSource()) {}

ServerCommunication::ServerCommunication(const ServerCommunication& other)
    : Singleton<ServerCommunication>(other),
      hostUri(other.hostUri),
      authUri(other.authUri),
      timeoutForSwitchingToSinglePlayer(other.timeoutForSwitchingToSinglePlayer),
      gameDataSource_(other.gameDataSource_) {}

ServerCommunication& ServerCommunication::operator=(const ServerCommunication& other) {
    if (this == &other) return *this;
    Singleton<ServerCommunication>::operator=(other);
    hostUri = other.hostUri;
    authUri = other.authUri;
    timeoutForSwitchingToSinglePlayer = other.timeoutForSwitchingToSinglePlayer;
    gameDataSource_ = other.gameDataSource_;
    return *this;
}

ServerCommunication::~ServerCommunication() {
    // Gone without its destruction step (the engine ended first): still no callback afterwards.
    Shutdown();
}

// --- life cycle ---

void ServerCommunication::OnSingletonAwake() {
    RegisterHandlers();
    // Subscribed as soon as it exists: the match controller switches the object on and sends
    // the request within one and the same call.
    Wire(true);
}

void ServerCommunication::OnSingletonDestroy() { Shutdown(); }

void ServerCommunication::Shutdown() {
    alive_.reset();
    if (webSocket) {
        isClosing = true;
        webSocket->Close();
    }
    // Joins the client's thread; nothing it reported is delivered after this.
    client_.reset();
    webSocket.reset();
    Wire(false);
}

void ServerCommunication::Wire(bool subscribe) {
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
    if (subscribe) {
        NotificationCenter::Subscribe<&ServerCommunication::OnSendMessage>(this);
        NotificationCenter::Subscribe<&ServerCommunication::OnFindMatchCancel>(this);
        NotificationCenter::Subscribe<&ServerCommunication::OnGameFinished>(this);
    } else {
        NotificationCenter::Unsubscribe<&ServerCommunication::OnSendMessage>(this);
        NotificationCenter::Unsubscribe<&ServerCommunication::OnFindMatchCancel>(this);
        NotificationCenter::Unsubscribe<&ServerCommunication::OnGameFinished>(this);
    }
}

void ServerCommunication::RegisterHandlers() {
    Messages.clear();
    Messages.emplace(JoinMatchMessage::kTypeName, std::make_unique<JoinMatchMessageHandler>());
    Messages.emplace(NoMatchFoundMessage::kTypeName, std::make_unique<NoMatchFoundMessageHandler>());
    Messages.emplace(ServerErrorMessage::kTypeName, std::make_unique<ServerErrorMessageHandler>());
    Messages.emplace(ServerInfoMessage::kTypeName, std::make_unique<ServerInfoMessageHandler>());
    Messages.emplace(ServerLockDownMessage::kTypeName, std::make_unique<ServerLockDownMessageHandler>());
}

LobbyClient& ServerCommunication::Client() {
    if (!client_) {
        // The client's log lines come to the main thread before they are reported.
        client_ = std::make_unique<LobbyClient>([this](const std::string& line) { ReportClientError(line); });
    }
    return *client_;
}

bool ServerCommunication::InMultiPlayer() const {
    const GameController* controller = GameController::Instance();
    return controller != nullptr && controller->MultiPlayer();
}

// --- the request ---

void ServerCommunication::OnSendMessage(const SendMessageEvent& message) {
    if (!InMultiPlayer() || findMatchInProgress) return;
    if (message.Message == nullptr) {
        engine::log::Error("ServerCommunication: a request without a message is not sent");
        return;
    }
    findMatchInProgress = true;
    StopFallbackTimer();
    sendMessage = message;
    if (std::strcmp(message.Message->TypeName(), FindMatchMessage::kTypeName) == 0)
        fallbackTimer_ = StartRoutine(SwitchToSinglePlayer());
    servermessage = ServerMessage(*message.Message);
    if (!webSocket || !webSocket->IsOpen())
        OpenWebSocket();
    else
        webSocket->Send(servermessage.ToJson());
}

engine::Routine ServerCommunication::SwitchToSinglePlayer() {
    co_await engine::Wait(timeoutForSwitchingToSinglePlayer);
    fallbackTimer_ = {};
    // The request is the simulator's now. Left outstanding here, it would make the lobby ignore
    // every later request of the run, should the offline race end without reaching the finish.
    findMatchInProgress = false;
    engine::log::Info("ServerCommunication: no match from the lobby in time, playing offline");
    // Held here as well: a listener may send a new request while this one is delivered.
    const std::optional<SendMessageEvent> request = sendMessage;
    NotificationCenter::Publish(SwitchToSinglePlayerEvent());
    if (request) NotificationCenter::Publish(*request);
}

void ServerCommunication::StopFallbackTimer() {
    if (fallbackTimer_) StopRoutine(fallbackTimer_);
    fallbackTimer_ = {};
}

// --- login and connection ---

void ServerCommunication::OpenWebSocket() {
    const uint64_t login = ++loginSerial_;
    if (hostUri.empty() || authUri.empty()) {
        // Not an error but the run's choice: the lobby that is not there finds no match, as
        // far as the match controller can tell, and the request is played offline.
        engine::Engine::Get().Post([alive = std::weak_ptr<char>(alive_), this, login] {
            // Not after a cancel, nor once the game has gone offline otherwise.
            if (alive.expired() || login != loginSerial_ || !InMultiPlayer()) return;
            findMatchInProgress = false;
            StopFallbackTimer();
            engine::log::Info("ServerCommunication: no game server is set, the request is played offline");
            NotificationCenter::Publish(NoMatchFoundEvent());
        });
        return;
    }
    std::string error;
    const std::optional<LobbyUri> auth = LobbyUri::Parse(authUri, &error);
    if (!auth || auth->IsWebSocket()) {
        FailLoginLater(login, "ServerCommunication: authUri " + (auth ? "'" + authUri + "' is no HTTP address" : error));
        return;
    }
    const std::optional<LobbyUri> host = LobbyUri::Parse(hostUri, &error);
    if (!host || !host->IsWebSocket()) {
        FailLoginLater(login,
                       "ServerCommunication: hostUri " + (host ? "'" + hostUri + "' is no WebSocket address" : error));
        return;
    }
    const AnonymousRequest request(AnonymousRequest::kClientIdentifier, gameDataSource_().NickName);
    engine::log::Info("ServerCommunication: logging in at " + authUri);
    Client().Post(*auth, LoginTarget(*auth), {{"Content-Type", kJsonContentType}}, request.ToJson(),
                  [this, login](const HttpReply& reply) {
                      if (login == loginSerial_) OnLoginReply(reply);
                  });
}

void ServerCommunication::OnLoginReply(const HttpReply& reply) {
    // A failed login is a lobby error: the request is answered offline at once, instead of
    // waiting for a WebSocket that cannot be opened without a token.
    std::string failure;
    AuthToken token;
    if (!reply.responded) {
        failure = "no reply (" + reply.error + ")";
    } else if (reply.status < 200 || reply.status > 299) {
        failure = "status " + std::to_string(reply.status) + " " + reply.reason;
    } else {
        try {
            token = AuthToken::FromJson(reply.body);
            if (token.token.empty()) failure = "the reply carries no token";
        } catch (const JsonFieldError& error) {
            failure = std::string("the reply is no token (") + error.what() + ")";
        }
    }
    if (!failure.empty()) {
        FailLogin("Login at " + authUri + kLoginPath + " failed: " + failure);
        return;
    }
    // Given up meanwhile (offline after the timeout, or the race is over): the lobby must not
    // find a match for a player who is no longer waiting for one.
    if (!InMultiPlayer() || !findMatchInProgress) {
        engine::log::Info("ServerCommunication: logged in after the request was given up; not connecting");
        return;
    }
    isClosing = false;
    const uint64_t socket = ++socketSerial_;
    LobbyWebSocket::Callbacks callbacks;
    callbacks.onOpen = [this, socket] {
        if (socket == socketSerial_) OnWebSocketOpen();
    };
    callbacks.onMessage = [this, socket](const std::string& text) {
        if (socket == socketSerial_) OnMessageReceived(text);
    };
    callbacks.onClosed = [this, socket] {
        if (socket == socketSerial_) OnWebSocketClosed();
    };
    callbacks.onError = [this, socket](const std::optional<std::string>& error) {
        if (socket == socketSerial_) OnError(error);
    };
    std::optional<LobbyUri> host = LobbyUri::Parse(hostUri);
    if (!host) return;  // checked before the login; the settings do not change in between
    webSocket = Client().CreateWebSocket(
        *host, {{"Authorization", "Bearer " + token.token}, {"Content-Type", kWebSocketContentType}},
        std::move(callbacks));
    engine::log::Info("ServerCommunication: opening " + hostUri);
    webSocket->Open();
}

void ServerCommunication::OnWebSocketOpen() {
    if (webSocket) webSocket->Send(servermessage.ToJson());
}

void ServerCommunication::OnMessageReceived(const std::string& text) {
    findMatchInProgress = false;
    if (!InMultiPlayer()) return;
    ServerMessage message;
    try {
        message = ServerMessage::FromJson(text);
    } catch (const JsonFieldError& error) {
        engine::log::Error(std::string("ServerCommunication: a lobby message was not read: ") + error.what());
        return;
    }
    const auto handler = Messages.find(message.type);
    if (handler == Messages.end()) {
        engine::log::Warning("ServerCommunication: no handler for lobby messages of type '" + message.type + "'");
        return;
    }
    try {
        handler->second->Handle(message.payload);
    } catch (const JsonFieldError& error) {
        engine::log::Error(std::string("ServerCommunication: ") + error.what());
    }
    if (message.type == JoinMatchMessage::kTypeName) CloseWebSocket();
}

void ServerCommunication::CloseWebSocket() {
    findMatchInProgress = false;
    StopFallbackTimer();
    isClosing = true;
    // A login still under way opens nothing any more.
    ++loginSerial_;
    if (webSocket) webSocket->Close();
}

void ServerCommunication::OnWebSocketClosed() {
    isClosing = false;
    findMatchInProgress = false;
}

void ServerCommunication::OnError(const std::optional<std::string>& error) {
    std::string status;
    if (webSocket) {
        if (const std::optional<HttpStatus> response = webSocket->OpeningResponse())
            status = fmt::format("Status Code from Server: {0} and Message: {1}", response->code, response->reason);
    }
    if (!isClosing && InMultiPlayer()) NotificationCenter::Publish(NetworkErrorEvent(error ? *error : "Unknown: " + status));
    findMatchInProgress = false;
}

// --- other messages ---

void ServerCommunication::OnFindMatchCancel(const FindMatchCancelEvent&) { CloseWebSocket(); }

void ServerCommunication::OnGameFinished(const GameFinishedEvent&) { findMatchInProgress = false; }

// --- the client's reports ---

void ServerCommunication::ReportClientError(const std::string& line) {
    engine::log::Error(line);
    // Offline the lobby serves nothing, and the match controller would take the report for a
    // failure of the request it still keeps, handing the simulator that request a second time
    // in the middle of the offline race.
    if (InMultiPlayer()) NotificationCenter::Publish(WebSocketErrorEvent(line));
}

void ServerCommunication::FailLogin(const std::string& line) {
    // The lobby will not answer: nothing is outstanding there, and the request goes offline now.
    findMatchInProgress = false;
    StopFallbackTimer();
    ReportClientError(line);
}

void ServerCommunication::FailLoginLater(uint64_t login, std::string line) {
    engine::Engine::Get().Post([alive = std::weak_ptr<char>(alive_), this, login, line = std::move(line)] {
        if (!alive.expired() && login == loginSerial_) FailLogin(line);
    });
}

}  // namespace rampion
