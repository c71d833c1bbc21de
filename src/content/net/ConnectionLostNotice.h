#pragma once
// What the player sees when the link to the game server is lost, until the interface's message
// box is there: a dark panel over the picture saying that the connection is gone (with the
// reason), and, in a race, the way back to the menu after a few seconds, as confirming the
// message box would. The race itself has already stopped: the match controller stopped its clock
// and the runners stand where they were.
//
// It lives on a surviving object, so it hears the error in whichever scene it comes.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/foundation/Events.h"

namespace engine {
class UiText;
}

namespace content {

class ConnectionLostNotice : public engine::ComponentOf<ConnectionLostNotice> {
public:
    // Seconds of game time the notice stays up before a race gives way to the menu.
    float secondsBeforeMenu = 3.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnNetworkError(const rampion::NetworkErrorEvent& message);
    void OnSceneLoaded(const rampion::SceneLoadedEvent& message);

    bool showing() const;
    const std::string& shownReason() const { return reason_; }

private:
    engine::Routine LeaveRaceAfterNotice();
    engine::Routine HideAfterNotice();
    void Hide();

    bool subscribed_ = false;
    bool inRace_ = false;
    bool leaving_ = false;
    std::string reason_;
    engine::GameObject* panel_ = nullptr;
    engine::UiText* reasonText_ = nullptr;
};

}  // namespace content
