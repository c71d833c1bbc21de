#pragma once
// Small serializable records for state that is not a plain value: an opaque blob with its own
// version, and vectors and rotations (glm types have no field names of their own).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace rampion {

struct SimpleSaveState {
    std::string Version;
    std::vector<uint8_t> State;

    bool operator==(const SimpleSaveState&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SimpleSaveState, Version, State)

struct SaveVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    SaveVector3() = default;
    explicit SaveVector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
    glm::vec3 createVector3() const { return {x, y, z}; }

    bool operator==(const SaveVector3&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SaveVector3, x, y, z)

struct SaveQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    SaveQuaternion() = default;
    explicit SaveQuaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    // glm's constructor takes w first.
    glm::quat createQuaternion() const { return glm::quat(w, x, y, z); }

    bool operator==(const SaveQuaternion&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SaveQuaternion, x, y, z, w)

}  // namespace rampion
