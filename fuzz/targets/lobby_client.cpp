// The lobby's frames as the client reads them: the envelope and every reply it carries. The input
// is read both as a whole frame and, directly, as each reply's payload, so that the payload
// readers are reached without the fuzzer having to escape JSON inside a JSON string.
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "LobbyRoundTrip.h"

namespace {

using namespace rampion;

void ReadReply(std::string_view type, std::string_view payload) {
    if (type == JoinMatchMessage::kTypeName) rr_fuzz::FuzzLobbyMessage<JoinMatchMessage>(payload);
    if (type == NoMatchFoundMessage::kTypeName) rr_fuzz::FuzzLobbyMessage<NoMatchFoundMessage>(payload);
    if (type == ServerErrorMessage::kTypeName) rr_fuzz::FuzzLobbyMessage<ServerErrorMessage>(payload);
    if (type == ServerInfoMessage::kTypeName) rr_fuzz::FuzzLobbyMessage<ServerInfoMessage>(payload);
    if (type == ServerLockDownMessage::kTypeName) rr_fuzz::FuzzLobbyMessage<ServerLockDownMessage>(payload);
}

}  // namespace

RR_FUZZ_TARGET(lobby_client) {
    const std::string text = rr_fuzz::AsText({data, size});
    rr_fuzz::FuzzLobbyFrame(text, ReadReply);
    rr_fuzz::FuzzLobbyMessage<JoinMatchMessage>(text);
    rr_fuzz::FuzzLobbyMessage<NoMatchFoundMessage>(text);
    rr_fuzz::FuzzLobbyMessage<ServerErrorMessage>(text);
    rr_fuzz::FuzzLobbyMessage<ServerInfoMessage>(text);
    rr_fuzz::FuzzLobbyMessage<ServerLockDownMessage>(text);
    return 0;
}
