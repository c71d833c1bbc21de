#include "content/menu/MenuHero.h"

#include <memory>

#include "content/look/RunnerLook.h"
#include "content/runner/RunnerAnimation.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/persistence/StorageController.h"
#include "game/runner/Player.h"
#include "shared/persistence/GameData.h"

namespace content::menu {

void MenuHero::Update() {
    const rampion::StorageController* records = rampion::StorageController::Instance();
    const rampion::GameData defaults;
    const rampion::GameData& game = records != nullptr ? records->GameData() : defaults;
    if (game.PlayerName != character_ || game.OutfitName != outfit_) Show(game.PlayerName, game.OutfitName);
}

void MenuHero::Show(const std::string& character, const std::string& outfit) {
    character_ = character;
    outfit_ = outfit;
    if (engine::Transform* old = transform().Find(rampion::kPlayerModelChild)) {
        // Renamed at once, so the new figure is the one found by its name from now on.
        old->gameObject()->SetName("Model (gone)");
        old->gameObject()->SetActive(false);
        engine::Destroy(old->gameObject());
    }
    engine::GameObject* model = engine::GameObject::Create(rampion::kPlayerModelChild, gameObject());
    // The runners' own controller: it starts in its idle pose and stays there.
    model->AddComponent<engine::Animator>(runner::RunnerAnimatorController());
    // Lit like the local runner in a race: the brightest figure in view.
    look::BuildRunnerFigure(*model, character, outfit, true);
}

}  // namespace content::menu
