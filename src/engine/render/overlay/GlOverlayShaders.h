#pragma once
// The GLSL 3.30 program of the 2D layer (its #version line comes from GlProgram::Build).
// Positions arrive in pixels of the surface (origin top-left); every item is drawn with its own
// uniforms: a plain or textured quad with rounded corners and a fill, or a text run from a
// coverage atlas with an optional outline (each glyph's vertices carry its picture's rectangle). The rules of the corners and the fill match
// OverlayQuadCovers (OverlayItem.cpp), pixel centre by pixel centre.
namespace engine::gl_shaders {

inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aInk;
uniform vec2 uSurface;
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vInk;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vInk = aInk;
    gl_Position = vec4(aPosition.x / uSurface.x * 2.0 - 1.0, 1.0 - aPosition.y / uSurface.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vInk;            // a glyph's picture in its atlas: left, top, right, bottom
uniform int uMode;            // 0 plain, 1 textured, 2 text
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec2 uSize;           // the quad, pixels
uniform float uRadius;        // pixels
uniform int uFillMethod;      // 0 horizontal, 1 vertical, 2 radial
uniform int uFillOrigin;      // 0 left, 1 right, 2 bottom, 3 top
uniform int uClockwise;
uniform float uFill;
uniform vec4 uOutlineColor;
uniform float uOutlineTexels;
uniform vec2 uTexel;          // one atlas pixel in texture coordinates
out vec4 fragColor;

const float kTurn = 6.28318530718;

float fillPosition(vec2 unit) {
    if (uFillMethod == 0) return uFillOrigin == 1 ? 1.0 - unit.x : unit.x;
    if (uFillMethod == 1) return uFillOrigin == 3 ? unit.y : 1.0 - unit.y;
    vec2 d = unit - vec2(0.5);
    vec2 o = uFillOrigin == 0 ? vec2(-1.0, 0.0) : uFillOrigin == 1 ? vec2(1.0, 0.0)
           : uFillOrigin == 2 ? vec2(0.0, 1.0) : vec2(0.0, -1.0);
    float angle = atan(d.y, d.x) - atan(o.y, o.x);
    if (uClockwise == 0) angle = -angle;
    angle = mod(angle, kTurn);
    return angle / kTurn;
}

// A glyph's coverage at uv, as if it stood alone: looks past its picture land on the empty
// padding texel next to it, not on the neighbouring glyphs a wide outline would reach.
float ink(vec2 uv) {
    return texture(uTexture, clamp(uv, vInk.xy - 0.5 * uTexel, vInk.zw + 0.5 * uTexel)).r;
}

void main() {
    if (uMode == 2) {
        float letter = ink(vUv);
        float edge = letter;
        if (uOutlineTexels > 0.0) {
            for (int i = 0; i < 16; ++i) {
                float a = float(i) * (kTurn / 16.0);
                vec2 step = vec2(cos(a), sin(a)) * uTexel * uOutlineTexels;
                edge = max(edge, ink(vUv + step));
                edge = max(edge, ink(vUv + step * 0.5));
            }
        }
        float fillAlpha = uColor.a * letter;
        float edgeAlpha = uOutlineTexels > 0.0 ? uOutlineColor.a * edge : 0.0;
        float alpha = fillAlpha + edgeAlpha * (1.0 - fillAlpha);
        if (alpha <= 0.0) discard;
        vec3 rgb = (uColor.rgb * fillAlpha + uOutlineColor.rgb * edgeAlpha * (1.0 - fillAlpha)) / alpha;
        fragColor = vec4(rgb, alpha);
        return;
    }
    vec4 color = uColor;
    if (uMode == 1) color *= texture(uTexture, vUv);
    float coverage = 1.0;
    if (uRadius > 0.0) {
        vec2 halfSize = uSize * 0.5;
        vec2 q = abs(vLocal - halfSize) - (halfSize - vec2(uRadius));
        float outside = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - uRadius;
        coverage = clamp(0.5 - outside, 0.0, 1.0);
    }
    if (uFill < 1.0 && fillPosition(vLocal / uSize) >= uFill) discard;
    if (coverage <= 0.0) discard;
    fragColor = vec4(color.rgb, color.a * coverage);
}
)";

}  // namespace engine::gl_shaders
