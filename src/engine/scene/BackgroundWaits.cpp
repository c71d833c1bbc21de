/*
 * Answers from the running engine's setting, and false when there is none.
 */
#include "engine/scene/BackgroundWaits.h"

#include "engine/scene/Engine.h"

namespace engine {

bool BackgroundWaitsAreDeterministic() {
    const Engine* engine = Engine::Current();
    return engine != nullptr && engine->backgroundWaitsAreDeterministic();
}

}  // namespace engine
