// The primitive shapes: the sizes their header promises (so that scale is size in meters), normals
// that are unit length, and triangles that face outwards, so back-face culling hides the inside and
// never the outside.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/PrimitiveMeshes.h"

using engine::MeshData;
using engine::PrimitiveMesh;

namespace {

struct Extent {
    PrimitiveMesh mesh;
    glm::vec3 min;
    glm::vec3 max;
    bool closed;  // a solid (everything but the plane)
};

const Extent kExtents[] = {
    {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveMesh::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, false},
};

constexpr float kTolerance = 1e-4f;

TEST(PrimitiveMeshes, EachShapeFillsItsDocumentedBoxWithUnitNormalsAndOutwardTriangles) {
    for (const Extent& e : kExtents) {
        SCOPED_TRACE(engine::PrimitiveMeshName(e.mesh));
        const MeshData& mesh = engine::PrimitiveMeshData(e.mesh);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);

        glm::vec3 low(1e9f), high(-1e9f);
        for (const auto& v : mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, kTolerance);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], e.min[axis], kTolerance) << "axis " << axis;
            EXPECT_NEAR(high[axis], e.max[axis], kTolerance) << "axis " << axis;
        }

        // Every solid here is convex: outward means away from a point inside, such as the mean of
        // its vertices (not the origin: the wedge's slope runs through it).
        glm::vec3 inside(0.0f);
        for (const auto& v : mesh.vertices) inside += v.position / static_cast<float>(mesh.vertices.size());
        int inward = 0, againstNormals = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& c = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::dot(facing, a.normal + b.normal + c.normal) <= 0.0f) ++againstNormals;
            const glm::vec3 centre = (a.position + b.position + c.position) / 3.0f;
            if (e.closed && glm::dot(facing, centre - inside) <= 0.0f) ++inward;
            if (!e.closed) {
                EXPECT_GT(facing.y, 0.0f) << "the plane faces up";
            }
        }
        EXPECT_EQ(againstNormals, 0);
        EXPECT_EQ(inward, 0);
    }
}

TEST(PrimitiveMeshes, TheWedgeRisesTowardsForward) {
    // Its slope faces up and back towards -z, so a runner going +z climbs it.
    const MeshData& wedge = engine::PrimitiveMeshData(PrimitiveMesh::Wedge);
    bool slope = false;
    for (const auto& v : wedge.vertices)
        if (v.normal.y > 0.5f) {
            slope = true;
            EXPECT_LT(v.normal.z, 0.0f);
        }
    EXPECT_TRUE(slope);
}

TEST(PrimitiveMeshes, AValueOutsideTheEnumerationFallsBackToTheBox) {
    const auto bogus = static_cast<PrimitiveMesh>(200);
    EXPECT_EQ(&engine::PrimitiveMeshData(bogus), &engine::PrimitiveMeshData(PrimitiveMesh::Box));
    EXPECT_STREQ(engine::PrimitiveMeshName(bogus), "?");
}

}  // namespace
