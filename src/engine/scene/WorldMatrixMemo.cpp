#include "engine/scene/WorldMatrixMemo.h"

#include "engine/scene/Transform.h"

namespace engine {

void WorldMatrixMemo::Clear(std::size_t transforms) {
    ++frame_;
    // Twice the asked-for transforms, at least 64, a power of two: few collisions, one shift to index.
    std::size_t wanted = 64;
    int bits = 6;
    while (wanted < 2 * transforms) {
        wanted *= 2;
        ++bits;
    }
    if (wanted > slots_.size()) {
        slots_.assign(wanted, Slot{});
        shift_ = 64 - bits;
    }
}

glm::mat4 WorldMatrixMemo::Of(const Transform& transform) {
    return transform.childCount() > 0 ? Kept(transform) : Product(transform);
}

glm::vec3 WorldMatrixMemo::PositionOf(const Transform& transform) {
    const Transform* parent = transform.parent();
    return parent ? glm::vec3(Kept(*parent) * glm::vec4(transform.localPosition, 1.0f)) : transform.localPosition;
}

glm::mat4 WorldMatrixMemo::Product(const Transform& transform) {
    const Transform* parent = transform.parent();
    return parent ? Kept(*parent) * transform.localMatrix() : transform.localMatrix();
}

glm::mat4 WorldMatrixMemo::Kept(const Transform& transform) {
    if (slots_.empty()) return Product(transform);  // asked for before any Clear
    const Slot& slot = SlotOf(transform);
    if (slot.transform == &transform && slot.frame == frame_) return slot.world;
    // Worked out before the slot is written: the parents' lookups may land in the same slot.
    const glm::mat4 world = Product(transform);
    SlotOf(transform) = Slot{&transform, frame_, world};
    return world;
}

WorldMatrixMemo::Slot& WorldMatrixMemo::SlotOf(const Transform& transform) {
    // Fibonacci hashing of the address: its top bits pick the slot.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&transform));
    return slots_[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_)];
}

}  // namespace engine
