#pragma once
// A scene's ambient light and distance fog. The scene that wants them carries one; the most
// recently enabled one counts, so a level loaded after the boot scene brings its own air.
// Without any: a grey ambient and no fog.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class RenderEnvironment : public ComponentOf<RenderEnvironment> {
public:
    static constexpr glm::vec3 kDefaultAmbient{0.35f, 0.35f, 0.35f};

    /** Light from everywhere, added to the sun's on every surface. */
    glm::vec3 ambientColor = kDefaultAmbient;
    bool fog = false;
    glm::vec3 fogColor{0.7f, 0.75f, 0.8f};
    /** Meters from the camera: clear air before the start, only fog after the end. */
    float fogStartDistance = 30.0f;
    float fogEndDistance = 90.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
