// The lobby's frames as the server reads them: the envelope and the client's request, read both
// inside a frame and directly as the request's payload.
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "LobbyRoundTrip.h"

namespace {

using namespace rampion;

void ReadRequest(std::string_view type, std::string_view payload) {
    if (type == FindMatchMessage::kTypeName) rr_fuzz::FuzzLobbyMessage<FindMatchMessage>(payload);
}

}  // namespace

RR_FUZZ_TARGET(lobby_server) {
    const std::string text = rr_fuzz::AsText({data, size});
    rr_fuzz::FuzzLobbyFrame(text, ReadRequest);
    rr_fuzz::FuzzLobbyMessage<FindMatchMessage>(text);
    return 0;
}
