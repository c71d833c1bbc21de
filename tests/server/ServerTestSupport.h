#pragma once
// Small pieces the server's tests share: a match host that keeps what it is given, a lobby
// connection that keeps what it is sent, and readers for the lobby's frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Lobby.h"
#include "MatchSetup.h"
#include "shared/net/LobbyMessages.h"

namespace server_test {

using namespace rampion;
using namespace rampion::server;

class RecordingMatchHost final : public MatchHost {
public:
    void CreateMatch(MatchSetup setup, Millis now) override {
        setups.push_back(std::move(setup));
        times.push_back(now);
    }
    std::vector<MatchSetup> setups;
    std::vector<Millis> times;
};

// The frames one lobby connection was sent, as envelopes.
struct Inbox {
    std::vector<ServerMessage> frames;

    std::vector<std::string> Types() const {
        std::vector<std::string> types;
        for (const auto& frame : frames) types.push_back(frame.type);
        return types;
    }
    template <class M>
    std::vector<M> All() const {
        std::vector<M> found;
        for (const auto& frame : frames)
            if (frame.type == M::kTypeName) found.push_back(M::FromJson(frame.payload));
        return found;
    }
};

inline std::string FindMatchFrame(std::string version = RR_VERSION, int32_t infoSequence = 0,
                                  std::string playerType = "PINN", std::string outfit = "Outfit 2") {
    return ServerMessage(FindMatchMessage(std::move(version), "English", "WILD_WEST", std::move(playerType),
                                          std::move(outfit), infoSequence))
        .ToJson();
}

}  // namespace server_test
