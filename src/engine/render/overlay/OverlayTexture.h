#pragma once
// Pixels the 2D layer draws from: an interface image, or a font's glyph atlas. The renderer uploads
// a texture the first time a frame uses it and lets it go once nothing holds the texture any more,
// so textures are shared through shared pointers and identified by an id that is never reused.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Screenshot.h"

namespace engine {

struct OverlayTexture {
    // One channel: coverage only (glyph atlases), drawn in the item's colour. Four: red, green,
    // blue, alpha, tinted by the item's colour.
    enum class Format : uint8_t { Alpha, Rgba };

    uint64_t id = 0;
    Format format = Format::Rgba;
    int width = 0;
    int height = 0;
    /** Rows from the top; one or four bytes a pixel, as the format says. */
    std::vector<uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }

    // A texture of this picture (a PNG read with ReadPng, a picture made in code), with a new id.
    static std::shared_ptr<const OverlayTexture> FromImage(const Image& image);
    // A coverage texture of width x height bytes, with a new id.
    static std::shared_ptr<OverlayTexture> MakeAlpha(int width, int height);
    static uint64_t NextId();
};

}  // namespace engine
