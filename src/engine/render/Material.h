#pragma once
// How a surface looks: a flat colour lit by the scene's light, and an emission that glows whatever
// the light (neon lines, lamps). Renderers share a material through a shared pointer, as copies of a
// template share the template's: one material drawn on many objects is one batch for the renderer.
//
// Every material has an id of its own, never reused; the renderer batches by it. A copy is a new
// material with a new id, so changing the copy's colour never recolours the objects of the original.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Material {
public:
    explicit Material(glm::vec4 color = glm::vec4(1.0f), std::string name = {});
    Material(const Material& other);
    Material& operator=(const Material& other);

    static std::shared_ptr<Material> Create(glm::vec4 color, std::string name = {});
    // The material drawn where a renderer names none: a plain light grey.
    static const std::shared_ptr<Material>& Default();

    /** For the log and the tests. */
    std::string name;
    /** Red, green, blue in [0, 1]; alpha below 1 draws the surface see-through. */
    glm::vec4 color{1.0f};
    /** Added after lighting; black (the default) glows not at all. */
    glm::vec3 emission{0.0f};

    uint64_t id() const { return id_; }
    bool transparent() const { return color.a < 1.0f; }

private:
    static uint64_t NextId();
    uint64_t id_;
};

}  // namespace engine
