#pragma once
// World matrices for one extraction, each transform's worked out once. The parts of a runner hang
// below the runner and share every matrix above them: walking the whole chain again for each
// drawn part would cost renderers × depth a frame, this costs one product per transform.
//
// Each is the product Transform::localToWorldMatrix forms (the parent's world matrix times the
// local one, in that order), so the numbers are the same to the bit. Good only while nothing
// moves: cleared at the start of every extraction.
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {

class Transform;

class WorldMatrixMemo {
public:
    void Clear() { kept_.clear(); }
    glm::mat4 Of(const Transform& transform);

private:
    // The parent's world matrix times the local one (the local one alone at the top).
    glm::mat4 Product(const Transform& transform);
    const glm::mat4& Kept(const Transform& transform);

    // Only transforms with children are kept: a leaf (most drawn things) is asked for once, and
    // keeping it would cost more than the one product. Node-based, so a reference handed out
    // stays good while later entries go in.
    std::unordered_map<const Transform*, glm::mat4> kept_;
};

}  // namespace engine
