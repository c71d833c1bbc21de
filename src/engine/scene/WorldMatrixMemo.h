#pragma once
// World matrices for one pass over many transforms (a frame's extraction, a physics step's
// gathering of shapes), each transform's worked out once. The parts of a runner hang below the
// runner and the track's pieces below the track, and share every matrix above them: walking the
// whole chain again for each drawn part or collider would cost objects × depth, this costs about
// one product per transform.
//
// Each is the product Transform::localToWorldMatrix forms (the parent's world matrix times the
// local one, in that order), so the numbers are the same to the bit. Good only while nothing
// moves: Clear() at the start of every pass.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Transform;

class WorldMatrixMemo {
public:
    // Forgets the last pass's matrices and makes room for about `transforms` asked-for ones.
    void Clear(std::size_t transforms);
    glm::mat4 Of(const Transform& transform);
    // Transform::position(), from the parent's kept matrix.
    glm::vec3 PositionOf(const Transform& transform);

private:
    // Only transforms with children are kept: a leaf (most drawn things) is asked for once.
    // A table with one place per hash and no chains, so that a lookup costs less than the product
    // it saves and nothing is allocated frame after frame: a transform whose place another took
    // is simply worked out again, to the same bits. The frame number tells this frame's entries
    // from the last frame's, whose transforms may be gone.
    struct Slot {
        const Transform* transform = nullptr;
        std::uint64_t frame = 0;
        glm::mat4 world{1.0f};
    };

    // The parent's world matrix times the local one (the local one alone at the top).
    glm::mat4 Product(const Transform& transform);
    glm::mat4 Kept(const Transform& transform);
    Slot& SlotOf(const Transform& transform);

    std::vector<Slot> slots_;
    int shift_ = 64;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
