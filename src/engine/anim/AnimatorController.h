#pragma once
// The description of an animator: parameters, and layers of named states joined by transitions.
// It is data, built once (by code standing in for an editor) and shared read-only by every
// animator that plays it, templates and their copies alike; each Animator keeps its own running
// state. Build it with AnimatorControllerBuilder, which resolves names and reports mistakes once.
//
// Time in a state runs in seconds (times the state's speed). A state has a length; its normalized
// time is the time over the length, and keeps counting past 1 (a looping state's loops, or a
// finished one-shot) so that exit times and watchers can tell "played through".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/MethodTable.h"
#include "engine/anim/PropertyClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // a bool is true, or a trigger is set
    IfNot,     // a bool is false
    Greater,   // a float or int is above the threshold
    Less,      // a float or int is below the threshold
    Equals,    // an int equals the threshold
    NotEqual,  // an int differs from the threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    int parameterIndex = -1;  // resolved by the builder
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;  // state index in the layer, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // Leave no earlier than this normalized time of the source state. A one-shot state satisfies it
    // from then on; a looping state once per loop, as it passes exitTime, exitTime + 1, ...
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Seconds during which both states play and the layer reports being in transition.
    float duration = 0.0f;
    // Only for transitions from any state: whether they may restart the state already playing.
    bool canTransitionToSelf = false;
};

// A named call at a time of a state, to the method of that name on the components of the
// animator's object (see MethodTable), with an optional argument.
struct AnimationEvent {
    std::string function;
    float time = 0.0f;  // seconds into the state (the builder converts normalized times)
    MethodArgument argument;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds; 0 is a state that is over at once
    bool loop = false;
    float speed = 1.0f;   // how fast the state's time runs, never below 0
    std::vector<AnimationEvent> events;  // in time order
    std::shared_ptr<const PropertyClip> clip;
    std::vector<int> transitions;  // indices into the layer's transitions, in evaluation order
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    int defaultState = -1;  // -1 only for a layer without states
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;  // evaluated before the current state's own
};

class AnimatorController {
public:
    const std::string& name() const { return name_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }

    // -1 when there is none of that name.
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

private:
    friend class AnimatorControllerBuilder;

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

}  // namespace engine
