#include "content/runner/RunnerTemplates.h"

#include "content/effects/RunnerParticles.h"
#include "content/look/RunnerLook.h"
#include "content/runner/RunnerParts.h"
#include "engine/anim/Animator.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/net/PlayerServerSync.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/runner/MagnetController.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SpeedController.h"
#include "shared/match/PlayerType.h"

namespace content::runner {
namespace {

using engine::GameObject;

std::unique_ptr<GameObject> MakeRunner(const std::string& name, const std::string& character, const std::string& outfit,
                                       bool local) {
    auto root = GameObject::CreateDetached(name);
    GameObject* model = GameObject::Create(rampion::kPlayerModelChild, root.get());
    model->AddComponent<engine::Animator>(RunnerAnimatorController());
    look::BuildRunnerFigure(*model, character, outfit, local);
    if (local) {
        AddPlayerParts(*root);
        rampion::MagnetController::CreateVolume(*root, kMagnetRadius);
        // The link to the match server; the spawner switches it off for offline races.
        root->AddComponent<rampion::PlayerServerSync>();
    } else {
        AddNpcParts(*root);
        // The nickname floats above the head (the spawner writes it in); on the model, so it jumps along.
        model->AddComponent<engine::WorldLabel>()->offset = glm::vec3(0.0f, 2.1f, 0.0f);
        // The opponent's view follows its updates online and offline; offline its computer
        // driver, with a speed law of its own, makes those updates (the spawner switches the
        // driver off online). The view comes first: the driver takes its match index from it.
        root->AddComponent<rampion::SpeedController>();
        root->AddComponent<rampion::OtherPlayer>();
        root->AddComponent<rampion::OtherPlayerSimulator>();
    }
    effects::AddRunnerParticles(*root);
    return root;
}

}  // namespace

const std::vector<std::string>& OutfitNames() {
    static const std::vector<std::string> outfits = {"Outfit 1", "Outfit 2", "Outfit 3"};
    return outfits;
}

void RegisterRunnerTemplates(engine::Engine& engine) {
    using rampion::PlayerController;
    rampion::RunnerHooks::UseRealTimeSync<rampion::PlayerServerSync>();
    const std::vector<std::string> characters = rampion::PlayerType::GetClientValues();
    // Templates belong to one engine; a new engine (a new run, a test) gets its own.
    if (engine.LoadTemplate(PlayerController::TemplatePath(rampion::kRunnerTemplateFolder,
                                                           rampion::kPlayerTemplatePrefix, characters.front(),
                                                           OutfitNames().front())) != nullptr)
        return;
    for (const std::string& character : characters) {
        for (const std::string& outfit : OutfitNames()) {
            for (const bool local : {true, false}) {
                const char* prefix = local ? rampion::kPlayerTemplatePrefix : rampion::kNpcTemplatePrefix;
                const std::string path =
                    PlayerController::TemplatePath(rampion::kRunnerTemplateFolder, prefix, character, outfit);
                engine.RegisterTemplate(path, MakeRunner(path.substr(path.find('/') + 1), character, outfit, local));
            }
        }
    }
}

}  // namespace content::runner
