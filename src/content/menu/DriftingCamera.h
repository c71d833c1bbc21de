#pragma once
// Moves its object slowly to and fro around where it was placed: a sway from side to side with a
// gentle rise and fall, on the scene's clock, so the view behind the menu lives without ever
// drawing the eye. A virtual camera on the same object keeps aiming at its target meanwhile.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace content::menu {

class DriftingCamera : public engine::ComponentOf<DriftingCamera> {
public:
    /** How far it sways, meters, along x, y and z. */
    glm::vec3 amplitude{0.9f, 0.25f, 0.4f};
    /** Seconds for one full sway from side to side and back. */
    float periodSeconds = 30.0f;

    void Start() override;
    void Update() override;

private:
    glm::vec3 centre_{0.0f};
    float elapsed_ = 0.0f;
};

}  // namespace content::menu
