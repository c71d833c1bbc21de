#pragma once
// The lobby's replies, one small handler per message type: each decodes the payload text of one
// ServerMessage and publishes what it says on the bus. They keep no state. The join handler also
// serves the offline simulator, which hands it an assignment it has written as JSON itself, so
// that both paths end in the very same JoinMatchEvent.
//
// A payload that does not decode throws JsonFieldError (naming the record and the field); the
// caller logs it and carries on. An assignment is the exception: one that does not decode, or
// cannot be raced (UnraceableAssignment), the join handler logs and reports as no match found,
// so that the race is played offline.
#include <string_view>

namespace rampion {

class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    // `message`: the JSON payload text of one lobby message.
    virtual void Handle(std::string_view message) = 0;
};

// Publishes JoinMatchEvent with the decoded assignment.
class JoinMatchMessageHandler final : public IMessageHandler {
public:
    void Handle(std::string_view message) override;
};

// Publishes NoMatchFoundEvent; the payload is not read.
class NoMatchFoundMessageHandler final : public IMessageHandler {
public:
    void Handle(std::string_view message) override;
};

// Publishes ServerErrorEvent.
class ServerErrorMessageHandler final : public IMessageHandler {
public:
    void Handle(std::string_view message) override;
};

// Publishes ServerInfoEvent (a notice for the player).
class ServerInfoMessageHandler final : public IMessageHandler {
public:
    void Handle(std::string_view message) override;
};

// Publishes ServerLockDownEvent.
class ServerLockDownMessageHandler final : public IMessageHandler {
public:
    void Handle(std::string_view message) override;
};

}  // namespace rampion
