#include "content/Scenes.h"

#include "engine/scene/Engine.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
    // The first scene: holds the managers that live for the whole run.
    engine.RegisterScene(kBootScene, [](engine::Scene&) {});
}

}  // namespace content
