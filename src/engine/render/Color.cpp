/*
 * Parses a hex colour text two digits at a time into float channels, stopping at the first bad
 * digit.
 */
#include "engine/render/Color.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

glm::vec4 ColorFromHex(std::string_view hex) {
    const std::string_view digits = !hex.empty() && hex.front() == '#' ? hex.substr(1) : hex;
    glm::vec4 color(1.0f);
    bool valid = digits.size() == 6 || digits.size() == 8;
    for (std::size_t channel = 0; valid && channel * 2 < digits.size(); ++channel) {
        // A pair gives 0 to 255, then divided by 255: "80" is 8 * 16 + 0 = 128, about 0.502. With
        // six digits, alpha keeps its initial 1.
        const int high = HexDigit(digits[channel * 2]), low = HexDigit(digits[channel * 2 + 1]);
        valid = high >= 0 && low >= 0;
        if (valid) color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    if (valid) return color;
    log::Error("Not a colour: '" + std::string(hex) + "' (expected #RRGGBB or #RRGGBBAA)");
    return {1.0f, 0.0f, 1.0f, 1.0f};
}

}  // namespace engine
