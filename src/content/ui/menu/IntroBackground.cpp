// "Background": the title card of the first menu after launch. It stays invisible until its
// animator is told: "Intro" brings the card up at once with the title popping in and the tagline
// rising under it, and holds it; "Hide" fades it away (0.4 s), uncovering the hero and the main
// menu; "Show" brings it back in the ordinary 0.25 s. Only the card's group fades, so the card
// is never switched off and its animator keeps its state.
#include <memory>
#include <string>

#include "content/look/RunnerLook.h"
#include "content/ui/PanelAnimation.h"
#include "content/ui/menu/MenuPanels.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/PropertyClip.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "shared/match/PlayerType.h"

namespace content::ui::menu {
namespace {

constexpr const char* kAlpha = engine::CanvasGroup::kAlphaTrack;
constexpr const char* kTitle = "Intro Title";
constexpr const char* kTagline = "Intro Tagline";
constexpr float kIntroFadeSeconds = 0.3f;
constexpr float kTitlePopSeconds = 0.6f;
constexpr float kTaglineSeconds = 0.5f;
constexpr float kOutroSeconds = 0.4f;

std::shared_ptr<const engine::PropertyClip> AlphaAt(float alpha) {
    auto clip = std::make_shared<engine::PropertyClip>();
    clip->Vec4(kAlpha, {{0.0f, {alpha, 0.0f, 0.0f, 0.0f}}});
    return clip;
}

std::shared_ptr<const engine::PropertyClip> FadeClip(float from, float to, float seconds) {
    auto clip = std::make_shared<engine::PropertyClip>();
    clip->Vec4(kAlpha, {{0.0f, {from, 0.0f, 0.0f, 0.0f}}, {seconds, {to, 0.0f, 0.0f, 0.0f}}},
               engine::Interpolation::Smooth);
    return clip;
}

std::shared_ptr<const engine::PropertyClip> IntroClip() {
    auto clip = std::make_shared<engine::PropertyClip>();
    clip->Vec4(kAlpha, {{0.0f, {0.0f, 0.0f, 0.0f, 0.0f}}, {kIntroFadeSeconds, {1.0f, 0.0f, 0.0f, 0.0f}}});
    clip->Scale({{0.0f, glm::vec3(1.4f)}, {kTitlePopSeconds * 0.7f, glm::vec3(0.97f)}, {kTitlePopSeconds, glm::vec3(1.0f)}},
                engine::Interpolation::Smooth, kTitle);
    // The tagline waits for the title, then rises into place.
    clip->Position({{0.0f, {0.0f, 40.0f, 0.0f}}, {kTitlePopSeconds, {0.0f, 40.0f, 0.0f}},
                    {kTitlePopSeconds + kTaglineSeconds, {0.0f, 0.0f, 0.0f}}},
                   engine::Interpolation::Smooth, kTagline);
    return clip;
}

std::shared_ptr<const engine::AnimatorController> BackgroundController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimatorControllerBuilder card("Menu Background");
        card.AddTrigger("Show").AddTrigger("Intro").AddTrigger("Hide");
        card.AddState("Hidden").Clip(AlphaAt(0.0f));
        card.AddState("Showing").Length(kShowSeconds).Clip(FadeClip(0.0f, 1.0f, kShowSeconds));
        card.AddState("Shown").Clip(AlphaAt(1.0f));
        card.AddState("Intro").Clip(IntroClip());
        card.AddState("Hiding").Length(kOutroSeconds).Clip(FadeClip(1.0f, 0.0f, kOutroSeconds));
        for (const char* from : {"Hidden", "Hiding"}) card.AddTransition(from, "Showing").When("Show");
        for (const char* from : {"Hidden", "Showing", "Shown", "Hiding"}) card.AddTransition(from, "Intro").When("Intro");
        for (const char* from : {"Showing", "Shown", "Intro"}) card.AddTransition(from, "Hiding").When("Hide");
        card.AddTransition("Showing", "Shown").ExitTime(1.0f);
        card.AddTransition("Hiding", "Hidden").ExitTime(1.0f);
        return card.Build();
    }();
    return controller;
}

// The ten runners' colours in a row under the title: the field the player is about to join.
void AddRunnerDots(engine::GameObject& card) {
    const std::vector<std::string> characters = rampion::PlayerType::GetClientValues();
    constexpr float kDot = 26.0f;
    constexpr float kGap = 14.0f;
    const float width = static_cast<float>(characters.size()) * (kDot + kGap) - kGap;
    engine::GameObject* row = Element("Intro Runners", &card, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 96.0f}, {width, kDot});
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const look::CharacterColors colors = look::ColorsOf(characters[i]);
        engine::GameObject* dot = Element(characters[i], row, {0.0f, 0.5f}, {0.0f, 0.5f},
                                          {static_cast<float>(i) * (kDot + kGap), 0.0f}, {kDot, kDot});
        AddImage(dot, colors.main, kDot * 0.5f);
        AddImage(Element("Inner", dot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kDot * 0.4f, kDot * 0.4f}),
                 colors.second, kDot * 0.2f);
    }
}

}  // namespace

void BuildBackground(engine::GameObject& canvas) {
    engine::GameObject* card = FullElement("Background", &canvas);
    AddImage(card, glm::vec4(0.063f, 0.082f, 0.133f, 0.88f));
    card->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
    card->AddComponent<engine::Animator>(BackgroundController());

    AddText(Element(kTitle, card, {0.5f, 0.5f}, {0.5f, 1.0f}, {0.0f, -10.0f}, {900.0f, 110.0f}), "Rampion Run",
            {.size = 92.0f, .bold = true, .color = palette::kGold, .outline = 3.0f});
    Localized(AddText(Element(kTagline, card, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {900.0f, 48.0f}),
                      "Run. Jump. Punch. Win.", {.size = 30.0f, .color = palette::kSoftWhite}),
              "Intro Tagline");
    AddRunnerDots(*card);
}

}  // namespace content::ui::menu
