#include "engine/platform/Display.h"

#include <atomic>

namespace engine {

namespace {
// Main thread only, like everything else the scene touches; the revision may be read anywhere.
int g_targetFrameRate = -1;
CursorSettings g_cursor;
std::atomic<uint64_t> g_revision{0};
}  // namespace

int Display::targetFrameRate() { return g_targetFrameRate; }

void Display::SetTargetFrameRate(int framesPerSecond) {
    // Zero and other negative values mean "the platform's default", as -1 does.
    g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
    ++g_revision;
}

const CursorSettings& Display::cursor() { return g_cursor; }

void Display::SetCursor(const std::string& image, const glm::vec2& hotSpot, CursorMode mode) {
    g_cursor.image = image;
    g_cursor.hotSpot = hotSpot;
    g_cursor.mode = mode;
    ++g_revision;
}

uint64_t Display::revision() { return g_revision.load(); }

void Display::Reset() {
    g_targetFrameRate = -1;
    g_cursor = CursorSettings{};
    ++g_revision;
}

}  // namespace engine
