#pragma once
// Named physics and drawing layers ("Default", "UI", "Ground", ...), 32 at most.
#include <array>
#include <cstdint>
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

// Which layers' colliders may touch which (for trigger contacts), symmetric; all pairs at first.
// Layers outside 0..31 have no row: they touch everything.
class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { Reset(); }

    bool CanTouch(int first, int second) const;
    // False (with an error in the log, nothing changed) for a layer outside 0..31.
    bool SetCanTouch(int first, int second, bool canTouch);
    // By name; false (with an error in the log, nothing changed) for an unknown name.
    bool SetCanTouch(std::string_view first, std::string_view second, bool canTouch);
    void Reset() { rows_.fill(0xFFFFFFFFu); }

private:
    std::array<uint32_t, 32> rows_{};
};

}  // namespace engine
