/*
 * Picks one virtual camera per step and writes its view, or a blend's, to the object and Camera
 * the brain sits on. Calls made between steps only edit the explicit list and a pending request;
 * Step then updates the cameras, chooses one, settles the pending request against that choice,
 * advances the active blend and writes the result. The last view stays in runtime_.output, from
 * which an interrupted blend continues.
 */
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/TimedCameraBlend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RunningComponents.h"

namespace engine {
namespace {

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A quaternion of almost no length has no direction to normalise, so it is refused along with the
// non-finite ones.
bool IsUsableRotation(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::length(q) > 1e-6f;
}

bool IsFinite(const Lens& lens) {
    return std::isfinite(lens.fieldOfView) && std::isfinite(lens.nearClipPlane) && std::isfinite(lens.farClipPlane);
}

// The blend's view, field by field, where it is usable; the live camera's own view elsewhere.
CameraState BlendedView(const CameraBlend& blend, const CameraState& live) {
    CameraState view = live;
    if (const glm::vec3 p = blend.BlendPosition(); IsFinite(p)) view.position = p;
    // A blend may return a quaternion that is not of unit length; one with w = 2 and the rest 0 is
    // stored with w = 1.
    if (const glm::quat q = blend.BlendOrientation(); IsUsableRotation(q)) view.rotation = glm::normalize(q);
    if (const Lens lens = blend.BlendLens(); IsFinite(lens)) view.lens = lens;
    return view;
}

}  // namespace

void CameraBrain::AddCamera(VirtualCamera* camera) {
    if (!camera) {
        log::Warning("CameraBrain: no camera to add");
        return;
    }
    auto& added = runtime_.added;
    const VirtualCameraRef ref(camera);
    // Erasing before the push keeps a camera listed once: with A, B in the list, adding A again
    // gives B, A.
    added.erase(std::remove(added.begin(), added.end(), ref), added.end());
    added.push_back(ref);
    // A plain add after an explicit blend overrides that blend's request.
    runtime_.pendingCamera = VirtualCameraRef();
    runtime_.pendingBlend.reset();
}

void CameraBrain::AddCamera(VirtualCamera* camera, std::shared_ptr<CameraBlend> blend) {
    // The plain add has to come first, because it clears the pending request that is stored below.
    // It also logs a null camera, so the check after it returns silently.
    AddCamera(camera);
    if (!camera) return;
    runtime_.pendingCamera = camera;
    runtime_.pendingBlend = std::move(blend);
}

void CameraBrain::BlendTo(VirtualCamera* camera, BlendDefinition blend) {
    if (!camera) {
        log::Warning("CameraBrain: no camera to blend to");
        return;
    }
    if (!runtime_.hasOutput) {
        AddCamera(camera);  // nothing shown yet, nothing to blend from
        return;
    }
    // A steady live camera is itself the from end. In mid-blend, or once the live camera is gone,
    // the blend starts from the last output view instead, so the picture does not jump to an end
    // it was not showing.
    VirtualCamera* current = liveCamera();
    if (current && !IsBlending())
        AddCamera(camera, std::make_shared<TimedCameraBlend>(current, camera, blend));
    else
        AddCamera(camera, std::make_shared<TimedCameraBlend>(runtime_.output, camera, blend));
}

void CameraBrain::RemoveCamera(VirtualCamera* camera) {
    if (!camera) return;
    auto& added = runtime_.added;
    const VirtualCameraRef ref(camera);
    added.erase(std::remove(added.begin(), added.end(), ref), added.end());
    // Without this, a removed camera that still wins through the priority list would start the
    // blend asked for earlier.
    if (runtime_.pendingCamera == ref) {
        runtime_.pendingCamera = VirtualCameraRef();
        runtime_.pendingBlend.reset();
    }
}

bool CameraBrain::IsAdded(const VirtualCamera* camera) const {
    if (!camera) return false;
    return std::any_of(runtime_.added.begin(), runtime_.added.end(),
                       [&](const VirtualCameraRef& ref) { return ref.Get() == camera; });
}

Camera* CameraBrain::outputCamera() const { return gameObject() ? gameObject()->GetComponent<Camera>() : nullptr; }

VirtualCamera* CameraBrain::ChooseLiveCamera(const std::vector<VirtualCamera*>& active) const {
    // Walks from the back, where the latest add sits. Inactive entries are passed over but stay
    // listed, so they can win again once enabled.
    for (auto it = runtime_.added.rbegin(); it != runtime_.added.rend(); ++it)
        if (VirtualCamera* camera = it->Get(); camera && camera->isActiveAndEnabled()) return camera;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : active) {
        if (!camera->joinsPriorityList) continue;
        // With priorities 10, 20, 20 and serials 5, 3, 7, the second camera replaces the first on
        // priority and the third replaces the second on its serial.
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->activationSerial() > best->activationSerial()))
            best = camera;
    }
    return best;
}

// Tells a camera that was merely outranked from one that dropped out; null, as for a destroyed
// camera, counts as dropped out.
bool CameraBrain::StillEligible(VirtualCamera* camera) const {
    return camera && camera->isActiveAndEnabled() && (camera->joinsPriorityList || IsAdded(camera));
}

void CameraBrain::StartChange(VirtualCamera* previous, VirtualCamera* chosen) {
    auto& blend = runtime_.activeBlend;
    // A camera that dropped out leaves no view worth blending from: cut.
    if (!chosen || !runtime_.hasOutput || !StillEligible(previous)) {
        blend.reset();
        return;
    }
    // Both cameras are non-null here, so a provider may read them unchecked. While a provider is
    // set, defaultBlend is not consulted.
    const BlendDefinition definition = blendProvider ? blendProvider(previous, chosen) : defaultBlend;
    if (definition.IsCut())
        blend.reset();
    else if (blend)  // cut short: go on from what was on screen, not from either end
        blend = std::make_shared<TimedCameraBlend>(runtime_.output, chosen, definition);
    else
        blend = std::make_shared<TimedCameraBlend>(previous, chosen, definition);
}

void CameraBrain::Step(float deltaSeconds) {
    // A negative or non-finite step would spoil the cameras' and the blend's time. The rest of the
    // step still runs with 0, and only the first such step is logged.
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0f) {
        if (!runtime_.reportedBadStep)
            log::Error("CameraBrain: a step of " + std::to_string(deltaSeconds) + " seconds; stepping by 0 instead");
        runtime_.reportedBadStep = true;
        deltaSeconds = 0.0f;
    }
    Engine* engine = Engine::Current();
    if (!engine || !gameObject()) return;  // a brain on no object has no camera to drive

    std::vector<VirtualCamera*>& active = runtime_.active;
    active.clear();
    if (auto* cameras = engine->FindService<RunningComponents<VirtualCamera>>())
        cameras->ForEach(*engine, [&active](VirtualCamera* camera) {
            active.push_back(camera);
            return true;
        });
    // Runs before the choice, so that whichever camera wins, its State() read below already
    // belongs to this step.
    for (VirtualCamera* camera : active) camera->UpdateCamera(deltaSeconds);

    auto& added = runtime_.added;
    added.erase(std::remove_if(added.begin(), added.end(), [](const VirtualCameraRef& ref) { return !ref; }),
                added.end());

    VirtualCamera* previous = runtime_.live.Get();
    VirtualCamera* chosen = ChooseLiveCamera(active);
    // The pending blend starts only if its camera won the choice, even if that camera was live
    // already. If another camera won, the change is handled as an automatic one. With no camera
    // chosen, StartChange runs every time, which drops any blend left over.
    if (runtime_.pendingBlend && runtime_.pendingCamera.Get() == chosen && chosen)
        runtime_.activeBlend = runtime_.pendingBlend;
    else if (chosen != previous || !chosen)
        StartChange(previous, chosen);
    // A request lasts for one step, used or not, so a blend whose camera lost the choice cannot
    // start later.
    runtime_.pendingCamera = VirtualCameraRef();
    runtime_.pendingBlend.reset();
    runtime_.live = chosen;

    if (auto& blend = runtime_.activeBlend) {
        // A new blend advances in the step that starts it, so its first view is already one step
        // in. One that completes here is dropped before the view is taken, and the chosen camera's
        // own state is shown.
        blend->Advance(deltaSeconds);
        if (blend->IsComplete()) blend.reset();
    }
    if (!chosen) return;  // nothing to film through: the real camera keeps its last view
    runtime_.output = runtime_.activeBlend ? BlendedView(*runtime_.activeBlend, chosen->State()) : chosen->State();
    runtime_.hasOutput = true;
    WriteOutput();
}

void CameraBrain::WriteOutput() {
    const CameraState& view = runtime_.output;
    transform().SetPosition(view.position);
    transform().SetRotation(view.rotation);
    // The transform is written before this lookup, so the object moves even without a Camera; the
    // error is logged once, not every step.
    if (Camera* camera = outputCamera()) {
        camera->SetLens(view.lens);
    } else if (!runtime_.reportedNoCamera) {
        log::Error("CameraBrain: no Camera on " + gameObject()->name() + "; the view moves the object only");
        runtime_.reportedNoCamera = true;
    }
}

void CameraBrain::OnEnable() {
    if (Engine* engine = Engine::Current()) {
        CameraSystem::Of(*engine).Add(this);
        engine->Service<RunningComponents<CameraBrain>>().Add(this);
    }
}

void CameraBrain::OnDisable() {
    if (Engine* engine = Engine::Current()) {
        if (CameraSystem* system = engine->FindService<CameraSystem>()) system->Remove(this);
        if (auto* brains = engine->FindService<RunningComponents<CameraBrain>>()) brains->Remove(this);
    }
}

CameraBrain* CameraBrain::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // The tagged camera's brain counts only while active and enabled; otherwise the first running
    // brain serves, whichever camera it drives.
    if (Camera* main = Camera::main())
        if (auto* brain = main->gameObject()->GetComponent<CameraBrain>(); brain && brain->isActiveAndEnabled())
            return brain;
    auto* brains = engine->FindService<RunningComponents<CameraBrain>>();
    return brains ? brains->First(*engine, [](CameraBrain*) { return true; }) : nullptr;
}

Lens CameraBrain::ActiveCameraLens() {
    if (CameraBrain* brain = Main())
        if (Camera* camera = brain->outputCamera()) return camera->lens();
    // Reached when there is no brain, or when the brain's object has no Camera.
    if (Camera* camera = Camera::main()) return camera->lens();
    return Lens{};
}

}  // namespace engine
