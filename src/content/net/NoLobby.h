#pragma once
// What stands on "Server Communication" while the game has no lobby client: a lobby that never
// finds a match. It answers each match request, one frame later as a lobby's reply comes later,
// with NoMatchFoundEvent, which hands the request to the offline simulator, as a lobby that
// cannot be reached would. So the races after the tutorial, which the match controller sends
// online, still run. It hears requests only while its object is on, that is while online.
#include "engine/scene/Component.h"
#include "game/foundation/Events.h"

namespace content {

class NoLobby : public engine::ComponentOf<NoLobby> {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnSendMessage(const rampion::SendMessageEvent& message);

private:
    bool subscribed_ = false;
    bool answerPending_ = false;
};

}  // namespace content
