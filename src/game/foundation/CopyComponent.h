#pragma once
// Copies a component's settings into another component, or onto another object as a new component.
// What is copied is what the class's own copy assignment copies: every member of the concrete
// class and of its game-side bases, never the engine's bookkeeping (owner, lifecycle, routines).
#include <memory>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace rampion {

class CopyComponent {
public:
    CopyComponent() = delete;

    // Copies `other` into `comp` and returns `comp` as a T; null, with `comp` untouched, when the
    // two are not of the same concrete class.
    template <typename T>
    static T* GetCopyOf(engine::Component& comp, const T& other) {
        if (typeid(comp) != typeid(other)) return nullptr;
        if (!comp.CopyFrom(other)) return nullptr;
        return dynamic_cast<T*>(&comp);
    }

    // Adds a new component of `toAdd`'s concrete class to `go`, carrying `toAdd`'s settings, and
    // returns it. The settings are in place before the new component's Awake runs.
    template <typename T>
    static T* AddComponent(engine::GameObject* go, const T& toAdd) {
        if (!go) return nullptr;
        std::unique_ptr<engine::Component> copy = toAdd.Clone();
        if (!copy) return nullptr;
        return dynamic_cast<T*>(go->AddComponent(std::move(copy)));
    }
};

}  // namespace rampion
