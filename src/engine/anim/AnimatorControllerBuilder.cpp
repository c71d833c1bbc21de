/*
 * Collects the description of an animator in specs that refer to states and parameters by name,
 * then turns it into an AnimatorController that refers to them by index. The handles returned by
 * AddState, AddTransition and Layer write straight into the builder's specs, without checking
 * anything. Build does the checking: it copies the parameters first, then builds each layer's
 * states, default state and transitions, since each step looks up names the earlier ones stored. A
 * mistake is logged and the faulty part is corrected or left out, so Build returns a controller in
 * any case.
 */
#include "engine/anim/AnimatorControllerBuilder.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Tells whether a condition mode makes sense for a parameter's type. A trigger can only be tested
// for being set, not with IfNot, and Equals and NotEqual take an int but not a float.
bool Testable(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
        case AnimatorConditionMode::If: return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        case AnimatorConditionMode::IfNot: return type == AnimatorParameterType::Bool;
        case AnimatorConditionMode::Greater:
        case AnimatorConditionMode::Less: return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        case AnimatorConditionMode::Equals:
        case AnimatorConditionMode::NotEqual: return type == AnimatorParameterType::Int;
    }
    return false;
}

// Gives the name of the builder method that adds the mode, so that a log message quotes the call
// the user wrote.
const char* ModeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If: return "When";
        case AnimatorConditionMode::IfNot: return "WhenNot";
        case AnimatorConditionMode::Greater: return "WhenGreater";
        case AnimatorConditionMode::Less: return "WhenLess";
        case AnimatorConditionMode::Equals: return "WhenEquals";
        case AnimatorConditionMode::NotEqual: return "WhenNotEqual";
    }
    return "?";
}

float NotNegative(float value) { return value > 0.0f ? value : 0.0f; }  // NaN counts as 0 too

}  // namespace

// --- handles ---

using Builder = AnimatorControllerBuilder;

// The value is kept as given; BuildLayer turns a negative length into 0. Calling it again replaces
// the earlier value.
Builder::StateBuilder& Builder::StateBuilder::Length(float seconds) {
    spec_->length = seconds;
    return *this;
}
Builder::StateBuilder& Builder::StateBuilder::Loop(bool loop) {
    spec_->loop = loop;
    return *this;
}
Builder::StateBuilder& Builder::StateBuilder::Speed(float speed) {
    spec_->speed = speed;
    return *this;
}
// The false marks the time as seconds, the true in EventAtNormalized as a fraction of the length.
// The conversion waits for BuildLayer, so Length may be called before or after the events are
// added.
Builder::StateBuilder& Builder::StateBuilder::Event(float seconds, std::string function, MethodArgument argument) {
    spec_->events.push_back({std::move(function), seconds, false, std::move(argument)});
    return *this;
}
Builder::StateBuilder& Builder::StateBuilder::EventAtNormalized(float normalizedTime, std::string function,
                                                               MethodArgument argument) {
    spec_->events.push_back({std::move(function), normalizedTime, true, std::move(argument)});
    return *this;
}
Builder::StateBuilder& Builder::StateBuilder::Clip(std::shared_ptr<const PropertyClip> clip) {
    spec_->clip = std::move(clip);
    return *this;
}

// Conditions pile up on the transition with each call. Only the parameter's name is stored;
// parameterIndex stays -1 until ResolveConditions fills it in the built copy.
Builder::TransitionBuilder& Builder::TransitionBuilder::Add(AnimatorConditionMode mode, std::string parameter,
                                                           float threshold) {
    AnimatorCondition condition;
    condition.mode = mode;
    condition.parameter = std::move(parameter);
    condition.threshold = threshold;
    spec_->settings.conditions.push_back(std::move(condition));
    return *this;
}
Builder::TransitionBuilder& Builder::TransitionBuilder::When(std::string parameter) {
    return Add(AnimatorConditionMode::If, std::move(parameter), 0.0f);
}
Builder::TransitionBuilder& Builder::TransitionBuilder::WhenNot(std::string parameter) {
    return Add(AnimatorConditionMode::IfNot, std::move(parameter), 0.0f);
}
Builder::TransitionBuilder& Builder::TransitionBuilder::WhenGreater(std::string parameter, float threshold) {
    return Add(AnimatorConditionMode::Greater, std::move(parameter), threshold);
}
Builder::TransitionBuilder& Builder::TransitionBuilder::WhenLess(std::string parameter, float threshold) {
    return Add(AnimatorConditionMode::Less, std::move(parameter), threshold);
}
Builder::TransitionBuilder& Builder::TransitionBuilder::WhenEquals(std::string parameter, int value) {
    // The threshold is shared with the float modes, so the int is stored as a float, which holds
    // every whole number exactly up to 16777216.
    return Add(AnimatorConditionMode::Equals, std::move(parameter), static_cast<float>(value));
}
Builder::TransitionBuilder& Builder::TransitionBuilder::WhenNotEqual(std::string parameter, int value) {
    return Add(AnimatorConditionMode::NotEqual, std::move(parameter), static_cast<float>(value));
}
// The flag is set along with the time because a transition with an exit time needs no condition to
// be kept by BuildLayer.
Builder::TransitionBuilder& Builder::TransitionBuilder::ExitTime(float normalizedTime) {
    spec_->settings.hasExitTime = true;
    spec_->settings.exitTime = normalizedTime;
    return *this;
}
Builder::TransitionBuilder& Builder::TransitionBuilder::Duration(float seconds) {
    spec_->settings.duration = seconds;
    return *this;
}
Builder::TransitionBuilder& Builder::TransitionBuilder::CanTransitionToSelf(bool can) {
    spec_->settings.canTransitionToSelf = can;
    return *this;
}

// A name already in the layer gives a handle to the existing state, so a later call can go on
// setting it up. The handle refers to the stored spec, which therefore has to stay in place while
// more states are added.
Builder::StateBuilder Builder::LayerBuilder::AddState(const std::string& name) {
    for (StateSpec& state : spec_->states)
        if (state.name == name) return StateBuilder(state);
    spec_->states.push_back(StateSpec{name, 1.0f, false, 1.0f, {}, nullptr});
    return StateBuilder(spec_->states.back());
}
// Unlike AddState, each call adds a new transition, even between the same two states. The names
// are looked up in BuildLayer, so the states may be added afterwards.
Builder::TransitionBuilder Builder::LayerBuilder::AddTransition(std::string from, std::string to) {
    spec_->transitions.push_back(TransitionSpec{false, std::move(from), std::move(to), {}});
    return TransitionBuilder(spec_->transitions.back());
}
Builder::TransitionBuilder Builder::LayerBuilder::AddAnyStateTransition(std::string to) {
    spec_->transitions.push_back(TransitionSpec{true, {}, std::move(to), {}});
    return TransitionBuilder(spec_->transitions.back());
}
Builder::LayerBuilder& Builder::LayerBuilder::SetDefaultState(std::string name) {
    spec_->defaultState = std::move(name);
    return *this;
}

// --- the builder ---

Builder& Builder::AddParameter(AnimatorParameter parameter) {
    parameters_.push_back(std::move(parameter));
    return *this;
}
Builder& Builder::AddTrigger(std::string name) {
    return AddParameter({std::move(name), AnimatorParameterType::Trigger, 0.0f, 0, false});
}
Builder& Builder::AddBool(std::string name, bool value) {
    return AddParameter({std::move(name), AnimatorParameterType::Bool, 0.0f, 0, value});
}
Builder& Builder::AddFloat(std::string name, float value) {
    return AddParameter({std::move(name), AnimatorParameterType::Float, value, 0, false});
}
Builder& Builder::AddInt(std::string name, int value) {
    return AddParameter({std::move(name), AnimatorParameterType::Int, 0.0f, value, false});
}

Builder::LayerBuilder Builder::Layer(const std::string& name) {
    for (LayerSpec& layer : layers_)
        if (layer.name == name) return LayerBuilder(layer);
    layers_.push_back(LayerSpec{name, {}, {}, {}});
    return LayerBuilder(layers_.back());
}

// The first layer counts as the base layer whatever its name: after Layer("Face") on an empty
// builder, this returns "Face" and adds nothing.
Builder::LayerBuilder Builder::BaseLayer() {
    if (layers_.empty()) return Layer("Base Layer");
    return LayerBuilder(layers_.front());
}

// Only logs; the caller decides what to leave out or replace, and building goes on.
void Builder::Fail(const std::string& what) const {
    log::Error("Animator controller '" + name_ + "': " + what);
}

// The specs are only read and copied, so the builder can be changed and built again without
// touching a controller it returned before.
std::shared_ptr<const AnimatorController> Builder::Build() const {
    auto controller = std::make_shared<AnimatorController>();
    controller->name_ = name_;
    for (const AnimatorParameter& parameter : parameters_) {
        // Looks among the parameters already copied, so the first of two equal names passes and
        // the second is dropped, along with its type and default.
        if (controller->FindParameter(parameter.name) >= 0) {
            Fail("the parameter '" + parameter.name + "' is declared twice; the first declaration stays");
            continue;
        }
        controller->parameters_.push_back(parameter);
    }
    // The parameters have to be complete by now, because the conditions of each layer are resolved
    // against them.
    for (const LayerSpec& layer : layers_) BuildLayer(layer, *controller);
    return controller;
}

void Builder::BuildLayer(const LayerSpec& spec, AnimatorController& controller) const {
    AnimatorLayer layer;
    layer.name = spec.name;
    for (const StateSpec& stateSpec : spec.states) {
        AnimatorState state;
        state.name = stateSpec.name;
        // Settled before the loop flag and the events, which both depend on it.
        state.length = NotNegative(stateSpec.length);
        // A loop of no length would pass its start endlessly in every step.
        state.loop = stateSpec.loop && state.length > 0.0f;
        state.speed = NotNegative(stateSpec.speed);
        state.clip = stateSpec.clip;
        for (const EventSpec& eventSpec : stateSpec.events) {
            // For a state of 2 seconds, an event at normalized 0.25 lands at 0.5 seconds.
            float time = eventSpec.normalized ? eventSpec.time * state.length : eventSpec.time;
            // Written as a negated range test so that NaN, which fails every comparison, is caught
            // as well.
            if (!(time >= 0.0f && time <= state.length)) {
                Fail("the event '" + eventSpec.function + "' of the state '" + state.name +
                     "' lies outside the state's length; it is moved into it");
                // The inner choice turns NaN and negative times into 0, as clamp alone would let
                // NaN through. In a state of 2 seconds, 3 becomes 2 and -1 becomes 0.
                time = std::clamp(time > 0.0f ? time : 0.0f, 0.0f, state.length);
            }
            state.events.push_back({eventSpec.function, time, eventSpec.argument});
        }
        // Stable, so events at the same time keep the order in which they were added.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        layer.states.push_back(std::move(state));
    }
    // The layer goes into the controller before its default state and transitions are resolved,
    // because FindState searches the controller's own layers. The reference taken below stays
    // valid since no further layer is added in this call.
    controller.layers_.push_back(std::move(layer));
    const int layerIndex = static_cast<int>(controller.layers_.size()) - 1;
    AnimatorLayer& built = controller.layers_.back();

    // A layer without states keeps -1 as its default, and a default named for it is not reported.
    if (!built.states.empty()) {
        built.defaultState = 0;
        if (!spec.defaultState.empty()) {
            const int named = controller.FindState(layerIndex, spec.defaultState);
            if (named >= 0)
                built.defaultState = named;
            else
                Fail("the default state '" + spec.defaultState + "' of the layer '" + spec.name +
                     "' does not exist; the first state is the default");
        }
    }

    for (const TransitionSpec& transitionSpec : spec.transitions) {
        const std::string where = "the transition from '" +
                                  (transitionSpec.fromAnyState ? std::string("any state") : transitionSpec.from) +
                                  "' to '" + transitionSpec.to + "' in the layer '" + spec.name + "'";
        // A copy of the settings, whose from and to are overwritten below with the indices found.
        AnimatorTransition transition = transitionSpec.settings;
        transition.duration = NotNegative(transition.duration);
        transition.from = AnimatorTransition::kAnyState;
        if (!transitionSpec.fromAnyState) {
            transition.from = controller.FindState(layerIndex, transitionSpec.from);
            // FindState reports an unknown name as -1, the same value as kAnyState. Without this
            // check a misspelt source would turn into a transition from any state.
            if (transition.from < 0) {
                Fail(where + " starts at an unknown state; it is left out");
                continue;
            }
        }
        transition.to = controller.FindState(layerIndex, transitionSpec.to);
        if (transition.to < 0) {
            Fail(where + " leads to an unknown state; it is left out");
            continue;
        }
        if (transition.conditions.empty() && !transition.hasExitTime) {
            // It would be taken the moment its state is entered, every time: almost surely a mistake.
            Fail(where + " has neither a condition nor an exit time; it is left out");
            continue;
        }
        // Fills in the parameter indices of the local copy, so it has to come before the copy is
        // moved into the layer.
        if (!ResolveConditions(transition.conditions, controller, where)) continue;
        built.transitions.push_back(std::move(transition));
        // Taken from the built list, not the specs, because transitions left out take up no index:
        // if the second of three is dropped, the third gets index 1. The lists below keep the
        // order of adding, which is the order of evaluation.
        const int index = static_cast<int>(built.transitions.size()) - 1;
        const AnimatorTransition& added = built.transitions.back();
        if (added.from == AnimatorTransition::kAnyState)
            built.anyStateTransitions.push_back(index);
        else
            built.states[static_cast<size_t>(added.from)].transitions.push_back(index);
    }
}

// Gives each condition the index of its parameter. The first one that is unknown or of an
// unsuitable type ends the search, and the caller drops the whole transition; keeping it without
// that condition would let it start too easily.
bool Builder::ResolveConditions(std::vector<AnimatorCondition>& conditions, const AnimatorController& controller,
                                const std::string& where) const {
    for (AnimatorCondition& condition : conditions) {
        condition.parameterIndex = controller.FindParameter(condition.parameter);
        if (condition.parameterIndex < 0) {
            Fail(where + " tests the unknown parameter '" + condition.parameter + "'; it is left out");
            return false;
        }
        const AnimatorParameterType type = controller.parameters()[static_cast<size_t>(condition.parameterIndex)].type;
        if (!Testable(condition.mode, type)) {
            Fail(where + " tests the " + AnimatorParameterTypeName(type) + " '" + condition.parameter + "' with " +
                 ModeName(condition.mode) + "; it is left out");
            return false;
        }
    }
    return true;
}

}  // namespace engine
