#include "game/presentation/CameraBlendingController.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"

namespace rampion {
namespace {

// A blend time that no clock reading can reach or divide by: the change is a cut.
bool IsCut(float seconds) { return !(seconds > 0.0f) || std::isinf(seconds); }

}  // namespace

// Copies carry the scene's settings; the blends in progress stay with the original.
CameraBlendingController::CameraBlendingController(const CameraBlendingController& other)
    : ComponentOf(other),
      virtualCameras(other.virtualCameras),
      blendTimes(other.blendTimes),
      cameraFrom(other.cameraFrom),
      cameraTo(other.cameraTo) {}

CameraBlendingController& CameraBlendingController::operator=(const CameraBlendingController& other) {
    if (this != &other) {
        virtualCameras = other.virtualCameras;
        blendTimes = other.blendTimes;
        cameraFrom = other.cameraFrom;
        cameraTo = other.cameraTo;
    }
    return *this;
}

engine::VirtualCamera* CameraBlendingController::CameraAt(size_t index) const {
    return index < virtualCameras.size() ? virtualCameras[index].Get() : nullptr;
}

float CameraBlendingController::BlendTimeOf(size_t index) const {
    if (index < blendTimes.size()) return blendTimes[index];
    engine::log::Warning("CameraBlendingController: no blend time for camera " + std::to_string(index) +
                         "; it cuts in");
    return 0.0f;
}

engine::CameraBrain* CameraBlendingController::Core() const {
    engine::GameObject* object = mCoreAssociatedWith.Get();
    return object ? object->GetComponent<engine::CameraBrain>() : nullptr;
}

bool CameraBlendingController::AttachToCore() {
    engine::CameraBrain* brain = engine::CameraBrain::Main();
    // Early in a scene's start the brain may not be enabled yet; it is still the one to use.
    if (!brain)
        if (engine::Engine* engine = engine::Engine::Current()) brain = engine->FindObjectOfType<engine::CameraBrain>();
    if (!brain) return false;
    mCoreAssociatedWith = brain->gameObject();
    if (engine::VirtualCamera* from = cameraFrom.Get()) brain->AddCamera(from);
    // Enabled again after a blend: the camera it went to is the one to show, and a blend that was
    // under way when the controller was switched off goes on where the clock has got to.
    if (engine::VirtualCamera* to = cameraTo.Get(); to && !(cameraTo == cameraFrom)) {
        if (mActiveBlend)
            brain->AddCamera(to, mActiveBlend);
        else
            brain->AddCamera(to);
    }
    return true;
}

void CameraBlendingController::OnEnable() {
    // The controller alone decides which of its cameras is live.
    for (const engine::VirtualCameraRef& ref : virtualCameras) {
        if (engine::VirtualCamera* camera = ref.Get()) {
            camera->joinsPriorityList = false;
            camera->gameObject()->SetActive(true);
        }
    }
    if (!cameraFrom) cameraFrom = CameraAt(0);
    if (!cameraTo) cameraTo = CameraAt(0);
    if (!cameraFrom)
        engine::log::Warning("CameraBlendingController on " + name() + " has no start camera (camera 0)");
    reportedNoCore_ = false;
    AttachToCore();
}

void CameraBlendingController::OnDisable() {
    if (engine::CameraBrain* brain = Core()) {
        brain->RemoveCamera(cameraFrom.Get());
        brain->RemoveCamera(cameraTo.Get());
    }
    mCoreAssociatedWith.Reset();
}

void CameraBlendingController::BlendTo(const std::string& cameraName) {
    for (size_t i = 0; i < virtualCameras.size(); ++i) {
        engine::VirtualCamera* camera = virtualCameras[i].Get();
        if (camera && camera->gameObject()->name() == cameraName) {
            blendQueue.push_back({camera, BlendTimeOf(i)});
            return;
        }
    }
    engine::log::Warning("camera " + cameraName + " not found!");
}

void CameraBlendingController::BlendToJump() {
    engine::VirtualCamera* jump = CameraAt(1);
    if (!jump) {
        engine::log::Warning("CameraBlendingController on " + name() + ": jump camera (camera 1) not found!");
        return;
    }
    cameraTo = jump;
    blendTime = BlendTimeOf(1);
    if (mActiveBlend) return;  // the blend in progress now ends on the jump camera's time
    StartBlend(engine::Time::time());
}

void CameraBlendingController::StartBlend(float now) {
    // 0 is a deliberate cut; anything else that is no positive time is a scene mistake.
    if (blendTime != 0.0f && IsCut(blendTime))
        engine::log::Warning("CameraBlendingController: a blend time of " + std::to_string(blendTime) +
                             " seconds; the camera cuts in");
    mBlendStart = now;
    mActiveBlend = std::make_shared<CustomBlendProvider>(cameraFrom.Get(), cameraTo.Get());
    if (engine::CameraBrain* brain = Core())
        if (engine::VirtualCamera* to = cameraTo.Get()) brain->AddCamera(to, mActiveBlend);
}

float CameraBlendingController::BlendProgress(float now) const {
    if (IsCut(blendTime)) return 1.0f;
    const float elapsed = now - mBlendStart;
    // Both clock readings are floats: allow for their rounding, so that a blend of T seconds ends
    // on the frame at which T seconds have passed rather than one frame later.
    const float slack = 4.0f * FLT_EPSILON * std::max(std::fabs(now), blendTime);
    if (elapsed >= blendTime - slack) return 1.0f;
    return elapsed / blendTime;
}

void CameraBlendingController::Update() {
    if (!Core() && !AttachToCore() && !reportedNoCore_) {
        engine::log::Warning("CameraBlendingController on " + name() + ": no camera brain to film through");
        reportedNoCore_ = true;
    }
    const float now = engine::Time::time();
    if (!mActiveBlend && !blendQueue.empty()) {
        cameraFrom = cameraTo;
        const QueueItem item = blendQueue.front();
        blendQueue.pop_front();
        cameraTo = item.cam;
        blendTime = item.blendTime;
        StartBlend(now);
    }
    if (!mActiveBlend) return;
    const float t = BlendProgress(now);
    mActiveBlend->FromCamWeight = 1.0f - t;
    mActiveBlend->ToCamWeight = t;
    if (mActiveBlend->FromToBlendWeight() >= 1.0f) FinalizeBlend();
}

void CameraBlendingController::FinalizeBlend() {
    // The from-camera leaves only when there is another to show: not after a blend to the camera
    // already shown, nor when the camera blended to has gone meanwhile.
    if (engine::CameraBrain* brain = Core(); brain && cameraTo && !(cameraFrom == cameraTo))
        brain->RemoveCamera(cameraFrom.Get());
    if (mActiveBlend) mActiveBlend->isComplete = true;
    mActiveBlend.reset();
}

void CameraBlendingController::RemapReferences(const engine::InstanceMap& map) {
    // Cameras inside the copied hierarchy become their copies; cameras outside stay.
    for (engine::VirtualCameraRef& ref : virtualCameras) ref = map.RemapAs(ref.Get());
    cameraFrom = map.RemapAs(cameraFrom.Get());
    cameraTo = map.RemapAs(cameraTo.Get());
}

}  // namespace rampion
