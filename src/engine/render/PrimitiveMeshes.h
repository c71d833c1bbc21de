#pragma once
// The geometry of the primitive shapes, built on the CPU once and shared by every backend.
//
// Sizes, in the mesh's own space (x right, y up, z forward), so that the object's scale is its size
// in meters:
//   Box       1 x 1 x 1, centred on the origin.
//   Wedge     a ramp in the same 1 m cube: the bottom (y = -0.5) and the back (z = +0.5) are full
//             faces, the slope rises from the front bottom edge to the back top edge, so a runner
//             going +z runs up it.
//   Cylinder  diameter 1, height 1, along y, centred.
//   Cone      base of diameter 1 at y = -0.5, tip at y = +0.5.
//   Sphere    diameter 1.
//   Capsule   diameter 1, height 2 along y, caps included: the shape of a CapsuleCollider with its
//             default radius and height, so a runner's body and its collider agree.
//   Plane     1 x 1 in the xz plane at y = 0, facing +y; seen from above only.
//
// Triangles wind counterclockwise seen from outside (in the mesh's own right-handed coordinates);
// curved surfaces carry smooth normals, flat faces their own vertices with the face's normal.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/PrimitiveMesh.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
};

// The shape's geometry, built on first use and kept for the whole run; safe from any thread.
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

// Segments around the round shapes: enough for a smooth silhouette at race distance, few enough
// for a software renderer.
inline constexpr int kRoundSegments = 24;

}  // namespace engine
