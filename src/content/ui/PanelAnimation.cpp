#include "content/ui/PanelAnimation.h"

#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/PropertyClip.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/AnimationEventReceiver.h"
#include "game/ui/AnimationTriggerResetter.h"

namespace content::ui {
namespace {

constexpr const char* kAlpha = "Alpha";
// How far (points) a screen travels while it comes and goes.
constexpr float kSlide = 24.0f;

// 1 - (1 - t)^2 at a few points: quick at first, settling at the end.
std::vector<float> EaseOutSteps() { return {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}; }

std::shared_ptr<const engine::PropertyClip> ShowClip() {
    auto clip = std::make_shared<engine::PropertyClip>();
    std::vector<engine::Key<glm::vec3>> slide;
    std::vector<engine::Key<glm::vec4>> fade;
    const std::vector<float> eased = EaseOutSteps();
    for (std::size_t i = 0; i < eased.size(); ++i) {
        const float t = kShowSeconds * static_cast<float>(i) / static_cast<float>(eased.size() - 1);
        slide.push_back({t, {0.0f, kSlide * (1.0f - eased[i]), 0.0f}});
        fade.push_back({t, {eased[i], 0.0f, 0.0f, 0.0f}});
    }
    clip->Position(std::move(slide));
    clip->Vec4(kAlpha, std::move(fade));
    return clip;
}

std::shared_ptr<const engine::PropertyClip> HideClip() {
    auto clip = std::make_shared<engine::PropertyClip>();
    clip->Position({{0.0f, {0.0f, 0.0f, 0.0f}}, {kHideSeconds, {0.0f, kSlide * 0.5f, 0.0f}}}, engine::Interpolation::Smooth);
    clip->Vec4(kAlpha, {{0.0f, {1.0f, 0.0f, 0.0f, 0.0f}}, {kHideSeconds, {0.0f, 0.0f, 0.0f, 0.0f}}});
    return clip;
}

// At rest on screen: in place and opaque, whatever a hide cut short had left.
std::shared_ptr<const engine::PropertyClip> RestClip() {
    auto clip = std::make_shared<engine::PropertyClip>();
    clip->Position({{0.0f, {0.0f, 0.0f, 0.0f}}});
    clip->Vec4(kAlpha, {{0.0f, {1.0f, 0.0f, 0.0f, 0.0f}}});
    return clip;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> TriggerPanelController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimatorControllerBuilder panel("Trigger Panel");
        panel.AddTrigger("Show").AddTrigger("Hide");
        panel.AddState("Visible").Clip(RestClip());
        // A second "Show" while the panel is still coming in (the screen controller opening it,
        // then a button asking for it again) is spent here: left pending, it would play the whole
        // fade a second time once the panel had settled.
        panel.AddState("Showing").Length(kShowSeconds).Clip(ShowClip()).EventAtNormalized(1.0f, "ResetTrigger", std::string("Show"));
        panel.AddState("Hiding").Length(kHideSeconds).Clip(HideClip()).EventAtNormalized(1.0f, "DisableOnAnimationFinished");
        panel.AddTransition("Visible", "Showing").When("Show");
        panel.AddTransition("Hiding", "Showing").When("Show");
        panel.AddTransition("Showing", "Hiding").When("Hide");
        panel.AddTransition("Visible", "Hiding").When("Hide");
        panel.AddTransition("Showing", "Visible").ExitTime(1.0f);
        return panel.Build();
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> CountdownPopController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto pop = std::make_shared<engine::PropertyClip>();
        pop->Scale({{0.0f, glm::vec3(kPopScale)}, {kPopSeconds * 0.6f, glm::vec3(0.97f)}, {kPopSeconds, glm::vec3(1.0f)}});
        auto rest = std::make_shared<engine::PropertyClip>();
        rest->Scale({{0.0f, glm::vec3(1.0f)}});
        engine::AnimatorControllerBuilder number("Countdown Number");
        number.AddTrigger("Show");
        number.AddState("Idle").Clip(rest);
        number.AddState("Pop").Length(kPopSeconds).Clip(pop);
        number.AddTransition("Idle", "Pop").When("Show");
        // The next second's number pops afresh even if the last pop is not over.
        number.AddTransition("Pop", "Pop").When("Show").CanTransitionToSelf();
        number.AddTransition("Pop", "Idle").ExitTime(1.0f);
        return number.Build();
    }();
    return controller;
}

void MakeTriggerPanel(engine::GameObject& panel) {
    // The group takes the clips' "Alpha" track itself, whichever of the two comes first.
    panel.AddComponent<engine::CanvasGroup>();
    panel.AddComponent<rampion::AnimationEventReceiver>();
    auto* animator = panel.AddComponent<engine::Animator>(TriggerPanelController());
    panel.AddComponent<rampion::AnimationTriggerResetter>()->animator = animator;
}

}  // namespace content::ui
