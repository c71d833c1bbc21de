/*
 * Works out world matrices by recursion up the parent chain: leaves go straight to Product,
 * transforms with children through Kept. The climb ends at a stored matrix or at a transform
 * without a parent.
 */
#include "engine/render/WorldMatrixMemo.h"

#include "engine/scene/Transform.h"

namespace engine {

glm::mat4 WorldMatrixMemo::Of(const Transform& transform) {
    return transform.childCount() > 0 ? Kept(transform) : Product(transform);
}

glm::mat4 WorldMatrixMemo::Product(const Transform& transform) {
    const Transform* parent = transform.parent();
    return parent ? Kept(*parent) * transform.localMatrix() : transform.localMatrix();
}

const glm::mat4& WorldMatrixMemo::Kept(const Transform& transform) {
    if (const auto found = kept_.find(&transform); found != kept_.end()) return found->second;
    return kept_.emplace(&transform, Product(transform)).first->second;
}

}  // namespace engine
