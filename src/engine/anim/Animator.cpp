/*
 * Plays an AnimatorController on a game object. It keeps the live parameter values and, for each
 * layer, the current state and the one being faded in. A run starts when first needed, by a
 * setter, Play or Advance. Advance then moves the time of each layer, fires the events passed on
 * the way, looks for a transition and finally writes the clip values to transforms and bound
 * setters. Event handlers may call back into the animator, so generation_ goes up whenever the run
 * is reset, dropped or sent to another state, and a step that sees it change stops at once.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimationSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// A step this many loops long (a stall, or a tiny state at a huge speed) fires each event only for
// the first loops; the rest is skipped with a warning rather than firing without end.
constexpr int64_t kMaxLoopsPerStep = 256;

// The name getters return references, so "no name" has to be a string that outlives the call.
const std::string kNoName;

// Looped states count whole loops in: length 2, time 0.5 and 3 loops give 3.25. A state played
// once simply goes past 1, so time 3 of length 2 gives 1.5. A state without length counts as
// finished.
float NormalizedOf(const AnimatorState& state, float time, int64_t loops) {
    if (state.length <= 0.0f) return 1.0f;
    const float fraction = time / state.length;
    return state.loop ? static_cast<float>(loops) + fraction : fraction;
}

}  // namespace

// --- copies and lifecycle ---

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other),
      speed(other.speed),
      keepStateOnDisable(other.keepStateOnDisable),
      controller_(other.controller_) {}

// Takes over the settings and the controller, not the run: SetController drops what was playing
// here, and the next use starts from the defaults. The bound setters and the registration stay
// this animator's own.
Animator& Animator::operator=(const Animator& other) {
    if (this == &other) return *this;
    ComponentOf<Animator>::operator=(other);
    speed = other.speed;
    keepStateOnDisable = other.keepStateOnDisable;
    SetController(other.controller_);
    return *this;
}

// The animation system holds a plain pointer, which has to be gone before the memory is. After
// OnDestroy this does nothing, as registered_ is already false.
Animator::~Animator() { Unregister(); }

// Without a current engine nothing is registered, and the animator moves only when someone calls
// Advance on it.
void Animator::Awake() {
    // Registered once, for its whole life, so that the animation step keeps the order of creation
    // however often the object is switched off and on.
    if (Engine* engine = Engine::Current()) {
        AnimationSystem::Of(*engine).Add(this);
        registered_ = true;
    }
}

// Unless the state is to be kept, switching off forgets it: the next use starts again from the
// default states and parameter values. The new generation tells a step in progress, whose event
// may have caused this, to stop.
void Animator::OnDisable() {
    if (keepStateOnDisable) return;
    running_ = false;
    ++generation_;
}

void Animator::OnDestroy() { Unregister(); }

// Can be called repeatedly. The engine or its animation system may be missing by now, so each is
// tested before the pointer is taken out.
void Animator::Unregister() {
    if (!registered_) return;
    registered_ = false;
    if (Engine* engine = Engine::Current())
        if (AnimationSystem* system = engine->FindService<AnimationSystem>()) system->Remove(this);
}

// Drops the run but does not start the new one; that waits for the next setter, Play or Advance.
// The event receivers are checked anew, since the new controller may name other methods.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    running_ = false;
    receiversChecked_ = false;
    ++generation_;
}

// --- running state ---

bool Animator::EnsureRunning() {
    if (!controller_) return false;
    // A parameter set before the first step starts the run here, so Advance finds it running and
    // does not reset the value.
    if (!running_) ResetRunning();
    return true;
}

// Needs a controller. Afterwards values_ and layers_ have one entry for each parameter and layer
// of the controller, in the same order; the indices used everywhere below depend on that.
void Animator::ResetRunning() {
    values_.clear();
    for (const AnimatorParameter& parameter : controller_->parameters()) {
        Value value;
        value.f = parameter.defaultFloat;
        value.i = parameter.defaultInt;
        // Only a Bool takes its default; a trigger starts unset whatever the controller holds for
        // it.
        value.b = parameter.type == AnimatorParameterType::Bool && parameter.defaultBool;
        values_.push_back(value);
    }
    layers_.clear();
    const auto& layers = controller_->layers();
    for (size_t i = 0; i < layers.size(); ++i) {
        LayerRun run;
        // A negative default state gives an empty entry, which the stepping and the clips pass
        // over.
        run.current = Enter(static_cast<int>(i), layers[i].defaultState, 0.0f);
        layers_.push_back(run);
    }
    running_ = true;
    ++generation_;
}

// Describes a state as just entered and changes nothing in the animator. For a loop of length 2, a
// normalized time of 2.25 becomes 2 loops and time 0.5; a state played once gets 1.5 as time 3,
// past its end.
Animator::Playing Animator::Enter(int layer, int state, float normalizedTime) const {
    Playing playing;
    playing.state = state;
    if (state < 0) return playing;
    const AnimatorState& s = controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    // Negative, infinite and NaN starts all become 0, so that no bad value gets into the running
    // time.
    const float start = std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
    if (s.loop) {
        const float whole = std::floor(start);
        // Capped before the cast, because a float beyond the range of the integer type has no
        // defined conversion.
        playing.loops = static_cast<int64_t>(std::min(whole, 1.0e9f));
        // A looping time stays below the length: rounding could otherwise land on the length
        // itself, which is already the start of the next loop.
        playing.time = std::min((start - whole) * s.length, std::nextafter(s.length, 0.0f));
    } else {
        playing.time = start * s.length;
    }
    playing.normalized = playing.previousNormalized = NormalizedOf(s, playing.time, playing.loops);
    return playing;
}

// Checks nothing: the state index has to be valid for this layer. The reference points into the
// controller and lasts as long as it does.
const AnimatorState& Animator::StateOf(int layer, const Playing& playing) const {
    return controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(playing.state)];
}

// Null unless a run is going. The test of running_ matters, because layers_ keeps its old entries
// after the run is dropped.
const Animator::LayerRun* Animator::Run(int layer) const {
    if (!running_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
    return &layers_[static_cast<size_t>(layer)];
}

std::string Animator::Owner() const {
    return gameObject() ? "Animator on '" + gameObject()->name() + "'" : std::string("Animator");
}

// One message per key and animator, so that a mistake met in each frame does not flood the log.
// The keys are kept when the controller changes, so a problem already reported stays silent.
void Animator::ReportOnce(LogLevel level, const std::string& key, const std::string& text) const {
    if (!reported_.insert(key).second) return;
    log::Write(level, text);
}

// --- parameters ---

int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    // Finds the index of a parameter of exactly this type; a trigger does not pass for a Bool.
    // Each failure is reported once and gives -1, which setters ignore and getters turn into false
    // or 0.
    if (!controller_) {
        ReportOnce(LogLevel::Warning, "no controller", Owner() + " has no controller; its parameters are ignored");
        return -1;
    }
    const int index = controller_->FindParameter(name);
    if (index < 0) {
        ReportOnce(LogLevel::Warning, "parameter " + std::string(name),
                   Owner() + ": there is no parameter named '" + std::string(name) + "'");
        return -1;
    }
    const AnimatorParameterType actual = controller_->parameters()[static_cast<size_t>(index)].type;
    if (actual != type) {
        ReportOnce(LogLevel::Warning, "type " + std::string(name),
                   Owner() + ": the parameter '" + std::string(name) + "' is a " + AnimatorParameterTypeName(actual) +
                       ", not a " + AnimatorParameterTypeName(type));
        return -1;
    }
    return index;
}

// Reading does not start the run, unlike Set. The index has to come from Parameter.
Animator::Value Animator::ValueOf(int parameter) const {
    if (running_) return values_[static_cast<size_t>(parameter)];
    // Not yet running (or switched off): what it will start with.
    const AnimatorParameter& p = controller_->parameters()[static_cast<size_t>(parameter)];
    Value value;
    value.f = p.defaultFloat;
    value.i = p.defaultInt;
    // The same rule as in ResetRunning; the two have to agree, or a value would change merely
    // because the run starts.
    value.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    return value;
}

// The name is looked up first, so an unknown one does not start a run. Being switched off is no
// obstacle: the value starts a run that goes on once the animator is enabled.
void Animator::Set(std::string_view name, AnimatorParameterType type, Value value) {
    const int index = Parameter(name, type);
    if (index < 0 || !EnsureRunning()) return;
    values_[static_cast<size_t>(index)] = value;
}

// Stays set until a transition that tests it begins, or until it is reset; steps in between do not
// clear it.
void Animator::SetTrigger(std::string_view name) {
    Value value;
    value.b = true;
    Set(name, AnimatorParameterType::Trigger, value);
}

void Animator::ResetTrigger(std::string_view name) { Set(name, AnimatorParameterType::Trigger, Value{}); }

// Clears a slot by its index without looking at the type. The index has to be one of the current
// controller's; a negative one, as from a failed lookup, is ignored.
void Animator::ResetTrigger(int index) {
    if (index < 0 || !EnsureRunning()) return;
    values_[static_cast<size_t>(index)] = Value{};
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Trigger);
    return index >= 0 && ValueOf(index).b;
}

void Animator::SetBool(std::string_view name, bool b) {
    Value value;
    value.b = b;
    Set(name, AnimatorParameterType::Bool, value);
}

bool Animator::GetBool(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Bool);
    return index >= 0 && ValueOf(index).b;
}

void Animator::SetFloat(std::string_view name, float f) {
    Value value;
    value.f = f;
    Set(name, AnimatorParameterType::Float, value);
}

float Animator::GetFloat(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Float);
    return index >= 0 ? ValueOf(index).f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int i) {
    Value value;
    value.i = i;
    Set(name, AnimatorParameterType::Int, value);
}

int Animator::GetInteger(std::string_view name) const {
    const int index = Parameter(name, AnimatorParameterType::Int);
    return index >= 0 ? ValueOf(index).i : 0;
}

// Asks without logging, for callers that do not know whether the controller has the parameter.
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// --- state queries ---

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers().size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const { return controller_ ? controller_->FindLayer(name) : -1; }

// Before the run starts this names the default state, where it would begin. During a transition it
// is still the state being left; NextStateName gives the other.
const std::string& Animator::CurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return kNoName;
    const AnimatorLayer& l = controller_->layers()[static_cast<size_t>(layer)];
    const LayerRun* run = Run(layer);
    const int state = run ? run->current.state : l.defaultState;
    return state >= 0 ? l.states[static_cast<size_t>(state)].name : kNoName;
}

float Animator::NormalizedTime(int layer) const {
    const LayerRun* run = Run(layer);
    return run && run->current.state >= 0 ? run->current.normalized : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* run = Run(layer);
    return run && run->next.state >= 0;
}

const std::string& Animator::NextStateName(int layer) const {
    const LayerRun* run = Run(layer);
    return run && run->next.state >= 0 ? StateOf(layer, run->next).name : kNoName;
}

// Jumps at once, without a blend, and drops a transition in progress. Poses and events wait for
// the next Advance.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureRunning()) {
        ReportOnce(LogLevel::Warning, "no controller", Owner() + " has no controller; its parameters are ignored");
        return;
    }
    if (layer < 0 || layer >= layerCount()) {
        // Logged at each call, since the mistake lies in this call and not in the animator's
        // setup.
        log::Warning(Owner() + ": Play(\"" + std::string(stateName) + "\") names the layer " + std::to_string(layer) +
                     ", which does not exist");
        return;
    }
    const int state = controller_->FindState(layer, stateName);
    if (state < 0) {
        log::Warning(Owner() + ": Play(\"" + std::string(stateName) + "\"): the layer '" +
                     controller_->layers()[static_cast<size_t>(layer)].name + "' has no such state");
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    run.current = Enter(layer, state, normalizedTime);
    run.next = Playing{};
    // When an event handler calls Play, this ends the step that fired the event, so that it does
    // not go on with the state just left.
    ++generation_;
}

// A setter replaces an earlier one of the same name; an empty function removes it.
void Animator::BindVec4(std::string name, std::function<void(const glm::vec4&)> setter) {
    if (setter)
        vec4Setters_[std::move(name)] = std::move(setter);
    else
        vec4Setters_.erase(name);
}

// --- stepping ---

void Animator::Advance(float dt) {
    // The order matters: a switched-off animator must not start a run merely because it is asked
    // to advance.
    if (!isActiveAndEnabled() || !EnsureRunning()) return;
    if (advancing_) {
        // From one of its own events: the running step holds references into the state.
        ReportOnce(LogLevel::Error, "nested advance", Owner() + ": Advance called from its own event; ignored");
        return;
    }
    // Clears the flag on each way out, including the early return when an event ends the step.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(advancing_);
    // Held for the whole step: an event may hand this animator another controller.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    // Done in the first step with a controller and not in Awake, so that components added in
    // between are found.
    if (!receiversChecked_) {
        receiversChecked_ = true;
        CheckEventReceivers();
    }
    // There is no playing backwards: a negative speed stands still, and a step that is negative or
    // not finite becomes 0. A step of 0 still tests the transitions and writes the poses.
    float step = dt * std::max(speed, 0.0f);
    if (!std::isfinite(step) || step < 0.0f) step = 0.0f;
    // False means that a handler changed the run or switched the animator off. The remaining
    // layers and the clips are then left for the next step.
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer)
        if (!StepLayer(layer, step)) return;
    ApplyClips();
}

// Moves one layer; false asks Advance to stop. A layer takes at most one transition per step, and
// none while a blend is running, so blends cannot be interrupted by conditions.
bool Animator::StepLayer(int layer, float dt) {
    if (layers_[static_cast<size_t>(layer)].current.state < 0) return true;
    // The state being left runs on during a blend and still fires its events.
    if (!StepState(layer, false, dt)) return false;
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    if (run.next.state >= 0) {
        if (!StepState(layer, true, dt)) return false;
        LayerRun& still = layers_[static_cast<size_t>(layer)];
        // The blend is timed in the animator's step, not in either state's speed. With a duration
        // of 0.25 and steps of 0.1 it ends in the third step.
        still.transitionElapsed += dt;
        if (still.transitionElapsed >= still.transitionDuration) {
            // The new state keeps the time it reached during the blend; it does not start over.
            still.current = still.next;
            still.next = Playing{};
        }
        return true;
    }
    if (const AnimatorTransition* transition = ChooseTransition(layer)) Begin(layer, *transition);
    return true;
}

// Moves one Playing forward, then fires the events it passed. It holds references into the run and
// the controller, so it has to return as soon as Fire says the run has changed.
bool Animator::StepState(int layer, bool next, float dt) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    Playing& playing = next ? run.next : run.current;
    const AnimatorState& state = StateOf(layer, playing);
    // The first step counts its start too, or an event at time 0 would be missed. Later steps
    // leave the start out, because the step before already included that moment as its end.
    const bool includeStart = playing.fresh;
    const float start = playing.time;
    const float end = start + dt * state.speed;
    const auto passes = [&](float at) { return (includeStart ? at >= start : at > start) && at <= end; };

    // Collected first and fired after the time has moved on, so that a handler sees the new time.
    std::vector<const AnimationEvent*> due;
    playing.fresh = false;
    playing.lastStepIncludedStart = includeStart;
    // Kept for Holds, which has to know what stretch this step covered.
    playing.previousNormalized = playing.normalized;
    if (state.loop) {
        // From 0.9 to 2.2 in a loop of length 1 there are 2 wraps, and the events are tried at
        // offsets 0, 1 and 2: one at 0.1 fires twice, at 1.1 and 2.1, one at 0.5 once, at 1.5.
        const float wraps = std::floor(end / state.length);
        const int64_t loops = static_cast<int64_t>(std::min(wraps, 1.0e9f));
        if (loops > kMaxLoopsPerStep)
            ReportOnce(LogLevel::Warning, "loops " + state.name,
                       Owner() + ": a step ran the state '" + state.name + "' through " + std::to_string(loops) +
                           " loops; the events of only " + std::to_string(kMaxLoopsPerStep) + " fired");
        for (int64_t k = 0; k <= std::min(loops, kMaxLoopsPerStep); ++k) {
            const float base = static_cast<float>(k) * state.length;
            for (const AnimationEvent& event : state.events)
                if (passes(base + event.time)) due.push_back(&event);
        }
        // The full number of loops counts, even those whose events were left out.
        playing.loops += loops;
        playing.time = std::clamp(end - wraps * state.length, 0.0f, std::nextafter(state.length, 0.0f));
    } else {
        for (const AnimationEvent& event : state.events)
            if (passes(event.time)) due.push_back(&event);
        // Not stopped at the length, so the normalized time can pass 1 and an exit time above 1
        // can be reached. ClipTime holds the pose at the end.
        playing.time = end;
    }
    playing.normalized = NormalizedOf(state, playing.time, playing.loops);

    // When a handler changes the run, the events still waiting belong to the old one and are
    // dropped.
    for (const AnimationEvent* event : due)
        if (!Fire(state, *event)) return false;
    return true;
}

// Calls each awake component that has the method, not just the first. Returns false when the step
// must not go on; a missing receiver is only reported.
bool Animator::Fire(const AnimatorState& state, const AnimationEvent& event) {
    GameObject* object = gameObject();
    if (!object) return true;
    Engine* engine = Engine::Current();
    const uint64_t generation = generation_;
    bool received = false;
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < object->components().size(); ++i) {
        Component* component = object->components()[i].get();
        if (!component->awake() || component->destroyed()) continue;
        const MethodInvoker* invoke = method_registry::Find(*component, event.function);
        if (!invoke) continue;
        received = true;
        if (engine)
            engine->SafeCall(*component, "The animation event", [&] { (*invoke)(*component, event.argument); });
        else
            (*invoke)(*component, event.argument);
        // Tested after each call, before anything of the run is used again. The second test is
        // needed because an animator that keeps its state can be switched off without a new
        // generation.
        if (generation_ != generation || !isActiveAndEnabled()) return false;
    }
    if (!received)
        ReportOnce(LogLevel::Error, "event " + event.function,
                   Owner() + ": no component has a method '" + event.function + "' for the event of the state '" +
                       state.name + "'");
    return true;
}

// Looks through all states, also those not yet entered, so that a wrong method name shows up
// early. It uses the same message key as Fire, which keeps the two from reporting it twice.
void Animator::CheckEventReceivers() {
    for (const AnimatorLayer& layer : controller_->layers())
        for (const AnimatorState& state : layer.states)
            for (const AnimationEvent& event : state.events)
                if (!HasReceiver(event.function))
                    ReportOnce(LogLevel::Error, "event " + event.function,
                               Owner() + ": no component has a method '" + event.function +
                                   "' for the event of the state '" + state.name + "'");
}

// A component that is not awake yet counts here, though Fire would skip it: it may be awake by the
// time the event comes.
bool Animator::HasReceiver(std::string_view function) const {
    if (!gameObject()) return false;
    for (const auto& component : gameObject()->components())
        if (!component->destroyed() && method_registry::Find(*component, function)) return true;
    return false;
}

// The transitions from any state go first, then those of the current state; within each list the
// first that holds wins, so the order in the controller is the priority.
const AnimatorTransition* Animator::ChooseTransition(int layer) const {
    const AnimatorLayer& l = controller_->layers()[static_cast<size_t>(layer)];
    const Playing& current = layers_[static_cast<size_t>(layer)].current;
    const AnimatorState& state = StateOf(layer, current);
    for (int index : l.anyStateTransitions) {
        const AnimatorTransition& transition = l.transitions[static_cast<size_t>(index)];
        // Without this, a condition that stays true would restart the state it has just led to.
        if (transition.to == current.state && !transition.canTransitionToSelf) continue;
        if (Holds(transition, state, current)) return &transition;
    }
    for (int index : state.transitions) {
        const AnimatorTransition& transition = l.transitions[static_cast<size_t>(index)];
        if (Holds(transition, state, current)) return &transition;
    }
    return nullptr;
}

// True when the exit time, if there is one, and all conditions are met. A transition with neither
// holds at once.
bool Animator::Holds(const AnimatorTransition& transition, const AnimatorState& state, const Playing& from) const {
    if (transition.hasExitTime) {
        const float exit = transition.exitTime;
        if (from.normalized < exit) return false;
        // With an exit time of 0.75, a step from 1.6 to 1.8 passes 1.75 and holds. One from 1.8 to
        // 1.9 does not, as the next point is 2.75: a condition that comes true late waits for the
        // next loop. States played once have no such wait.
        if (state.loop) {
            // Once per loop: the step must have passed exit + k for some whole k >= 0.
            float target = exit + std::max(0.0f, std::ceil(from.previousNormalized - exit));
            // If the step began exactly on the exit point, the step before already covered it, so
            // the next loop's point counts instead. Only a step that included its own start may
            // use it.
            if (target == from.previousNormalized && !from.lastStepIncludedStart) target += 1.0f;
            if (target > from.normalized) return false;
        }
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        const Value& value = values_[static_cast<size_t>(condition.parameterIndex)];
        const bool isFloat = controller_->parameters()[static_cast<size_t>(condition.parameterIndex)].type ==
                             AnimatorParameterType::Float;
        // Greater and Less work on both number types; an Int is compared as a float.
        const float number = isFloat ? value.f : static_cast<float>(value.i);
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::If: holds = value.b; break;
            case AnimatorConditionMode::IfNot: holds = !value.b; break;
            case AnimatorConditionMode::Greater: holds = number > condition.threshold; break;
            case AnimatorConditionMode::Less: holds = number < condition.threshold; break;
            // Whole numbers only: the threshold loses its fraction, so 2.7 tests for 2.
            case AnimatorConditionMode::Equals: holds = value.i == static_cast<int>(condition.threshold); break;
            case AnimatorConditionMode::NotEqual: holds = value.i != static_cast<int>(condition.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

void Animator::Begin(int layer, const AnimatorTransition& transition) {
    // The transition that tests a trigger uses it up.
    for (const AnimatorCondition& condition : transition.conditions)
        if (controller_->parameters()[static_cast<size_t>(condition.parameterIndex)].type ==
            AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(condition.parameterIndex)].b = false;
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    const Playing target = Enter(layer, transition.to, 0.0f);
    // Without a duration the state is switched within this step, and a blend weight never has to
    // be divided by zero.
    if (transition.duration <= 0.0f) {
        run.current = target;
        run.next = Playing{};
        return;
    }
    // The old state stays current until the blend is over. Both are moved from the next step on;
    // in this one the weight is 0 and the new state has no say in values that both clips drive.
    run.next = target;
    run.transitionElapsed = 0.0f;
    run.transitionDuration = transition.duration;
}

// --- clips ---

namespace {

// A looping time is already within the length. A state played once is held at its end, however far
// its time has run on.
float ClipTime(const AnimatorState& state, float time) {
    if (state.length <= 0.0f) return std::numeric_limits<float>::max();  // over at once: its end pose
    return state.loop ? time : std::min(time, state.length);
}

const ClipTrack* SameTarget(const PropertyClip* clip, const ClipTrack& track) {
    if (!clip) return nullptr;
    for (const ClipTrack& other : clip->tracks())
        if (other.SameTarget(track)) return &other;
    return nullptr;
}

}  // namespace

// Writes the poses after all layers have moved. Layers are not mixed: where two drive the same
// value, the later layer overwrites the earlier.
void Animator::ApplyClips() {
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
        const LayerRun& run = layers_[static_cast<size_t>(layer)];
        if (run.current.state < 0) continue;
        const AnimatorState& from = StateOf(layer, run.current);
        const PropertyClip* fromClip = from.clip.get();
        const AnimatorState* to = run.next.state >= 0 ? &StateOf(layer, run.next) : nullptr;
        const PropertyClip* toClip = to ? to->clip.get() : nullptr;
        // The share of the new state: 0.1 of a blend of 0.25 gives 0.4. Without a transition it is
        // 0.
        const float weight =
            to && run.transitionDuration > 0.0f ? std::clamp(run.transitionElapsed / run.transitionDuration, 0.0f, 1.0f)
                                                : 0.0f;
        if (fromClip)
            for (const ClipTrack& track : fromClip->tracks()) {
                glm::vec4 value = track.Sample(ClipTime(from, run.current.time));
                // Only a value that both clips drive is blended. One found only in the old clip is
                // written in full until the blend ends.
                if (const ClipTrack* other = SameTarget(toClip, track))
                    value = BlendTrackValues(track.property, value, other->Sample(ClipTime(*to, run.next.time)), weight);
                Apply(track, value);
            }
        // Values that only the new clip drives apply in full from the start of the blend, as there
        // is nothing to blend them with.
        if (toClip)
            for (const ClipTrack& track : toClip->tracks())
                if (!SameTarget(fromClip, track)) Apply(track, track.Sample(ClipTime(*to, run.next.time)));
    }
}

// Writes one value, either to a bound setter or to a transform. A target that is not there is
// reported once and skipped, and the other tracks still apply.
void Animator::Apply(const ClipTrack& track, const glm::vec4& value) {
    if (track.property == ClipProperty::Vec4) {
        auto it = vec4Setters_.find(track.binding);
        if (it == vec4Setters_.end()) {
            ReportOnce(LogLevel::Warning, "binding " + track.binding,
                       Owner() + ": nothing is bound to the clip value '" + track.binding + "'");
            return;
        }
        const auto& setter = it->second;
        if (Engine* engine = Engine::Current())
            engine->SafeCall(*this, "A clip value setter", [&] { setter(value); });
        else
            setter(value);
        return;
    }
    GameObject* target = gameObject();
    // An empty path means the animator's own object. The path is searched each time, so a child
    // that is added or renamed later is found without binding anew.
    if (target && !track.path.empty()) target = target->FindChildByPath(track.path);
    if (!target) {
        ReportOnce(LogLevel::Warning, "path " + track.path,
                   Owner() + ": the clip's object '" + track.path + "' is not found");
        return;
    }
    Transform& transform = target->transform();
    switch (track.property) {
        case ClipProperty::LocalPosition: transform.localPosition = glm::vec3(value); break;
        case ClipProperty::LocalEulerAngles: transform.SetLocalEulerAngles(glm::vec3(value)); break;
        case ClipProperty::LocalRotation: transform.localRotation = TrackValueToQuat(value); break;
        case ClipProperty::LocalScale: transform.localScale = glm::vec3(value); break;
        case ClipProperty::Vec4: break;
    }
}

}  // namespace engine
