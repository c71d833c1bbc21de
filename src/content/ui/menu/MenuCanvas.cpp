#include "content/ui/menu/MenuCanvas.h"

#include "content/ui/ModalCover.h"
#include "content/ui/RaceCanvas.h"
#include "content/ui/RacePanels.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "game/ui/UIController.h"
#include "game/ui/UILocalization.h"

namespace content::ui::menu {

engine::GameObject* BuildMenuCanvas() {
    auto* canvasObject = engine::GameObject::Create(kMenuCanvasObject);
    auto* canvas = canvasObject->AddComponent<engine::UiCanvas>();
    canvas->sortOrder = 10;
    canvas->referenceHeight = 720.0f;

    // In drawing order: the title card under everything, the dialogs that interrupt over all.
    BuildBackground(*canvasObject);
    BuildMainMenu(*canvasObject);
    BuildLoginPanel(*canvasObject);
    BuildCharacterPanel(*canvasObject);
    BuildShopPanel(*canvasObject);
    BuildSettingsPanels(*canvasObject);
    BuildMatchScreens(*canvasObject);
    // A message stops the screens under it until it is confirmed.
    BuildMessageBox(*canvasObject)->AddComponent<ModalCover>();

    // Off while it is put together, so that both components wake knowing their canvas even in a
    // scene that is already running. The text table first: the labels (the outfits' prices among
    // them) are filled before the screen controller reads any.
    auto* controllerObject = engine::GameObject::Create(kUiControllerObject);
    controllerObject->SetActive(false);
    controllerObject->AddComponent<rampion::UILocalization>()->canvas = canvasObject;
    controllerObject->AddComponent<rampion::UIController>()->menueCanvas = canvasObject;
    controllerObject->SetActive(true);
    return canvasObject;
}

}  // namespace content::ui::menu
