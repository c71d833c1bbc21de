/*
 * Computes the view between two cameras from their current poses and the two weights. Position and
 * orientation share MixFactor, so they move in step, while the lens is read from the camera brain
 * unmixed.
 */
#include "game/presentation/CustomBlendProvider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/CameraBrain.h"

namespace rampion {

CustomBlendProvider::CustomBlendProvider(engine::VirtualCamera* from, engine::VirtualCamera* to)
    : FromCam(from), ToCam(to) {}

// Dividing by the sum means the weights need not add up to 1: from 1 and to 3 gives 0.75. Two zero
// weights give 0/0, which is not a number.
float CustomBlendProvider::FromToBlendWeight() const { return ToCamWeight / (ToCamWeight + FromCamWeight); }

float CustomBlendProvider::MixFactor() const {
    const float w = FromToBlendWeight();
    return std::isnan(w) ? w : std::clamp(w, 0.0f, 1.0f);
}

glm::vec3 CustomBlendProvider::BlendPosition() const {
    const engine::VirtualCamera* from = FromCam.Get();
    const engine::VirtualCamera* to = ToCam.Get();
    if (!from && !to) return glm::vec3(std::numeric_limits<float>::quiet_NaN());
    const glm::vec3 a = from ? from->position() : to->position();
    // With one camera gone both ends are equal, so any finite factor yields the remaining camera's
    // position.
    const glm::vec3 b = to ? to->position() : a;
    return a + (b - a) * MixFactor();
}

glm::quat CustomBlendProvider::BlendOrientation() const {
    const engine::VirtualCamera* from = FromCam.Get();
    const engine::VirtualCamera* to = ToCam.Get();
    if (!from && !to) return glm::quat(0.0f, 0.0f, 0.0f, 0.0f);  // unusable: the brain keeps its own
    const glm::quat a = from ? from->rotation() : to->rotation();
    const glm::quat b = to ? to->rotation() : a;
    // glm::slerp takes the shorter way round.
    return glm::slerp(a, b, MixFactor());
}

engine::Lens CustomBlendProvider::BlendLens() const { return engine::CameraBrain::ActiveCameraLens(); }

}  // namespace rampion
