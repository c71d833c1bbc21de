#pragma once
// Lookups of scene objects and their components by name, with one uniform error in the log when
// something is missing. The names are a contract with the scenes; a missing object is a scene
// mistake that is reported and then lived with, so every lookup returns null instead of failing.
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"

namespace rampion {

class SceneObjectUtils {
public:
    SceneObjectUtils() = delete;

    // The active scene object named `objectName`; otherwise logs objectName + " not found!".
    static engine::GameObject* Find(std::string_view objectName);

    // The object named `childName` below `parent`: first a direct lookup (a child's name or a
    // slash path such as "Panel/Buttons/Start"), then a search of `parent` and all its descendants,
    // inactive ones included, depth first, the first exact match winning. Otherwise logs
    // childName + " not found on " + the parent's name.
    static engine::GameObject* FindChild(const engine::GameObject* parent, std::string_view childName);

    // The same lookup, returning the found object's T (null, without a log, if it has none).
    template <typename T>
    static T* FindChild(const engine::GameObject* parent, std::string_view childName) {
        engine::GameObject* child = FindChild(parent, childName);
        return child ? child->GetComponent<T>() : nullptr;
    }

    // The T on `parent`; otherwise logs T's class name + " not found on " + the parent's name.
    template <typename T>
    static T* GetComponent(const engine::GameObject* parent) {
        T* component = parent ? parent->GetComponent<T>() : nullptr;
        if (!component) engine::log::Error(engine::TypeName<T>() + " not found on " + NameOf(parent));
        return component;
    }

private:
    static std::string NameOf(const engine::GameObject* object);
};

}  // namespace rampion
