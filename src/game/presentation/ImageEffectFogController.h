#pragma once
// On a camera with a height fog: the higher the camera, the higher the mist's top (its height
// squared plus 20 meters), so that a camera swinging up over the track keeps the mist below it
// in view rather than flying out of it.
#include "engine/scene/Component.h"

namespace engine {
class HeightFog;
}

namespace rampion {

class ImageEffectFogController : public engine::ComponentOf<ImageEffectFogController> {
public:
    /** The height fog on the same object, taken when the component starts. */
    engine::HeightFog* fogScript = nullptr;

    void Start() override;
    void Update() override;
    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
