#pragma once
// The animator component: plays an AnimatorController on its object. The controller is shared
// data; the animator holds what is particular to this object: the parameter values, and per layer
// the state playing, its time and the transition under way.
//
//   auto* animator = panel->AddComponent<engine::Animator>(controller);
//   animator->SetTrigger("Show");          // the transition that tests it clears it
//   animator->Advance(dt);                 // normally the AnimationSystem's step
//   animator->CurrentStateName();          // "Showing"
//
// One step (Advance) does, layer by layer: the states playing run on by dt (times the animator's
// and the state's speed), and every event whose time they passed fires once per pass, in time
// order, including events jumped over by a long step and once per loop of a looping state; a
// transition under way runs on and completes when its duration is over; otherwise the first
// transition whose conditions hold starts (those from any state first, then the current state's),
// and the triggers it tests are cleared. A transition under way is not interrupted. Then the
// clips of the states playing are applied (blended across a transition), layer after layer.
//
// Events call, by name, the methods that components of this object bound in their MethodTable
// (every awake component whose class binds the name). A name that no component of the object can
// receive is an error in the log, once per name, when the animator first runs.
//
// Parameters are set and read by name. A name the controller does not declare, or one of another
// type, is a warning in the log (once per name) and changes nothing. Values set while the object
// is inactive are kept for when it plays. An animator only runs while it is enabled on an active
// object; switched off, it starts over from its default states and parameter values when it next
// plays, unless keepStateOnDisable is set. A copy (a template's instance) shares the controller
// and starts afresh.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator : public ComponentOf<Animator> {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}
    // Copies the settings (controller, speed, keepStateOnDisable), not the running state, the
    // parameter values or the bound setters, which belong to the original's object.
    Animator(const Animator& other);
    Animator& operator=(const Animator& other);

    // Settings.
    float speed = 1.0f;  // multiplies every step; below 0 counts as 0
    bool keepStateOnDisable = false;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Starts over with the new controller's default states and parameter values.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // --- parameters ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // A trigger by its place among the controller's parameters (AnimatorController::FindParameter),
    // for a caller that clears the same triggers every frame; a negative place does nothing.
    void ResetTrigger(int index);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // --- states, per layer (0 is the first) ---
    int layerCount() const;
    int GetLayerIndex(std::string_view name) const;
    // The state playing; during a transition still its source. Empty without a controller.
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view name, int layer = 0) const { return CurrentStateName(layer) == name; }
    // The current state's time over its length: 0.5 halfway through, 2.25 a quarter into its third loop.
    float NormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // The target of the transition under way; empty when there is none.
    const std::string& NextStateName(int layer = 0) const;
    // Switches to the state at once (ending any transition), at a fraction of its length; events
    // at that very time fire with the next step. An unknown state or layer is a warning and
    // changes nothing.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

    // One step of dt seconds; nothing unless the animator is enabled on an active object.
    void Advance(float dt);

    // --- clip targets outside the transform ---
    // A vec4 track bound under `name` (a colour, for example) hands its value to `setter`. Bound
    // setters belong to this object and are not copied. A track whose name nothing is bound to is
    // a warning, once.
    void BindVec4(std::string name, std::function<void(const glm::vec4&)> setter);

    ~Animator() override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;   // seconds into the current loop (a one-shot state keeps counting)
        int64_t loops = 0;   // loops completed
        bool fresh = true;   // not stepped since entered: the next step includes its start time
        // The normalized times before and after the last step, for exit times.
        float previousNormalized = 0.0f;
        float normalized = 0.0f;
        bool lastStepIncludedStart = false;
    };
    struct LayerRun {
        Playing current;
        Playing next;  // state -1 unless a transition is under way
        float transitionElapsed = 0.0f;
        float transitionDuration = 0.0f;
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    bool EnsureRunning();
    void ResetRunning();
    Playing Enter(int layer, int state, float normalizedTime) const;
    const AnimatorState& StateOf(int layer, const Playing& playing) const;
    // False when an event changed the animator under its feet (Play, a new controller, switched
    // off): the step ends there.
    bool StepLayer(int layer, float dt);
    bool StepState(int layer, bool next, float dt);
    bool Fire(const AnimatorState& state, const AnimationEvent& event);
    const AnimatorTransition* ChooseTransition(int layer) const;
    bool Holds(const AnimatorTransition& transition, const AnimatorState& state, const Playing& from) const;
    void Begin(int layer, const AnimatorTransition& transition);
    void ApplyClips();
    void Apply(const ClipTrack& track, const glm::vec4& value);
    void CheckEventReceivers();
    bool HasReceiver(std::string_view function) const;

    // The parameter's index when it exists with that type, else -1 after a warning (once).
    int Parameter(std::string_view name, AnimatorParameterType type) const;
    Value ValueOf(int parameter) const;
    void Set(std::string_view name, AnimatorParameterType type, Value value);
    void Unregister();
    void ReportOnce(LogLevel level, const std::string& key, const std::string& text) const;
    std::string Owner() const;
    // The layer's run when the animator is running and the layer exists, else null.
    const LayerRun* Run(int layer) const;

    std::shared_ptr<const AnimatorController> controller_;

    // Running state, never copied.
    bool running_ = false;
    // Bumped whenever the running state is replaced (Play, a new controller, switched off), so that
    // a step under way can tell that an event pulled the ground from under it.
    uint64_t generation_ = 0;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    bool receiversChecked_ = false;
    bool registered_ = false;
    bool advancing_ = false;
    std::map<std::string, std::function<void(const glm::vec4&)>, std::less<>> vec4Setters_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
