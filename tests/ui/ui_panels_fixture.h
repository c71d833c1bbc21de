#pragma once
// A headless engine with a quarter-second step (every wait of the screens lands on a frame) and
// small interface pieces built in the test: trigger panels whose hide animation really switches
// them off, stack panels that open on "Open" and rest in "Closed", buttons and toggles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/ui/AnimationEventReceiver.h"
#include "game/ui/UIUtils.h"
#include "support/EngineFixture.h"

namespace ui_test {

inline constexpr float kStep = 0.25f;

// "Show" plays the panel in, "Hide" plays it out, and the last frame of the way out switches the
// panel off, as the game's panels do.
inline std::shared_ptr<const engine::AnimatorController> TriggerPanelController() {
    engine::AnimatorControllerBuilder panel("Panel");
    panel.AddTrigger("Show").AddTrigger("Hide");
    panel.AddState("Hidden");
    panel.AddState("Shown").Length(0.5f);
    panel.AddState("Hiding").Length(0.5f).EventAtNormalized(1.0f, "DisableOnAnimationFinished");
    panel.AddTransition("Hidden", "Shown").When("Show");
    panel.AddTransition("Shown", "Hiding").When("Hide");
    panel.AddTransition("Hiding", "Shown").When("Show");
    return panel.Build();
}

// Opens while "Open" is true and rests in "Closed" otherwise.
inline std::shared_ptr<const engine::AnimatorController> StackPanelController() {
    engine::AnimatorControllerBuilder panel("Stack Panel");
    panel.AddBool("Open");
    panel.AddState("Closed");
    panel.AddState("Opened");
    panel.AddTransition("Closed", "Opened").When("Open").Duration(0.25f);
    panel.AddTransition("Opened", "Closed").WhenNot("Open").Duration(0.25f);
    return panel.Build();
}

class UiTest : public testing_support::EngineTest {
protected:
    UiTest() : EngineTest(kStep) {
        rampion::UIUtils::ResetForTests();
        engine().CreateScene("Level");
    }
    ~UiTest() override {
        engine_.reset();
        rampion::UIUtils::ResetForTests();
    }

    static engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr,
                                      const std::string& tag = "Untagged") {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->SetTag(tag);
        return object;
    }
    static engine::GameObject* TriggerPanel(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* panel = Object(name, parent);
        panel->AddComponent<engine::UiRect>();
        panel->AddComponent<engine::Animator>(TriggerPanelController());
        panel->AddComponent<rampion::AnimationEventReceiver>();
        return panel;
    }
    static engine::Button* MakeButton(const std::string& name, engine::GameObject* parent,
                                      const std::string& tag = "Untagged") {
        return Object(name, parent, tag)->AddComponent<engine::Button>();
    }
    static engine::UiText* Label(const std::string& name, engine::GameObject* parent) {
        return Object(name, parent)->AddComponent<engine::UiText>();
    }

    engine::GameObject* Focused() { return engine::EventSystem::Of(engine()).currentSelected(); }

    engine::LogCapture log;
};

}  // namespace ui_test
