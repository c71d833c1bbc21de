#pragma once
// A virtual camera: a viewpoint that the camera brain can film through. It places its own object
// behind a follow target (the body) and turns it towards an aim target (the aim); the brain picks
// the live one among all virtual cameras, mixes between them and drives the one real camera.
//
// Without a follow target the camera stays where its object is, so other components may move it;
// without an aim target it keeps its object's rotation. A target that is destroyed counts as none:
// the camera holds its last pose.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/CameraState.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class VirtualCamera : public ComponentOf<VirtualCamera> {
public:
    enum class OffsetSpace {
        World,   // the offset keeps its world direction whichever way the target turns
        Target,  // the offset turns with the target (behind it stays behind it)
    };

    /** Among the cameras that join the priority list, the highest priority is live. */
    int priority = 10;
    /** Off: the brain films through this camera only when game code adds it explicitly. */
    bool joinsPriorityList = true;
    /** The object the body keeps its offset from; none leaves the position alone. */
    WeakRef follow;
    /** The object the aim looks at; none leaves the rotation alone. */
    WeakRef lookAt;
    Lens lens;

    /** Where the camera stands relative to the follow target, in meters. */
    glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
    OffsetSpace offsetSpace = OffsetSpace::World;
    /** Seconds in which the body closes about two thirds (1 − 1/e) of the way to where it should
     *  be; 0 sticks to the target. */
    float positionDamping = 0.0f;
    /** The point looked at, relative to the aim target, in world axes (e.g. a little ahead of it). */
    glm::vec3 lookAtOffset{0.0f};
    /** Like positionDamping, for the turn towards the aim point. */
    float aimDamping = 0.0f;

    // One step of body and aim, `deltaSeconds` after the last one. The brain calls it once per
    // step for every active camera, so that damping runs on the brain's clock. The first step after
    // the camera is enabled, or after its follow target changes, jumps straight to the target.
    void UpdateCamera(float deltaSeconds);

    // The camera's current view: its object's world pose and its lens.
    CameraState State() const;
    glm::vec3 position() const;
    glm::quat rotation() const;

    // Grows every time some virtual camera is enabled: among equal priorities the most recently
    // activated one wins.
    uint64_t activationSerial() const { return runtime_.activationSerial; }

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const InstanceMap& map) override;

private:
    // What the camera learns while it runs; a copy (a template's instance) starts afresh.
    struct Runtime {
        uint64_t activationSerial = 0;
        bool placed = false;  // the body has put the camera at its target once
        bool aimed = false;
        uint64_t followId = 0;
        uint64_t lookAtId = 0;

        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime runtime_;
};

// A reference to a virtual camera that may be destroyed while it is held (with its object or on
// its own): Get() answers null from then on.
class VirtualCameraRef {
public:
    VirtualCameraRef() = default;
    VirtualCameraRef(VirtualCamera* camera);  // NOLINT(google-explicit-constructor): stands in for a pointer

    VirtualCamera* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    VirtualCamera* operator->() const { return Get(); }
    // Same camera, alive or not.
    friend bool operator==(const VirtualCameraRef& a, const VirtualCameraRef& b) {
        return a.object_ == b.object_ && a.component_ == b.component_;
    }

private:
    WeakRef object_;
    // Compared with the object's components, never dereferenced on its own.
    const Component* component_ = nullptr;
};

}  // namespace engine
