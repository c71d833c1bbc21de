#pragma once
// Pictures as pixels, and PNG files of them: screenshots of the window (also headless on a
// software GL under SDL_VIDEODRIVER=offscreen), and reading them back for tests and tools.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Eight-bit red, green, blue, alpha; rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y counted from the top; (0, 0, 0, 0) outside the picture.
    glm::u8vec4 At(int x, int y) const;
};

// GL reads pictures bottom row first; this turns such rows the right way up, in place.
void FlipRows(Image& image);

// Writes the picture as a PNG file; false (with the reason in the log) when it cannot.
bool WritePng(const std::string& path, const Image& image);
// The PNG file as four-channel pixels; nothing (with the reason in the log) when it cannot be read.
std::optional<Image> ReadPng(const std::string& path);

}  // namespace engine
