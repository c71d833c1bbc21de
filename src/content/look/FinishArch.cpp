/*
 * Builds a finish gate on a tile out of plain box and cone parts, all hung under one prop placed
 * at the ground's height, so heights in the code count up from the ground. The level name first
 * goes through the palettes, and the name found there picks the proportions and colours, then the
 * ornaments. Pillars and beam come first, then the two chequered strips, then whatever the level
 * adds on top. Zone adds nothing.
 */
#include "content/look/FinishArch.h"

#include <string>

#include "content/look/LevelLook.h"
#include "content/look/SceneryKit.h"
#include "engine/scene/GameObject.h"
#include "shared/track/TrackContent.h"

namespace content::look {
namespace {

using engine::GameObject;
using engine::PrimitiveMesh;

struct ArchStyle {
    const char* level;
    const char* pillar;
    const char* beam;
    float width;  // of a pillar, and the beam's depth
    float beamHeight;
    float glow;
};
// Each name must match a palette's exactly, as it is compared with the name the palette carries.
constexpr ArchStyle kStyles[] = {
    {"Wildwest", "#6B4226", "#8B5A2B", 0.5f, 0.6f, 0.0f},
    {"Wallstreet", "#9AA3AD", "#7C858F", 0.4f, 0.5f, 0.0f},
    {"Planet", "#4DF0C8", "#4DF0C8", 0.4f, 0.4f, 0.8f},
    {"Schloss", "#A8A090", "#A8A090", 1.2f, 1.0f, 0.0f},
    {"Zone", "#FF2FD0", "#22E6FF", 0.3f, 0.3f, 1.0f},
};

const ArchStyle& StyleOf(std::string_view level) {
    for (const ArchStyle& style : kStyles)
        if (level == style.level) return style;
    // An unlisted name gets the Wildwest row, the same level the palettes fall back to.
    return kStyles[0];
}

// A chequered strip of `columns` squares in two rows: a white band with the black squares on it.
// `across` is the strip's width, lying in the x-y plane (upright) or the x-z plane (flat).
void Chequer(const PropBuilder& b, glm::vec3 centre, float across, int columns, bool flat) {
    // Squares stay square whatever the strip's width: 7.2 across in 12 columns gives 0.6, so the
    // band is 1.2 deep.
    const float square = across / static_cast<float>(columns);
    const float thin = 0.04f;
    const glm::vec3 bandSize = flat ? glm::vec3(across, thin, 2.0f * square) : glm::vec3(across, 2.0f * square, thin);
    b.Part("Chequer", PrimitiveMesh::Box, "Chequer White", "#FFFFFF", centre, bandSize, 0.2f);
    for (int row = 0; row < 2; ++row) {
        // Row 0 starts at column 0 and row 1 at column 1, which staggers the black squares; the
        // white ones are the band showing through.
        for (int column = row % 2; column < columns; column += 2) {
            const float x = -across / 2.0f + square * (static_cast<float>(column) + 0.5f);
            const float v = (static_cast<float>(row) - 0.5f) * square;
            // Proud of the band, so the two never fight over the same depth.
            const glm::vec3 at = flat ? centre + glm::vec3(x, thin * 0.75f, v) : centre + glm::vec3(x, v, -thin * 0.75f);
            const glm::vec3 size = flat ? glm::vec3(square, thin, square) : glm::vec3(square, square, thin);
            b.Part("Chequer", PrimitiveMesh::Box, "Chequer Black", "#1E1E1E", at, size);
        }
    }
}

}  // namespace

void DressFinishArch(std::string_view level, GameObject& tile, float groundHeight) {
    // An unknown level becomes the first palette's name here, so style, parts and ornaments agree.
    // The palettes are static, so the reference stays valid.
    const std::string& name = PaletteOf(level).level;
    const ArchStyle& style = StyleOf(name);
    GameObject* arch = NewProp(tile, kFinishArchObject, {0.0f, groundHeight, 0.0f}, 0.0f);
    const PropBuilder b{arch, name};
    const float w = style.width;
    const float height = kFinishArchClearance + style.beamHeight;
    // Adding half the width keeps the inner face at the half span, however thick the pillar.
    const float pillarX = kFinishArchHalfSpan + w / 2.0f;
    for (const float side : {-1.0f, 1.0f})
        b.Part("Arch Pillar", PrimitiveMesh::Box, "Arch Pillar", style.pillar, {side * pillarX, height / 2.0f, 0.0f},
               {w, height, w}, style.glow);
    // Reaches the pillars' outer faces: 11.6 for Schloss, with pillars 1.2 wide.
    const float span = 2.0f * (kFinishArchHalfSpan + w);
    b.Part("Arch Beam", PrimitiveMesh::Box, "Arch Beam", style.beam,
           {0.0f, kFinishArchClearance + style.beamHeight / 2.0f, 0.0f}, {span, style.beamHeight, w}, style.glow);
    // The chequered band stands on the beam, facing the runners as they come.
    Chequer(b, {0.0f, kFinishArchClearance + style.beamHeight + 0.45f, -w / 2.0f - 0.05f}, 7.2f, 12, false);
    // The line on the ground, across the track's width, over the lane marks.
    Chequer(b, {0.0f, 0.04f, 0.0f}, 2.0f * rampion::kTrackHalfWidth, 12, true);

    if (name == "Planet") {
        for (const float side : {-1.0f, 1.0f})
            b.Part("Arch Crystal", PrimitiveMesh::Cone, "Crystal", "#6AF2FF", {side * pillarX, height + 0.8f, 0.0f},
                   {0.7f, 1.6f, 0.7f}, 0.45f);
    } else if (name == "Schloss") {
        // With a span of 11.6 the merlons run from -5.2 to 4.3, six in all, with gaps of 1.0
        // between them.
        for (float x = -span / 2.0f + 0.6f; x < span / 2.0f; x += 1.9f)
            b.Part("Merlon", PrimitiveMesh::Box, "Wall Stone", "#A8A090", {x, height + 0.4f, 0.0f}, {0.9f, 0.8f, w});
        for (const float side : {-1.0f, 1.0f})
            b.Part("Wall Banner", PrimitiveMesh::Box, "Banner Red", "#B3262E",
                   {side * pillarX, kFinishArchClearance - 1.6f, -w / 2.0f - 0.04f}, {0.9f, 2.4f, 0.06f});
    } else if (name == "Wildwest") {
        // A board just behind the chequered band, larger by 0.2 at each end and 0.15 above and
        // below, so it frames it.
        b.Part("Sign", PrimitiveMesh::Box, "Saloon Sign", "#E8D8B0",
               {0.0f, kFinishArchClearance + style.beamHeight + 0.45f, -w / 2.0f + 0.05f}, {7.6f, 1.5f, 0.1f});
    } else if (name == "Wallstreet") {
        // The lamps reach down to 5.025, slightly below the beam's underside.
        for (const float x : {-3.0f, -1.0f, 1.0f, 3.0f})
            b.Part("Lamp", PrimitiveMesh::Box, "Lamp Light", "#FFE9A8", {x, kFinishArchClearance - 0.1f, 0.0f},
                   {0.5f, 0.15f, 0.3f}, 0.9f);
    }
}

}  // namespace content::look
