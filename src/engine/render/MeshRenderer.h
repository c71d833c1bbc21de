#pragma once
// Draws its object as one of the primitive shapes (PrimitiveMeshes.h) in one material. The object's
// transform places and sizes it: the shapes are a meter across, so the scale is the size in meters.
// Copies of a template share the template's material (one batch for all of them).
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(PrimitiveMesh mesh, std::shared_ptr<Material> material)
        : mesh(mesh), material(std::move(material)) {}

    /** The shape drawn. */
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    /** Its looks; none draws the default material, with a warning once. */
    std::shared_ptr<Material> material;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
