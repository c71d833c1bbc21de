/*
 * Measures a label through the engine's font library; with no current engine the size is zero.
 */
#include "engine/ui/UiText.h"

#include "engine/scene/Engine.h"

namespace engine {

glm::vec2 UiText::PreferredSize(float width) const {
    Engine* engine = Engine::Current();
    if (!engine) return glm::vec2(0.0f);
    return FontLibrary::Of(*engine).Measure(text, style(), fontSize, width);
}

}  // namespace engine
