/*
 * Generates the vertices and indices of each primitive shape and keeps them in one static table.
 * The first PrimitiveMeshData call runs Build for every listed shape; later calls only index the
 * table. Each generator fills its own MeshBuilder, adding vertices first and then naming them by
 * index in triangles, and finally moves the data out with Take. Winding is derived from the vertex
 * normals, so a wrong normal spoils not only the shading but also the side a triangle faces.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Latitude rings of the sphere and the capsule, pole to pole (even, so the capsule splits there).
constexpr int kRings = 16;

class MeshBuilder {
public:
    // Accepts a normal of any length but zero, since it is normalised here. Indices are 16 bits
    // wide, so one mesh can address at most 65536 vertices; the capsule, the largest, has 18 rings
    // of 25, which is 450.
    uint16_t Vertex(const glm::vec3& position, const glm::vec3& normal) {
        data_.vertices.push_back({position, glm::normalize(normal)});
        return static_cast<uint16_t>(data_.vertices.size() - 1);
    }

    // Winds the triangle so it faces the way its vertices' normals point: the generators then only
    // have to name the corners, not get each shape's winding right by hand. Triangles without area
    // (where a ring of the sphere shrinks to its pole) are left out.
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        const MeshVertex& va = data_.vertices[a];
        const MeshVertex& vb = data_.vertices[b];
        const MeshVertex& vc = data_.vertices[c];
        // The cross product points to the side from which a, b, c run counterclockwise, and its
        // length is twice the triangle's area. A negative dot product with the summed normals
        // means that side is the inner one, and swapping two corners turns it round.
        const glm::vec3 facing = glm::cross(vb.position - va.position, vc.position - va.position);
        if (glm::dot(facing, facing) < 1e-12f) return;
        if (glm::dot(facing, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }

    // Four corners in order around the face.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat face with its own vertices, corners in order around it.
    template <std::size_t N>
    void Face(const std::array<glm::vec3, N>& corners, const glm::vec3& normal) {
        std::array<uint16_t, N> ids{};
        for (std::size_t i = 0; i < N; ++i) ids[i] = Vertex(corners[i], normal);
        // A fan from the first corner, which needs a convex outline: four corners give triangles 0
        // 1 2 and 0 2 3.
        for (std::size_t i = 1; i + 1 < N; ++i) Triangle(ids[0], ids[i], ids[i + 1]);
    }

    // A flat disc at height y facing `normalY` (+1 up, -1 down).
    void Disc(float y, float normalY) {
        const glm::vec3 normal(0.0f, normalY, 0.0f);
        const uint16_t centre = Vertex({0.0f, y, 0.0f}, normal);
        // The rim has its own vertices even where a side wall meets it, because the two need
        // different normals for a hard edge.
        uint16_t previous = Vertex(Around(0, 0.5f, y), normal);
        for (int i = 1; i <= kRoundSegments; ++i) {
            const uint16_t next = Vertex(Around(i, 0.5f, y), normal);
            Triangle(centre, previous, next);
            previous = next;
        }
    }

    static float Angle(int segment) { return 2.0f * kPi * static_cast<float>(segment) / kRoundSegments; }
    static glm::vec3 Around(int segment, float radius, float y) {
        const float angle = Angle(segment);
        return {radius * std::cos(angle), y, radius * std::sin(angle)};
    }

    // Empties the builder, so it comes last.
    MeshData Take() { return std::move(data_); }

private:
    MeshData data_;
};

MeshData BuildBox() {
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            // The two other axes span the face. For axis 1 and sign +1, n is +y, u is half a meter
            // along z, v half a meter along x, and the corners lie at y = 0.5.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const glm::vec3 c = n * 0.5f;
            b.Face(std::array{c - u - v, c + u - v, c + u + v, c - u + v}, n);
        }
    }
    return b.Take();
}

MeshData BuildWedge() {
    MeshBuilder b;
    const glm::vec3 frontLeft(-0.5f, -0.5f, -0.5f), frontRight(0.5f, -0.5f, -0.5f);
    const glm::vec3 backLeft(-0.5f, -0.5f, 0.5f), backRight(0.5f, -0.5f, 0.5f);
    const glm::vec3 topLeft(-0.5f, 0.5f, 0.5f), topRight(0.5f, 0.5f, 0.5f);
    b.Face(std::array{frontLeft, frontRight, backRight, backLeft}, {0.0f, -1.0f, 0.0f});
    b.Face(std::array{backLeft, backRight, topRight, topLeft}, {0.0f, 0.0f, 1.0f});
    // The slope rises along (0, 1, 1), so (0, 1, -1) is perpendicular to it and points up and to
    // the front.
    b.Face(std::array{frontLeft, frontRight, topRight, topLeft}, {0.0f, 1.0f, -1.0f});
    b.Face(std::array{frontLeft, backLeft, topLeft}, {-1.0f, 0.0f, 0.0f});
    b.Face(std::array{frontRight, backRight, topRight}, {1.0f, 0.0f, 0.0f});
    return b.Take();
}

MeshData BuildCylinder() {
    MeshBuilder b;
    uint16_t lastBottom = 0, lastTop = 0;
    // Runs one step past the last segment: column 24 repeats the position of column 0 and closes
    // the wall.
    for (int i = 0; i <= kRoundSegments; ++i) {
        const glm::vec3 out = MeshBuilder::Around(i, 1.0f, 0.0f);
        const uint16_t bottom = b.Vertex(MeshBuilder::Around(i, 0.5f, -0.5f), out);
        const uint16_t top = b.Vertex(MeshBuilder::Around(i, 0.5f, 0.5f), out);
        if (i > 0) b.Quad(lastBottom, bottom, top, lastTop);
        lastBottom = bottom;
        lastTop = top;
    }
    b.Disc(0.5f, 1.0f);
    b.Disc(-0.5f, -1.0f);
    return b.Take();
}

MeshData BuildCone() {
    MeshBuilder b;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const auto sideNormal = [](float angle) { return glm::vec3(std::cos(angle), 0.5f, std::sin(angle)); };
    for (int i = 0; i < kRoundSegments; ++i) {
        const float a0 = MeshBuilder::Angle(i), a1 = MeshBuilder::Angle(i + 1);
        const uint16_t base0 = b.Vertex(MeshBuilder::Around(i, 0.5f, -0.5f), sideNormal(a0));
        const uint16_t base1 = b.Vertex(MeshBuilder::Around(i + 1, 0.5f, -0.5f), sideNormal(a1));
        // Every segment gets its own tip vertex, because the normal there depends on the side; it
        // takes the angle halfway between the two base corners.
        const uint16_t tip = b.Vertex({0.0f, 0.5f, 0.0f}, sideNormal(0.5f * (a0 + a1)));
        b.Triangle(base0, base1, tip);
    }
    b.Disc(-0.5f, -1.0f);
    return b.Take();
}

// Rings of a sphere of diameter 1, pole to pole; the capsule pulls its two halves apart.
MeshData BuildRounded(float halfStretch) {
    MeshBuilder b;
    std::vector<uint16_t> previous;
    for (int ring = 0; ring <= kRings + (halfStretch > 0.0f ? 1 : 0); ++ring) {
        // The capsule repeats the equator once per half, the cylinder between them.
        const bool upperHalf = ring <= kRings / 2;
        // With 16 rings the equator is ring 8. In the capsule ring 8 sits at y = 0.5 and ring 9
        // repeats that latitude at y = -0.5, so the quads between them form the straight wall;
        // ring 17 maps back to 16, the lower pole.
        const int latitudeRing = (halfStretch > 0.0f && !upperHalf) ? ring - 1 : ring;
        const float latitude = kPi * static_cast<float>(latitudeRing) / kRings;
        const float offset = halfStretch > 0.0f ? (upperHalf ? halfStretch : -halfStretch) : 0.0f;
        std::vector<uint16_t> current;
        for (int i = 0; i <= kRoundSegments; ++i) {
            const float angle = MeshBuilder::Angle(i);
            const glm::vec3 normal(std::sin(latitude) * std::cos(angle), std::cos(latitude),
                                   std::sin(latitude) * std::sin(angle));
            current.push_back(b.Vertex(normal * 0.5f + glm::vec3(0.0f, offset, 0.0f), normal));
        }
        // The first ring has nothing above it to join. Next to a pole one half of each quad has no
        // area, and Triangle drops it.
        if (!previous.empty())
            for (int i = 0; i < kRoundSegments; ++i) b.Quad(previous[i], previous[i + 1], current[i + 1], current[i]);
        previous = std::move(current);
    }
    return b.Take();
}

MeshData BuildPlane() {
    MeshBuilder b;
    b.Face(std::array{glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 0.0f, 0.5f),
                      glm::vec3(-0.5f, 0.0f, 0.5f)},
           {0.0f, 1.0f, 0.0f});
    return b.Take();
}

MeshData Build(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box: return BuildBox();
        case PrimitiveMesh::Wedge: return BuildWedge();
        case PrimitiveMesh::Cylinder: return BuildCylinder();
        case PrimitiveMesh::Cone: return BuildCone();
        case PrimitiveMesh::Sphere: return BuildRounded(0.0f);
        case PrimitiveMesh::Capsule: return BuildRounded(0.5f);
        case PrimitiveMesh::Plane: return BuildPlane();
    }
    // Reached only by a value outside the enumeration.
    return BuildBox();
}

}  // namespace

const char* PrimitiveMeshName(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box: return "Box";
        case PrimitiveMesh::Wedge: return "Wedge";
        case PrimitiveMesh::Cylinder: return "Cylinder";
        case PrimitiveMesh::Cone: return "Cone";
        case PrimitiveMesh::Sphere: return "Sphere";
        case PrimitiveMesh::Capsule: return "Capsule";
        case PrimitiveMesh::Plane: return "Plane";
    }
    return "?";
}

const MeshData& PrimitiveMeshData(PrimitiveMesh mesh) {
    // The language runs this initialiser once, even when several threads make the first call
    // together. The enumerator's value is the slot, so enumerators must stay gapless from 0.
    static const std::array<MeshData, kPrimitiveMeshCount> meshes = [] {
        std::array<MeshData, kPrimitiveMeshCount> built;
        for (PrimitiveMesh m : kPrimitiveMeshes) built[static_cast<std::size_t>(m)] = Build(m);
        return built;
    }();
    const auto index = static_cast<std::size_t>(mesh);
    // A value outside the enumeration gets slot 0, the box, instead of reading past the table.
    return meshes[index < kPrimitiveMeshCount ? index : 0];
}

}  // namespace engine
