/*
 * Places an object relative to its parent and answers for its pose in the world. Only the local
 * position, rotation and scale are set here; world values are worked out on each call by recursing
 * through the parents up to the top-level object, so a change to a parent shows at once in its
 * descendants and the cost grows with depth. World setters go the other way, converting into the
 * parent's space before storing. The hierarchy itself belongs to the owning GameObject, to which
 * the parent, child and sibling calls are forwarded.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {
constexpr float kDegrees = 57.29577951308232f;
constexpr float kRadians = 0.017453292519943295f;
}  // namespace

// Z first, then X, then Y, about the parent's axes.
glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(degrees.x * kRadians, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(degrees.y * kRadians, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(degrees.z * kRadians, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Returns one of several equivalent triples, not necessarily the one that was set: x comes from
// asin, so it stays within 90 degrees of level. Setting (120, 0, 0) reads back as (60, 180, 180),
// the same rotation.
glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // Decompose R = Ry * Rx * Rz; angles in [0, 360).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm matrices are column-major: m[col][row].
    const float sinX = -m[2][1];
    float x, y, z;
    // Beyond this limit, about 89.7 degrees of pitch, both arguments of each atan2 below approach
    // zero and yaw and roll can't be told apart.
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(std::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        x = sinX > 0 ? 1.5707963f : -1.5707963f;
        // With roll taken as 0, yaw carries the combined turn: at x = 90, yaw 30 and roll 10 give
        // y = 20; at x = -90 they give 40.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // fmod keeps the sign, so -30 becomes 330. Values that rounding leaves just under a full turn,
    // such as 359.9998, become 0 rather than flickering between the two ends.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 359.9995f) deg = 0.0f;
        return deg;
    };
    return {wrap(x * kDegrees), wrap(y * kDegrees), wrap(z * kDegrees)};
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = EulerToQuat(degrees); }
glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localMatrix() const {
    // Translation x rotation x scale, written out: the rotation's columns scaled, the position as
    // the last column. The same numbers as multiplying the three matrices (every term the product
    // adds is an exact 0 or 1 times a value), for a third of the work: every drawn object and
    // every collider asks for its matrix each frame.
    glm::mat4 local = glm::mat4_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = glm::vec4(localPosition, 1.0f);
    return local;
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (const Transform* p = parent()) return p->localToWorldMatrix() * localMatrix();
    return localMatrix();
}

// Needs a non-zero scale on each axis all the way up, since a flattened matrix has no inverse;
// SetPosition under a parent relies on this too.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->TransformPoint(localPosition);
    return localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (const Transform* p = parent())
        localPosition = p->InverseTransformPoint(world);
    else
        localPosition = world;
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) return p->rotation() * localRotation;
    return localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent times local, so the parent's inverse must stand on the left.
    if (const Transform* p = parent())
        localRotation = glm::inverse(p->rotation()) * world;
    else
        localRotation = world;
}

// Multiplies per axis and ignores rotation, so it is inexact for a turned child of an unevenly
// scaled parent.
glm::vec3 Transform::lossyScale() const {
    if (const Transform* p = parent()) return p->lossyScale() * localScale;
    return localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Rotation only: position and scale play no part, unlike in TransformPoint.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// The delta is in world units either way; under a parent of scale 2, moving by 1 changes
// localPosition by 0.5.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

// Multiplying on the right turns the object about its own current axes; on the left it would turn
// about the parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) { localRotation = localRotation * EulerToQuat(eulerDegrees); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(owner_->childCount()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= owner_->childCount()) return nullptr;
    return &owner_->child(static_cast<size_t>(index))->transform();
}

int Transform::GetSiblingIndex() const { return owner_->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndex(index); }
void Transform::SetAsFirstSibling() { owner_->SetAsFirstSibling(); }
void Transform::SetAsLastSibling() { owner_->SetAsLastSibling(); }

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = owner_->FindChildByPath(path);
    return found ? &found->transform() : nullptr;
}

}  // namespace engine
