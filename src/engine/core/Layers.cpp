#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Ground";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[layer];
}

int Layers::Define(std::string_view name) {
    if (const int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    // User layers start at 8, as designers expect.
    for (int i = 8; i < 32; ++i) {
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    }
    return -1;
}

}  // namespace engine
