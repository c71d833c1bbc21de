/*
 * Maps layer names to the numbers 0 to 31 and records which pairs of layers may touch. The names
 * sit in one array shared by the whole process, where an empty string marks a free slot, while
 * each matrix has its own rows. Setting a pair by name looks up both numbers first and then takes
 * the numeric path.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Slots 3, 6 and 7 start empty and are passed over by Define, whose search begins at 8. As 8 is
// already named, the first new layer gets 9.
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
    // Without this check an empty name would match the first free slot.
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

namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

bool LayerCollisionMatrix::CanTouch(int first, int second) const {
    if (!ValidLayer(first) || !ValidLayer(second)) return true;
    // Reading one row is enough, because SetCanTouch writes both.
    return (rows_[first] & (1u << second)) != 0;
}

bool LayerCollisionMatrix::SetCanTouch(int first, int second, bool canTouch) {
    if (!ValidLayer(first) || !ValidLayer(second)) {
        log::Error("Layer collision " + std::to_string(first) + "/" + std::to_string(second) +
                   ": layers are numbered 0 to 31");
        return false;
    }
    // Keeps the matrix symmetric: clearing 8/5 clears bit 5 in row 8 and bit 8 in row 5. For a
    // layer paired with itself both writes hit the same bit.
    auto set = [canTouch](uint32_t& row, int bit) {
        if (canTouch)
            row |= 1u << bit;
        else
            row &= ~(1u << bit);
    };
    set(rows_[first], second);
    set(rows_[second], first);
    return true;
}

bool LayerCollisionMatrix::SetCanTouch(std::string_view first, std::string_view second, bool canTouch) {
    const int a = Layers::NameToLayer(first);
    const int b = Layers::NameToLayer(second);
    if (a < 0 || b < 0) {
        // When both names are unknown, only the first is reported as not found.
        log::Error("Layer collision " + std::string(first) + "/" + std::string(second) + ": " +
                   std::string(a < 0 ? first : second) + " not found!");
        return false;
    }
    return SetCanTouch(a, b, canTouch);
}

}  // namespace engine
