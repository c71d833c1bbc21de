#pragma once
// Named physics and drawing layers ("Default", "UI", "Ground", ...), 32 at most.
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    // The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Defines a layer if it does not exist yet and returns its number (-1 when all 32 are taken).
    static int Define(std::string_view name);
    static unsigned Mask(std::string_view name) {
        const int layer = NameToLayer(name);
        return layer < 0 ? 0u : (1u << layer);
    }
};

}  // namespace engine
