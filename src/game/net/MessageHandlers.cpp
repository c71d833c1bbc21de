#include "game/net/MessageHandlers.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/Events.h"
#include "game/foundation/NotificationCenter.h"
#include "shared/net/LobbyMessages.h"

namespace rampion {

void JoinMatchMessageHandler::Handle(std::string_view message) {
    // The lobby connection closes after any assignment, and the 10 s fallback with it: one that
    // cannot be read or raced must still lead to a race, the offline one, at once. Loaded, it
    // would wait for ever for a runner or a link that never comes.
    std::shared_ptr<const JoinMatchMessage> assignment;
    try {
        assignment = std::make_shared<const JoinMatchMessage>(JoinMatchMessage::FromJson(message));
    } catch (const JsonFieldError& error) {
        engine::log::Error(std::string("JoinMatchMessage not read, taken as no match: ") + error.what());
        NotificationCenter::Publish(NoMatchFoundEvent());
        return;
    }
    if (const std::string problem = UnraceableAssignment(*assignment); !problem.empty()) {
        engine::log::Error("JoinMatchMessage cannot be raced, taken as no match: " + problem);
        NotificationCenter::Publish(NoMatchFoundEvent());
        return;
    }
    NotificationCenter::Publish(JoinMatchEvent(std::move(assignment)));
}

// The parameter stays unnamed because the message's arrival is the whole news; even a malformed
// payload publishes the event.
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
