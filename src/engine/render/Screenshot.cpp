/*
 * Holds the pixel and PNG work behind screenshots, with stb doing the encoding and decoding.
 * Pixels are four bytes each in rows without padding, so every offset here derives from width * 4.
 * The buffer's length is checked against the stated size before pixels are read or moved, since
 * the two are separate fields that can disagree.
 */
#include "engine/render/Screenshot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

// The stb single-file libraries, compiled here with their functions kept private to this file, so
// no other part of the program (the font code) clashes with them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

glm::u8vec4 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    // Widened before multiplying so that large pictures do not overflow int. In a picture 4 wide,
    // x 1 and y 2 give (2 * 4 + 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (at + 3 >= rgba.size()) return glm::u8vec4(0);
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

void FlipRows(Image& image) {
    if (image.empty()) return;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    // A buffer too short for its stated size is left untouched, as the swaps would run past its
    // end.
    if (image.rgba.size() < stride * static_cast<std::size_t>(image.height)) return;
    // Swaps rows from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places, and row 2
    // stays.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(stride * top),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>(stride * (top + 1)),
                         image.rgba.begin() + static_cast<std::ptrdiff_t>(stride * bottom));
}

bool WritePng(const std::string& path, const Image& image) {
    // Negative sizes become 0 first, because casting them to size_t would give a huge number.
    const std::size_t needed = static_cast<std::size_t>(std::max(image.width, 0)) *
                               static_cast<std::size_t>(std::max(image.height, 0)) * 4;
    if (image.empty() || image.rgba.size() < needed) {
        log::Error("No picture to write to " + path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        log::Error("Could not write the picture " + path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<Image> ReadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds; `channels` receives the
    // file's own count and is not used.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        log::Error("Could not read the picture " + path + ": " + stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The pixels were copied into the vector above, so stb's buffer must be released here.
    stbi_image_free(pixels);
    return image;
}

}  // namespace engine
