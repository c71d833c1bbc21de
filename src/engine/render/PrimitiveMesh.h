#pragma once
// The shapes everything in the game is built from. Each is one mesh, made once and drawn as many
// times as the scene holds it (see PrimitiveMeshes.h for the geometry and its sizes).
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

enum class PrimitiveMesh : uint8_t {
    Box,
    Wedge,
    Cylinder,
    Cone,
    Sphere,
    Capsule,
    Plane,
};

inline constexpr std::size_t kPrimitiveMeshCount = static_cast<std::size_t>(PrimitiveMesh::Plane) + 1;

inline constexpr std::array<PrimitiveMesh, kPrimitiveMeshCount> kPrimitiveMeshes = {
    PrimitiveMesh::Box,    PrimitiveMesh::Wedge,   PrimitiveMesh::Cylinder, PrimitiveMesh::Cone,
    PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Plane,
};

// "Box", "Wedge", ...; "?" for a value outside the enumeration.
const char* PrimitiveMeshName(PrimitiveMesh mesh);

}  // namespace engine
