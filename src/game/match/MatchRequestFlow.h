#pragma once
// The way from the player's start request to an accepted match assignment: online lobby or
// offline simulator, the request that is kept to be handed to the simulator when the lobby
// fails, the assignment turned into the client's names, and the per-match scrambling key.
//
// A plain object on the bus: it publishes the requests itself, and switches the two servers
// through the callback its owner hands it, so that it can be driven without a scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/foundation/Events.h"
#include "game/foundation/NotificationCenter.h"

namespace rampion {

class JoinMatchMessage;

// The key the race link scrambles its datagrams with, from the assignment's secret: nine bytes
// (two little-endian seeds and the key length) seed the generator every client of the match
// draws from. Any other secret is logged and answered with a random key of 128 bytes drawn on
// `fallbackSeed`: the race still runs, it only cannot talk to a server that expects the proper
// key.
std::vector<uint8_t> DeriveMatchKey(const std::string& secret, const std::function<int32_t()>& fallbackSeed);

class MatchRequestFlow {
public:
    // Switches the lobby client on exactly when online, and the simulator exactly when not.
    using ServerSwitch = std::function<void(bool multiPlayer)>;
    // An assignment ready for the race: names in the client's form; `key` is none when the
    // assignment names no level, which is then kept but not raced.
    struct Accepted {
        std::shared_ptr<JoinMatchMessage> assignment;
        std::optional<std::vector<uint8_t>> key;
    };

    bool MultiPlayer() const { return multiPlayer_; }
    // A match request is outstanding; joins and web-socket errors count only while it is.
    bool RequestOutstanding() const { return requestOutstanding_; }

    // Until the first request the two servers keep the activation the scene gave them.
    void Restart() { multiPlayer_ = true; }
    void SetMultiPlayer(bool multiPlayer, const ServerSwitch& serverSwitch);
    // Goes offline and hands the outstanding request, the very same object, to the simulator.
    void SwitchToSinglePlayer();

    // Publishes the request for a match of this character and outfit.
    void RequestMatch(const std::string& playerName, const std::string& outfitName) const;
    // Sends the lobby's find-match message; the tutorial races are always offline.
    void OnFindMatch(const FindMatchEvent& message, bool tutorial, int32_t infoSequence,
                     const ServerSwitch& serverSwitch);
    void Cancel() { requestOutstanding_ = false; }
    void OnWebSocketError();
    // The controller's own copy of the assignment, or none when no request is outstanding.
    std::optional<Accepted> Accept(const JoinMatchEvent& message,
                                   const std::function<int32_t()>& fallbackSeed) const;

private:
    bool multiPlayer_ = true;
    bool requestOutstanding_ = false;
    // Kept to be published again as the very same object.
    std::shared_ptr<const SendMessageEvent> sendMessageEvent_;
};

}  // namespace rampion
