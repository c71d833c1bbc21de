// The finished screen of the screen controller: the results counted up, the standings, and the
// three ways on.
#include "game/ui/UIController.h"

namespace rampion {

void UIController::OnShowFinishedScreen(const ShowFinishedScreenEvent&) {
    // The results counted up come with the finished screen.
}

void UIController::OnUpdateFinishedScreen(const UpdateFinishedScreenEvent&) {
    // The finishing order comes with the finished screen.
}

void UIController::OnAfterShowAd(const AfterShowAdEvent&) {
    // The finished screen's action waiting for an ad comes with the finished screen.
}

void UIController::OnInputTouch(const InputTouchEvent&) {
    // Skipping the finished screen's counting comes with the finished screen.
}

}  // namespace rampion
