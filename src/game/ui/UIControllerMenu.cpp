// The menu side of the screen controller: the main menu, login, player search, the character and
// outfit screens, and the back key's way through them.
#include "game/ui/UIController.h"

#include "game/foundation/SceneObjectUtils.h"

namespace rampion {

void UIController::SetUpMenu() {
    // The main menu, login, character, shop and settings screens come with the menu screens;
    // the screens both scenes share are there already.
    messagePanel = SceneObjectUtils::FindChild(menueCanvas, "Screen - Message Box");
    searchPlayerPanel = SceneObjectUtils::FindChild(menueCanvas, "Screen - Search Players");
    levelLoadingPanel = SceneObjectUtils::FindChild(menueCanvas, "Screen - Loading Level");
}

void UIController::StartMenu() {
    // The main menu's start-up (intro, stored settings into the settings screen) comes with the
    // menu screens.
}

void UIController::OnSearchPlayerCloseButtonClicked() {
    // Cancelling the search and going back to the main menu comes with the menu screens.
}

void UIController::OnCharacterSelected(const CharacterSelectedEvent&) {
    // The character screen comes with the menu screens.
}

void UIController::OnOutfitSelected(const OutfitSelectedEvent&) {
    // The outfit screen comes with the menu screens.
}

void UIController::OnInputCancel(const InputCancelEvent&) {
    // The back key's way through the menu comes with the menu screens.
}

void UIController::OnMainMenueShowAnimation(const MainMenueShowAnimationEvent&) {
    // The main menu's focus after its show animation comes with the menu screens.
}

void UIController::OnUISelected(const UISelectedEvent&) {
    // The highlighted character or outfit comes with the menu screens.
}

}  // namespace rampion
