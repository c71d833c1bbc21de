#pragma once
// Takes the choice of the live race camera over from the camera brain: it hands the brain one
// virtual camera at a time and drives every change as a timed blend of its own, one after
// another, in the order they were asked for. The runner spawner points the cameras at the local
// runner and asks for the "Idle" camera when the network fails.
//
// Camera 0 is the start camera, camera 1 the jump camera; cameras are asked for by the names of
// their objects. A blend time of 0 or less (or not a number) is a cut: that blend completes on its
// first frame, so the blends queued after it still come.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "game/presentation/CustomBlendProvider.h"

namespace engine {
class CameraBrain;
}

namespace rampion {

struct QueueItem {
    engine::VirtualCameraRef cam;
    float blendTime = 0.0f;
};

class CameraBlendingController : public engine::ComponentOf<CameraBlendingController> {
public:
    /** The cameras it manages; camera 0 starts, camera 1 is the jump camera. */
    std::vector<engine::VirtualCameraRef> virtualCameras;
    /** Seconds each camera of virtualCameras takes to blend in (same index). */
    std::vector<float> blendTimes;
    /** The two ends of the current (or last) blend; camera 0 when none is set. */
    engine::VirtualCameraRef cameraFrom;
    engine::VirtualCameraRef cameraTo;
    /** Length of the current blend. */
    float blendTime = 0.0f;

    // What the controller is doing; a copy of the component starts idle, with none of it.
    std::deque<QueueItem> blendQueue;
    std::shared_ptr<CustomBlendProvider> mActiveBlend;
    // The object of the camera brain it films through, while enabled.
    engine::WeakRef mCoreAssociatedWith;
    // Game time at which the current blend started.
    float mBlendStart = 0.0f;

    CameraBlendingController() = default;
    CameraBlendingController(const CameraBlendingController& other);
    CameraBlendingController& operator=(const CameraBlendingController& other);

    // Queues a blend to the first camera whose object is called `cameraName`; an unknown name is
    // logged and queues nothing.
    void BlendTo(const std::string& cameraName);
    // Starts a blend to the jump camera at once, past the queue.
    void BlendToJump();
    // Ends the active blend: the from-camera leaves the brain and the next queued blend starts
    // on the following frame.
    void FinalizeBlend();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const engine::InstanceMap& map) override;

private:
    engine::VirtualCamera* CameraAt(size_t index) const;
    float BlendTimeOf(size_t index) const;
    // The brain the controller films through, or null.
    engine::CameraBrain* Core() const;
    // Finds the brain and gives it the cameras it should show; false when there is none yet.
    bool AttachToCore();
    void StartBlend(float now);
    // How far the active blend has come at `now`: 0 at its start, 1 (or more) once its time is up.
    float BlendProgress(float now) const;

    bool reportedNoCore_ = false;
};

}  // namespace rampion
