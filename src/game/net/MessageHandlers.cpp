#include "game/net/MessageHandlers.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/Events.h"
#include "game/foundation/NotificationCenter.h"
#include "shared/net/LobbyMessages.h"

namespace rampion {

void JoinMatchMessageHandler::Handle(std::string_view message) {
    std::shared_ptr<const JoinMatchMessage> assignment;
    try {
        assignment = std::make_shared<const JoinMatchMessage>(JoinMatchMessage::FromJson(message));
    } catch (const JsonFieldError& error) {
        // The lobby closes after any assignment, and its fallback with it: an unreadable one
        // must still lead to a race, the offline one.
        engine::log::Error(std::string("JoinMatchMessage not read, taken as no match: ") + error.what());
        NotificationCenter::Publish(NoMatchFoundEvent());
        return;
    }
    NotificationCenter::Publish(JoinMatchEvent(std::move(assignment)));
}

void NoMatchFoundMessageHandler::Handle(std::string_view) { NotificationCenter::Publish(NoMatchFoundEvent()); }

void ServerErrorMessageHandler::Handle(std::string_view message) {
    const ServerErrorMessage error = ServerErrorMessage::FromJson(message);
    NotificationCenter::Publish(ServerErrorEvent(error.message, error.code, error.timestamp, error.id));
}

void ServerInfoMessageHandler::Handle(std::string_view message) {
    const ServerInfoMessage info = ServerInfoMessage::FromJson(message);
    NotificationCenter::Publish(ServerInfoEvent(info.message, info.sequence, info.timestamp));
}

void ServerLockDownMessageHandler::Handle(std::string_view message) {
    const ServerLockDownMessage lockDown = ServerLockDownMessage::FromJson(message);
    NotificationCenter::Publish(ServerLockDownEvent(lockDown.message, lockDown.level, lockDown.timestamp));
}

}  // namespace rampion
