#include "engine/render/Material.h"

#include <atomic>

namespace engine {

uint64_t Material::NextId() {
    // Materials may be made off the main thread (content loading); ids must still never repeat.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Material::Material(glm::vec4 color, std::string name) : name(std::move(name)), color(color), id_(NextId()) {}

Material::Material(const Material& other)
    : name(other.name), color(other.color), emission(other.emission), id_(NextId()) {}

Material& Material::operator=(const Material& other) {
    // Takes the other's looks and keeps its own identity: the objects drawn with this material
    // change, the other's do not.
    name = other.name;
    color = other.color;
    emission = other.emission;
    return *this;
}

std::shared_ptr<Material> Material::Create(glm::vec4 color, std::string name) {
    return std::make_shared<Material>(color, std::move(name));
}

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = Create({0.8f, 0.8f, 0.8f, 1.0f}, "Default");
    return material;
}

}  // namespace engine
