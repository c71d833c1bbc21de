#pragma once
// Messages of the connections to the game server and of the server's notices.
#include <cstdint>
#include <string>
#include <utility>

#include "game/foundation/Notification.h"

namespace rampion {

// The lobby connection failed or the race link was lost.
class NetworkErrorEvent final : public Notification {
public:
    explicit NetworkErrorEvent(std::string errorMessage) : ErrorMessage(std::move(errorMessage)) {}
    std::string ErrorMessage;
};

// The HTTP and WebSocket client logged an exception.
class WebSocketErrorEvent final : public Notification {
public:
    explicit WebSocketErrorEvent(std::string errorMessage)
        : ErrorMessage(std::move(errorMessage)) {}
    std::string ErrorMessage;  // the client's log line, inner exceptions included
};

// The app was paused during a race's real-time sync.
class PlayerDisconnectEvent final : public Notification {};

class ServerInfoEvent final : public Notification {
public:
    ServerInfoEvent(std::string message, int32_t sequence, std::string timestamp)
        : Message(std::move(message)), Sequence(sequence), Timestamp(std::move(timestamp)) {}
    std::string Message;
    int32_t Sequence;
    std::string Timestamp;
};

class ServerErrorEvent final : public Notification {
public:
    ServerErrorEvent(std::string message, int32_t code, std::string timestamp, std::string id)
        : Message(std::move(message)),
          Code(code),
          Timestamp(std::move(timestamp)),
          Id(std::move(id)) {}
    std::string Message;
    int32_t Code;
    std::string Timestamp;
    std::string Id;
};

class ServerLockDownEvent final : public Notification {
public:
    ServerLockDownEvent(std::string message, int32_t level, std::string timestamp)
        : Message(std::move(message)), Level(level), Timestamp(std::move(timestamp)) {}
    std::string Message;
    int32_t Level;
    std::string Timestamp;
};

}  // namespace rampion
