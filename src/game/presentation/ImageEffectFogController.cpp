/*
 * Each frame the camera's world height sets the height of the fog that Start found on the same
 * object.
 */
#include "game/presentation/ImageEffectFogController.h"

#include "engine/render/HeightFog.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/Transform.h"

namespace rampion {

void ImageEffectFogController::Start() { fogScript = GetComponent<engine::HeightFog>(); }

void ImageEffectFogController::Update() {
    if (!fogScript) return;
    const float y = transform().position().y;
    // Squaring drops the sign, so heights of 3 and -3 both give 29, and 20 is the lowest result.
    fogScript->height = y * y + 20.0f;
}

void ImageEffectFogController::RemapReferences(const engine::InstanceMap& map) {
    fogScript = map.RemapAs(fogScript);
}

}  // namespace rampion
