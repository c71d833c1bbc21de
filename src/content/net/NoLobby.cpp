/*
 * A match request only raises a flag here, and the next Update publishes the answer, so the reply
 * never starts inside the sender's own call. Several requests before that Update share one answer.
 */
#include "content/net/NoLobby.h"

#include <cstring>

#include "engine/core/Log.h"
#include "game/foundation/NotificationCenter.h"
#include "game/net/LobbyMessages.h"

namespace content {

void NoLobby::OnEnable() {
    if (subscribed_) return;
    rampion::NotificationCenter::Subscribe<&NoLobby::OnSendMessage>(this);
    subscribed_ = true;
}

void NoLobby::OnDisable() {
    if (!subscribed_) return;
    rampion::NotificationCenter::Unsubscribe<&NoLobby::OnSendMessage>(this);
    subscribed_ = false;
    // A request still waiting is dropped, so switching on again does not answer it late.
    answerPending_ = false;
}

void NoLobby::OnSendMessage(const rampion::SendMessageEvent& message) {
    if (message.Message == nullptr ||
        std::strcmp(message.Message->TypeName(), rampion::FindMatchMessage::kTypeName) != 0)
        return;
    answerPending_ = true;
}

void NoLobby::Update() {
    if (!answerPending_) return;
    // Cleared before publishing, so a request made by a listener is not wiped afterwards.
    answerPending_ = false;
    engine::log::Info("No lobby in this build: the match request goes to the offline simulator");
    // Switches this object off on the way; nothing of it is used afterwards.
    rampion::NotificationCenter::Publish(rampion::NoMatchFoundEvent());
}

}  // namespace content
