#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

namespace engine {

// Out of line: deleting the roots needs the complete GameObject.
Scene::~Scene() = default;

}  // namespace engine
