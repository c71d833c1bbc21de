#pragma once
// The GLSL 3.30 programs of the OpenGL backend, without their #version line: GlProgram::Build
// puts that in front of every source.
//
// Lighting is deliberately simple, for a flat-coloured toy world that stays fast in software GL:
// Lambert diffuse from the one directional light plus a flat ambient, the material's emission on
// top, then linear distance fog measured from the camera to each fragment (so the fog line stays
// put while the camera turns) and, when the camera has it, the low height fog in front of that.
namespace engine::gl_shaders {

// Instanced meshes: per vertex a position and a normal, per instance the model matrix
// (attribute locations 2 to 5, one column each).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    // The inverse transpose keeps normals upright on objects scaled unevenly (a flattened box).
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kFogFunction = R"(
uniform vec3 uCameraPosition;
uniform int uFogEnabled;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uHeightFogEnabled;
uniform vec3 uHeightFogColor;
uniform float uHeightFogHeight;
uniform float uHeightFogDensity;
uniform float uHeightFogFalloff;
float FogAmount(vec3 worldPosition) {
    if (uFogEnabled == 0) return 0.0;
    float distanceToEye = distance(worldPosition, uCameraPosition);
    return clamp((distanceToEye - uFogStart) / max(uFogEnd - uFogStart, 0.0001), 0.0, 1.0);
}
// The low mist: thick below its height, thinning out above it, more of it the farther away.
float HeightFogAmount(vec3 worldPosition) {
    if (uHeightFogEnabled == 0) return 0.0;
    float distanceToEye = distance(worldPosition, uCameraPosition);
    float above = max(worldPosition.y - uHeightFogHeight, 0.0);
    return clamp((1.0 - exp(-uHeightFogDensity * distanceToEye)) * exp(-uHeightFogFalloff * above), 0.0, 1.0);
}
// Both fogs over a surface's colour: the distance fog first, the mist in front of it.
vec3 ApplyFog(vec3 color, vec3 worldPosition) {
    vec3 fogged = mix(color, uFogColor, FogAmount(worldPosition));
    return mix(fogged, uHeightFogColor, HeightFogAmount(worldPosition));
}
// How much of what lies here the fogs hide, for things that fade rather than tint (shadows).
float FogCover(vec3 worldPosition) {
    return 1.0 - (1.0 - FogAmount(worldPosition)) * (1.0 - HeightFogAmount(worldPosition));
}
)";

inline constexpr const char* kMeshFragmentHead = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uLightDirection;
uniform vec3 uLightRadiance;
out vec4 fragColor;
)";

inline constexpr const char* kMeshFragmentBody = R"(
void main() {
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, -uLightDirection), 0.0);
    vec3 lit = uColor.rgb * (uAmbient + uLightRadiance * diffuse) + uEmission;
    fragColor = vec4(ApplyFog(lit, vWorldPosition), uColor.a);
}
)";

// Blob shadows: the plane mesh laid on the ground at each shadow, per instance the centre and the
// radius (location 2) and the opacity (location 3); dark in the middle, fading to nothing at the rim.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aCenterRadius;
layout(location = 3) in float aOpacity;
uniform mat4 uViewProjection;
out vec2 vDisc;
out float vOpacity;
out vec3 vWorldPosition;
void main() {
    // Lifted a little off the ground so that it does not flicker against it.
    vec3 world = aCenterRadius.xyz + vec3(aPosition.x, 0.0, aPosition.z) * (2.0 * aCenterRadius.w) +
                 vec3(0.0, 0.02, 0.0);
    vDisc = aPosition.xz * 2.0;
    vOpacity = aOpacity;
    vWorldPosition = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kShadowFragmentHead = R"(
in vec2 vDisc;
in float vOpacity;
in vec3 vWorldPosition;
out vec4 fragColor;
)";

inline constexpr const char* kShadowFragmentBody = R"(
void main() {
    float rim = 1.0 - smoothstep(0.35, 1.0, length(vDisc));
    float alpha = vOpacity * rim * (1.0 - FogCover(vWorldPosition));
    if (alpha <= 0.0) discard;
    fragColor = vec4(0.0, 0.0, 0.0, alpha);
}
)";

}  // namespace engine::gl_shaders
