/*
 * Copies every frame handed to Draw and answers the queries by scanning that copy from front to
 * back. Pointers from BatchOf and FindText point into it, so the next Draw can invalidate them.
 * Before the first Draw, counts are zero and lookups give null.
 */
#include "engine/render/NullRenderBackend.h"

namespace engine {

void NullRenderBackend::Draw(const RenderFrame& frame) {
    ++framesDrawn_;
    last_ = frame;
}

std::size_t NullRenderBackend::drawCalls() const {
    // Three batches, forty shadows and no particles make 3 + 1 + 0 = 4.
    return last_.batches.size() + (last_.shadows.empty() ? 0 : 1) + (last_.particles.empty() ? 0 : 1);
}

std::size_t NullRenderBackend::InstancesOf(PrimitiveMesh mesh) const {
    std::size_t count = 0;
    for (const DrawBatch& batch : last_.batches)
        if (batch.mesh == mesh) count += batch.transforms.size();
    return count;
}

// Sums over every mesh drawn with the material, matched by id.
std::size_t NullRenderBackend::InstancesOf(const Material& material) const {
    std::size_t count = 0;
    for (const DrawBatch& batch : last_.batches)
        if (batch.material.id == material.id()) count += batch.transforms.size();
    return count;
}

const DrawBatch* NullRenderBackend::BatchOf(PrimitiveMesh mesh, const Material& material) const {
    for (const DrawBatch& batch : last_.batches)
        if (batch.mesh == mesh && batch.material.id == material.id()) return &batch;
    return nullptr;
}

const OverlayItem* NullRenderBackend::FindText(std::string_view text) const {
    for (const OverlayItem& item : last_.overlay)
        if (item.kind == OverlayItemKind::Text && item.text == text) return &item;
    return nullptr;
}

}  // namespace engine
