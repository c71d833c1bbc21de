#pragma once
// What every lobby message must satisfy once read: written out again and read back, it is the
// same message, and the frame that carries it reads back to the same frame.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "shared/foundation/JsonFieldError.h"
#include "shared/net/LobbyMessages.h"

namespace rr_fuzz {

template <typename Message>
void CheckLobbyRoundTrip(const Message& read) {
    const std::string text = read.ToJson();
    Message again;
    try {
        again = Message::FromJson(text);
    } catch (const rampion::JsonFieldError& error) {
        Fail(__FILE__, __LINE__, "written text does not read: " + std::string(error.what()) + " (" + text + ")");
    }
    FUZZ_CHECK(again == read, "written and read back, the message differs: " + text);
}

// The input read as one message of this kind; false when the reader refused it.
template <typename Message>
bool FuzzLobbyMessage(std::string_view text) {
    Message read;
    try {
        read = Message::FromJson(text);
    } catch (const rampion::JsonFieldError&) {
        return false;
    }
    CheckLobbyRoundTrip(read);
    return true;
}

// A whole frame: the envelope, then its payload as the message its type names, each checked.
// `ReadPayload(type, payload)` reads the payload of the types this side accepts.
template <typename ReadPayload>
void FuzzLobbyFrame(std::string_view text, ReadPayload readPayload) {
    rampion::ServerMessage frame;
    try {
        frame = rampion::ServerMessage::FromJson(text);
    } catch (const rampion::JsonFieldError&) {
        return;
    }
    CheckLobbyRoundTrip(frame);
    readPayload(frame.type, frame.payload);
}

}  // namespace rr_fuzz
