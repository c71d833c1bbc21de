// The message box of the screen controller: what a confirmed message leads to, the server's
// errors, lock-down and notices.
#include "game/ui/UIController.h"

#include "game/ui/UIUtils.h"

namespace rampion {

void UIController::OnMessageOkButtonClicked() {
    // What the confirmed message leads to (back to the menu, the next server notice, the action
    // waiting for an ad) comes with the message screens; for now OK closes the box.
    UIUtils::HidePanel(messagePanel);
}

void UIController::OnNetworkError(const NetworkErrorEvent&) {
    // "No Connection" in the message box comes with the message screens.
}

void UIController::OnServerError(const ServerErrorEvent&) {
    // The server's own text in the message box comes with the message screens.
}

void UIController::OnServerLockdown(const ServerLockDownEvent&) {
    // The lockdown text (and cancelling the search at level 9) comes with the message screens.
}

void UIController::OnSceneLoaded(const SceneLoadedEvent&) {
    // The server's notices waiting for the menu come with the message screens.
}

}  // namespace rampion
