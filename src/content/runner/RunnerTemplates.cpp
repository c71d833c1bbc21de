#include "content/runner/RunnerTemplates.h"

#include "content/look/RunnerLook.h"
#include "content/runner/RunnerParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/match/PlayerType.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/runner/MagnetController.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SpeedController.h"

namespace content::runner {
namespace {

using engine::GameObject;

// The motions that end on their own return to the run.
struct OneShot {
    const char* name;
    float seconds;
};
constexpr OneShot kOneShots[] = {
    {kAnimJump, 0.7f}, {kAnimSlide, 0.8f}, {kAnimStumble, 1.1f}, {kAnimPunch, 0.45f}, {kAnimHit, 0.6f},
};
// Blending one motion into the next, seconds.
constexpr float kCrossFade = 0.1f;

std::shared_ptr<const engine::AnimatorController> BuildController() {
    engine::AnimatorControllerBuilder builder("Runner");
    builder.AddState(kAnimIdle).Loop();
    builder.AddState(kAnimRun).Length(0.6f).Loop();
    builder.AddState(kAnimCheer).Length(1.2f).Loop();
    for (const OneShot& motion : kOneShots) builder.AddState(motion.name).Length(motion.seconds);
    for (const char* trigger : {kAnimIdle, kAnimRun, kAnimCheer}) {
        builder.AddTrigger(trigger);
        builder.AddAnyStateTransition(trigger).When(trigger).Duration(kCrossFade);
    }
    for (const OneShot& motion : kOneShots) {
        builder.AddTrigger(motion.name);
        // A punch or hit may come again while the last one plays.
        builder.AddAnyStateTransition(motion.name).When(motion.name).Duration(kCrossFade).CanTransitionToSelf();
        builder.AddTransition(motion.name, kAnimRun).ExitTime(1.0f).Duration(kCrossFade);
    }
    return builder.Build();
}

std::unique_ptr<GameObject> MakeRunner(const std::string& name, const std::string& character, const std::string& outfit,
                                       bool local) {
    auto root = GameObject::CreateDetached(name);
    GameObject* model = GameObject::Create(rampion::kPlayerModelChild, root.get());
    model->AddComponent<engine::Animator>(RunnerAnimatorController());
    look::BuildRunnerFigure(*model, character, outfit, local);
    if (local) {
        AddPlayerParts(*root);
        rampion::MagnetController::CreateVolume(*root, kMagnetRadius);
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
    return root;
}

}  // namespace

const std::vector<std::string>& OutfitNames() {
    static const std::vector<std::string> outfits = {"Outfit 1", "Outfit 2", "Outfit 3"};
    return outfits;
}

std::shared_ptr<const engine::AnimatorController> RunnerAnimatorController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = BuildController();
    return controller;
}

void RegisterRunnerTemplates(engine::Engine& engine) {
    using rampion::PlayerController;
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
