/*
 * Moves a virtual camera's own object once per call of UpdateCamera: first the position towards
 * the follow target plus its offset, then the rotation towards the aim point, measured from the
 * position just set. Both either close a damped share of the gap or jump the whole way. Enabling
 * registers the camera with the running engine and clears the flags that hold off a jump; State
 * reads the resulting pose.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RunningComponents.h"

namespace engine {
namespace {

// Incremented before use, so the first camera enabled gets 1 and 0 remains the value of one never
// enabled.
uint64_t nextActivationSerial = 0;

// The share of the remaining way that damping of `seconds` covers in one step of `deltaSeconds`.
float DampingShare(float seconds, float deltaSeconds) {
    // Tested before the step length, so an undamped camera sticks to its target even on a step of
    // 0 seconds. The negated comparison also sends NaN here.
    if (!(seconds > 0.0f)) return 1.0f;
    if (!(deltaSeconds > 0.0f)) return 0.0f;
    // Exponential, so the result does not depend on how time is sliced: with 0.5 s damping, one
    // step of 0.1 s covers 1 - exp(-0.2), about 0.18, and two steps of 0.05 s cover the same.
    return 1.0f - std::exp(-deltaSeconds / seconds);
}

}  // namespace

void VirtualCamera::OnEnable() {
    runtime_.activationSerial = ++nextActivationSerial;
    runtime_.placed = false;
    runtime_.aimed = false;
    if (Engine* engine = Engine::Current()) engine->Service<RunningComponents<VirtualCamera>>().Add(this);
}

void VirtualCamera::OnDisable() {
    if (Engine* engine = Engine::Current())
        if (auto* cameras = engine->FindService<RunningComponents<VirtualCamera>>()) cameras->Remove(this);
}

void VirtualCamera::UpdateCamera(float deltaSeconds) {
    if (!gameObject()) return;  // a template's loose copy: nothing to move
    Transform& self = transform();
    if (GameObject* target = follow.Get()) {
        const Transform& t = target->transform();
        const glm::vec3 offset = offsetSpace == OffsetSpace::Target ? t.rotation() * followOffset : followOffset;
        const glm::vec3 wanted = t.position() + offset;
        // Enabling clears placed but not followId, so the flag is what forces the jump when the
        // target is still the same one.
        const bool jump = !runtime_.placed || runtime_.followId != target->instanceId();
        const glm::vec3 current = self.position();
        const float share = jump ? 1.0f : DampingShare(positionDamping, deltaSeconds);
        self.SetPosition(current + (wanted - current) * share);
        runtime_.placed = true;
        runtime_.followId = target->instanceId();
    }
    if (GameObject* target = lookAt.Get()) {
        const glm::vec3 direction = target->transform().position() + lookAtOffset - self.position();
        // Standing on the aim point gives no direction: keep the last one.
        if (glm::length(direction) > 1e-5f) {
            const glm::quat wanted = LookRotation(direction);
            const bool jump = !runtime_.aimed || runtime_.lookAtId != target->instanceId();
            const float share = jump ? 1.0f : DampingShare(aimDamping, deltaSeconds);
            self.SetRotation(share >= 1.0f ? wanted : glm::normalize(glm::slerp(self.rotation(), wanted, share)));
            runtime_.aimed = true;
            runtime_.lookAtId = target->instanceId();
        }
    }
}

CameraState VirtualCamera::State() const { return {position(), rotation(), lens}; }
glm::vec3 VirtualCamera::position() const { return gameObject() ? transform().position() : glm::vec3(0.0f); }
glm::quat VirtualCamera::rotation() const {
    return gameObject() ? transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void VirtualCamera::RemapReferences(const InstanceMap& map) {
    // Targets inside the copied template point at their copies; targets outside stay.
    if (GameObject* target = follow.Get()) follow = map.Remap(target);
    if (GameObject* target = lookAt.Get()) lookAt = map.Remap(target);
}

VirtualCameraRef::VirtualCameraRef(VirtualCamera* camera)
    : object_(camera ? camera->gameObject() : nullptr), component_(camera) {}

VirtualCamera* VirtualCameraRef::Get() const {
    GameObject* object = object_.Get();
    if (!object || !component_) return nullptr;
    for (const auto& component : object->components())
        if (component.get() == component_)
            return component->destroyed() ? nullptr : dynamic_cast<VirtualCamera*>(component.get());
    return nullptr;
}

}  // namespace engine
