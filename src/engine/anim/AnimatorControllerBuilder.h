#pragma once
// Builds an AnimatorController from names, the way an editor would save one:
//
//   engine::AnimatorControllerBuilder panel("Panel");
//   panel.AddTrigger("Show").AddTrigger("Hide");
//   panel.AddState("Hidden");
//   panel.AddState("Showing").Length(0.3f).Clip(slideIn).EventAtNormalized(1.0f, "SetSelectedOnAnimationFinished");
//   panel.AddState("Hiding").Length(0.3f).Clip(slideOut).EventAtNormalized(1.0f, "DisableOnAnimationFinished");
//   panel.AddTransition("Hidden", "Showing").When("Show");
//   panel.AddTransition("Showing", "Hiding").When("Hide").Duration(0.1f);
//   panel.AddAnyStateTransition("Hidden").When("Reset");
//   std::shared_ptr<const engine::AnimatorController> controller = panel.Build();
//
// The shortcuts on the builder itself work on the first layer ("Base Layer" unless Layer() named it
// first); Layer(name) adds or finds further layers. The first state added to a layer is its default
// state unless SetDefaultState names another. Build() checks everything once: a transition that
// names an unknown state or parameter, tests a parameter in a way its type cannot be tested, or has
// neither a condition nor an exit time is an error in the log and is left out; negative lengths,
// speeds and durations count as 0. The builder can build again after further changes.
#include <deque>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"

namespace engine {

class AnimatorControllerBuilder {
    struct EventSpec {
        std::string function;
        float time = 0.0f;
        bool normalized = false;
        MethodArgument argument;
    };
    struct StateSpec {
        std::string name;
        float length = 1.0f;
        bool loop = false;
        float speed = 1.0f;
        std::vector<EventSpec> events;
        std::shared_ptr<const PropertyClip> clip;
    };
    struct TransitionSpec {
        bool fromAnyState = false;
        std::string from;
        std::string to;
        AnimatorTransition settings;  // conditions carry parameter names; indices come at Build
    };
    struct LayerSpec {
        std::string name;
        std::deque<StateSpec> states;  // a deque keeps the handles below valid as states are added
        std::deque<TransitionSpec> transitions;
        std::string defaultState;
    };

public:
    class StateBuilder {
    public:
        StateBuilder& Length(float seconds);
        StateBuilder& Loop(bool loop = true);
        StateBuilder& Speed(float speed);
        // An event `seconds` into the state, or at a fraction of its length (1 = its end).
        StateBuilder& Event(float seconds, std::string function, MethodArgument argument = {});
        StateBuilder& EventAtNormalized(float normalizedTime, std::string function, MethodArgument argument = {});
        StateBuilder& Clip(std::shared_ptr<const PropertyClip> clip);

    private:
        friend class AnimatorControllerBuilder;
        explicit StateBuilder(StateSpec& spec) : spec_(&spec) {}
        StateSpec* spec_;
    };

    class TransitionBuilder {
    public:
        // A trigger is set, or a bool is true.
        TransitionBuilder& When(std::string parameter);
        TransitionBuilder& WhenNot(std::string bool_parameter);
        TransitionBuilder& WhenGreater(std::string parameter, float threshold);
        TransitionBuilder& WhenLess(std::string parameter, float threshold);
        TransitionBuilder& WhenEquals(std::string int_parameter, int value);
        TransitionBuilder& WhenNotEqual(std::string int_parameter, int value);
        TransitionBuilder& ExitTime(float normalizedTime);
        TransitionBuilder& Duration(float seconds);
        TransitionBuilder& CanTransitionToSelf(bool can = true);

    private:
        friend class AnimatorControllerBuilder;
        explicit TransitionBuilder(TransitionSpec& spec) : spec_(&spec) {}
        TransitionBuilder& Add(AnimatorConditionMode mode, std::string parameter, float threshold);
        TransitionSpec* spec_;
    };

    class LayerBuilder {
    public:
        // A new state, or the existing one of that name.
        StateBuilder AddState(const std::string& name);
        // Transitions are tried in the order added: from any state first, then the current state's.
        TransitionBuilder AddTransition(std::string from, std::string to);
        TransitionBuilder AddAnyStateTransition(std::string to);
        LayerBuilder& SetDefaultState(std::string name);

    private:
        friend class AnimatorControllerBuilder;
        explicit LayerBuilder(LayerSpec& spec) : spec_(&spec) {}
        LayerSpec* spec_;
    };

    explicit AnimatorControllerBuilder(std::string name = {}) : name_(std::move(name)) {}

    AnimatorControllerBuilder& AddTrigger(std::string name);
    AnimatorControllerBuilder& AddBool(std::string name, bool value = false);
    AnimatorControllerBuilder& AddFloat(std::string name, float value = 0.0f);
    AnimatorControllerBuilder& AddInt(std::string name, int value = 0);

    // The layer of that name, added after the others if new.
    LayerBuilder Layer(const std::string& name);
    // Shortcuts for the first layer.
    StateBuilder AddState(const std::string& name) { return BaseLayer().AddState(name); }
    TransitionBuilder AddTransition(std::string from, std::string to) {
        return BaseLayer().AddTransition(std::move(from), std::move(to));
    }
    TransitionBuilder AddAnyStateTransition(std::string to) { return BaseLayer().AddAnyStateTransition(std::move(to)); }
    AnimatorControllerBuilder& SetDefaultState(std::string name) {
        BaseLayer().SetDefaultState(std::move(name));
        return *this;
    }

    std::shared_ptr<const AnimatorController> Build() const;

private:
    LayerBuilder BaseLayer();
    AnimatorControllerBuilder& AddParameter(AnimatorParameter parameter);
    void BuildLayer(const LayerSpec& spec, AnimatorController& controller) const;
    bool ResolveConditions(std::vector<AnimatorCondition>& conditions, const AnimatorController& controller,
                           const std::string& where) const;
    void Fail(const std::string& what) const;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::deque<LayerSpec> layers_;
};

}  // namespace engine
