/*
 * Both lookups report a miss as one error line and a null result, so callers must check what they
 * get back.
 */
#include "game/foundation/SceneObjectUtils.h"

#include "engine/scene/Engine.h"

namespace rampion {

std::string SceneObjectUtils::NameOf(const engine::GameObject* object) {
    // A null parent is itself a scene mistake (an earlier lookup failed); say so in the same line.
    return object ? object->name() : std::string("null");
}

engine::GameObject* SceneObjectUtils::Find(std::string_view objectName) {
    // Without a current engine the search counts as a miss: it is logged and returns null.
    engine::Engine* engine = engine::Engine::Current();
    engine::GameObject* found = engine ? engine->Find(objectName) : nullptr;
    if (!found) engine::log::Error(std::string(objectName) + " not found!");
    return found;
}

engine::GameObject* SceneObjectUtils::FindChild(const engine::GameObject* parent, std::string_view childName) {
    engine::GameObject* found = nullptr;
    if (parent) {
        found = parent->FindChildByPath(childName);
        if (!found)
            parent->VisitDepthFirst(true, [&](const engine::GameObject& object) {
                // Returning true continues the walk and false ends it, so a later namesake can't
                // overwrite `found`.
                if (object.name() != childName) return true;
                found = const_cast<engine::GameObject*>(&object);
                return false;
            });
    }
    // A null parent skips both searches and lands here: "Start" logs "Start not found on null".
    if (!found) engine::log::Error(std::string(childName) + " not found on " + NameOf(parent));
    return found;
}

}  // namespace rampion
