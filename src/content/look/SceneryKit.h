#pragma once
// The small tools the scenery, the finish arch and the backdrops are built with: shared paints by
// level, a builder that adds primitive parts to a prop in the prop's own frame, and a placement
// source that gives the same numbers for the same name every time.
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/PrimitiveMesh.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace content::look {

// The axes props are turned about.
inline const glm::vec3 kX(1.0f, 0.0f, 0.0f);
inline const glm::vec3 kY(0.0f, 1.0f, 0.0f);
inline const glm::vec3 kZ(0.0f, 0.0f, 1.0f);

// One material per level and name, made once and shared by every object that wears it, so each
// colour of the scenery is one batch for the renderer. `glow` adds that much of the colour as
// emission (lamps, neon, crystals).
std::shared_ptr<engine::Material> SceneryPaint(std::string_view level, std::string_view name, std::string_view hex,
                                               float glow = 0.0f);

glm::quat Turn(float degrees, glm::vec3 axis);

// Adds parts below `root`: positions, sizes and turns in the root's frame. The shapes are a meter
// across, so a part's size is its scale.
struct PropBuilder {
    engine::GameObject* root;
    std::string_view level;
    // The side of the track the prop stands on: -1 left, +1 right, 0 neither.
    float side = 0.0f;

    engine::GameObject* Part(const char* name, engine::PrimitiveMesh mesh, std::string_view paint,
                             std::string_view hex, glm::vec3 position, glm::vec3 size, float glow = 0.0f,
                             glm::quat turn = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) const;
};

// A new, empty prop object below `parent`, standing at `position` and turned by `yawDegrees`
// about the vertical.
engine::GameObject* NewProp(engine::GameObject& parent, const char* name, glm::vec3 position, float yawDegrees);

// Numbers in [0, 1) from a name: the same name gives the same sequence on every run and machine
// (xorshift on an FNV-1a hash of the name). Placement never asks the engine's random source, whose
// state depends on everything else that drew from it.
class Placement {
public:
    explicit Placement(std::string_view name);
    float Next();
    float Range(float from, float to) { return from + (to - from) * Next(); }
    // True with probability p.
    bool Chance(float p) { return Next() < p; }
    // An index in [0, count).
    int Pick(int count);

private:
    uint32_t state_;
};

}  // namespace content::look
