/*
 * Gives props their colours, parts and placement numbers. PropBuilder::Part hangs a primitive
 * under the builder's root and takes its material from SceneryPaint's cache, which lives until the
 * program ends. Placement turns a name into a number sequence; every draw advances the one state,
 * so adding, removing or reordering draws shifts all later values from that object.
 */
#include "content/look/SceneryKit.h"

#include <map>
#include <string>
#include <utility>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace content::look {

std::shared_ptr<engine::Material> SceneryPaint(std::string_view level, std::string_view name, std::string_view hex,
                                               float glow) {
    static std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> made;
    std::string key(level);
    key.append(" ").append(name);
    // The key leaves out hex and glow: the first call for a level and name fixes both, and later
    // calls get that material whatever they pass. A new shade needs a new name.
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto material = engine::Material::Create(engine::ColorFromHex(hex), key);
    material->emission = glm::vec3(material->color) * glow;
    return made.emplace(std::move(key), std::move(material)).first->second;
}

glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

engine::GameObject* PropBuilder::Part(const char* name, engine::PrimitiveMesh mesh, std::string_view paint,
                                      std::string_view hex, glm::vec3 position, glm::vec3 size, float glow,
                                      glm::quat turn) const {
    engine::GameObject* part = engine::GameObject::Create(name, root);
    part->transform().localPosition = position;
    part->transform().localRotation = turn;
    part->transform().localScale = size;
    part->AddComponent<engine::MeshRenderer>(mesh, SceneryPaint(level, paint, hex, glow));
    return part;
}

engine::GameObject* NewProp(engine::GameObject& parent, const char* name, glm::vec3 position, float yawDegrees) {
    engine::GameObject* prop = engine::GameObject::Create(name, &parent);
    prop->transform().localPosition = position;
    prop->transform().localRotation = Turn(yawDegrees, glm::vec3(0.0f, 1.0f, 0.0f));
    return prop;
}

Placement::Placement(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast stops a signed char from being sign-extended: byte 0xE9 would otherwise flip
        // the upper 24 bits too and give another sequence on such platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // xorshift never leaves 0.
    state_ = hash == 0 ? 0x9E3779B9u : hash;
}

float Placement::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits: exactly representable, so the value is the same wherever it is computed.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

int Placement::Pick(int count) {
    // Returns without drawing, so a choice of one leaves the sequence where it was.
    if (count <= 1) return 0;
    const int index = static_cast<int>(Next() * static_cast<float>(count));
    // With count 3, a draw of 0.7 gives 2.1 and so index 2. The clamp guards against a product
    // that rounds up to count.
    return index < count ? index : count - 1;
}

}  // namespace content::look
