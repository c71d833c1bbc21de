#pragma once
// The camera brain: sits on the real camera's object and films the scene through one virtual
// camera at a time, mixing between them when the live one changes.
//
// Which camera is live, each step:
//   1. Cameras that game code added explicitly (AddCamera) come first: the most recently added one
//      that is active and enabled is live. This is how game code takes the choice over; such
//      cameras usually have joinsPriorityList switched off so that they never go live on their own.
//   2. Otherwise, among the active, enabled cameras that join the priority list, the highest
//      priority; on a tie, the one activated most recently.
// A change of live camera blends when the old one was outranked, with the blend object handed to
// AddCamera, or else the automatic blend (blendProvider for the pair, else defaultBlend). When the
// old one dropped out (removed, switched off, destroyed, or left the list) the view cuts.
//
// Step(dt) does one step: every active virtual camera updates its body and aim, the live camera is
// chosen, the blend (if any) advances, and the resulting view goes into this object's transform and
// the lens of its Camera. Nothing else moves the view, so a fixed step repeats exactly. Changes
// made between steps (AddCamera, RemoveCamera, priorities) take effect at the next step. The frame
// calls Step with the scaled frame time once per frame, after LateUpdate, so that the cameras see
// where everything has moved to and blends run on the same clock as the game code that times them.
//
// Game code that runs its own blends:
//     start->joinsPriorityList = idle->joinsPriorityList = false;
//     brain->AddCamera(start);                       // live from the next step, cut in
//     brain->AddCamera(idle, myBlend);               // myBlend mixes until it reports complete
//     brain->RemoveCamera(start);                    // once done: no blend, start is off screen
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/BlendCurve.h"
#include "engine/render/CameraBlend.h"
#include "engine/render/CameraState.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;

class CameraBrain final : public ComponentOf<CameraBrain> {
public:
    /** The automatic blend, used when a camera outranks the live one. */
    BlendDefinition defaultBlend;
    /** When set, chooses the automatic blend for a pair (from, to) instead of defaultBlend. */
    std::function<BlendDefinition(const VirtualCamera* from, const VirtualCamera* to)> blendProvider;

    // --- the explicit choice ---
    // Puts the camera on top of the explicit list (moving it there if it is listed already); it
    // goes live at the next step with the automatic blend.
    void AddCamera(VirtualCamera* camera);
    // The same, but the change runs through `blend` (until it reports complete) instead of the
    // automatic blend; the blend runs even when the camera is live already. A later AddCamera
    // before the next step replaces it.
    void AddCamera(VirtualCamera* camera, std::shared_ptr<CameraBlend> blend);
    // Blends from the current view to `camera` by `blend`, through AddCamera.
    void BlendTo(VirtualCamera* camera, BlendDefinition blend);
    // Takes the camera off the explicit list; if it was live, the next choice takes over with a cut.
    void RemoveCamera(VirtualCamera* camera);
    bool IsAdded(const VirtualCamera* camera) const;

    // One step of `deltaSeconds` (see above). While enabled, the brain is stepped by the frame's
    // cameras phase (CameraSystem); tests may call it themselves.
    void Step(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;

    // --- what the last step did ---
    VirtualCamera* liveCamera() const { return runtime_.live.Get(); }
    bool IsBlending() const { return runtime_.activeBlend != nullptr; }
    // The blend in progress, or null.
    const std::shared_ptr<CameraBlend>& activeBlend() const { return runtime_.activeBlend; }
    // The view written into the real camera; meaningless until hasOutput().
    const CameraState& outputState() const { return runtime_.output; }
    bool hasOutput() const { return runtime_.hasOutput; }
    // The real camera this brain drives: the Camera on its own object.
    Camera* outputCamera() const;

    // The brain of the main camera, else the first active brain; null when there is none.
    static CameraBrain* Main();
    // The lens of the real camera the main brain drives, else that of the main camera, else the
    // default lens.
    static Lens ActiveCameraLens();

private:
    VirtualCamera* ChooseLiveCamera(const std::vector<VirtualCamera*>& active) const;
    bool StillEligible(VirtualCamera* camera) const;
    void StartChange(VirtualCamera* previous, VirtualCamera* chosen);
    void WriteOutput();

    // Everything learnt while running; a copy of the brain starts with none of it.
    struct Runtime {
        std::vector<VirtualCameraRef> added;  // the explicit list, most recent last
        VirtualCameraRef pendingCamera;
        std::shared_ptr<CameraBlend> pendingBlend;
        VirtualCameraRef live;
        std::shared_ptr<CameraBlend> activeBlend;
        CameraState output;
        bool hasOutput = false;
        bool reportedNoCamera = false;
        bool reportedBadStep = false;
        std::vector<VirtualCamera*> active;  // scratch of each step, kept to spare the allocation

        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
    };
    Runtime runtime_;
};

}  // namespace engine
