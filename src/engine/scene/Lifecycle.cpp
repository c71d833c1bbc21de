#include "engine/scene/Lifecycle.h"

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Lifecycle::Awake(Component& c) {
    Engine& engine = Engine::Get();
    c.awoken_ = true;
    engine.RegisterComponent(&c);
    engine.SafeCall(c, "Awake", [&c] { c.Awake(); });
}

void Lifecycle::Enable(Component& c) {
    c.enabledState_ = true;
    Engine::Get().QueueStart(&c);
    Engine::Get().SafeCall(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Lifecycle::Disable(Component& c) {
    c.enabledState_ = false;
    Engine::Get().DropStart(&c);
    c.StopAllRoutines();
    Engine::Get().SafeCall(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Lifecycle::Refresh(GameObject& object) {
    if (!object.IsLive()) return;
    // Activation is read again before every step: a callback may switch this object (or a
    // parent) off or on, as a panel that hides itself while it wakes does.
    const auto active = [&object] { return object.activeInHierarchy() && !object.destroyQueued_; };
    // Index loops: a callback may add components or children.
    auto& components = object.components_;
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed_) continue;
        if (active() && !c->awoken_) {
            Awake(*c);
            // Awake may have destroyed this very object (a second singleton does).
            if (object.destroyQueued_) return;
            if (i >= components.size() || components[i].get() != c) continue;
            // Routines begun in Awake belong to a component about to be enabled; if Awake
            // switched it off instead, no OnDisable will come to end them.
            if (!c->enabledState_ && !(active() && c->enabled_ && !c->destroyQueued_)) c->StopAllRoutines();
        }
        const bool shouldRun = active() && c->enabled_ && c->awoken_ && !c->destroyQueued_;
        if (shouldRun && !c->enabledState_)
            Enable(*c);
        else if (!shouldRun && c->enabledState_)
            Disable(*c);
    }
    // A child that destroys itself on waking leaves the list; its next sibling takes its index.
    auto& children = object.children_;
    for (size_t i = 0; i < children.size();) {
        GameObject* child = children[i].get();
        Refresh(*child);
        if (object.destroyQueued_) return;
        if (i < children.size() && children[i].get() == child) ++i;
    }
}

void Lifecycle::Teardown(GameObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i) Teardown(*object.components_[i]);
    for (size_t i = 0; i < object.children_.size(); ++i) Teardown(*object.children_[i]);
}

void Lifecycle::Teardown(Component& c) {
    if (c.destroyed_) return;
    c.destroyQueued_ = true;
    if (c.enabledState_) Disable(c);
    // Also those begun in an Awake that left the component disabled.
    c.StopAllRoutines();
    c.destroyed_ = true;
    Engine& engine = Engine::Get();
    engine.NoteComponentChange();
    if (c.awoken_) engine.SafeCall(c, "OnDestroy", [&c] { c.OnDestroy(); });
    engine.UnregisterComponent(&c);
}

}  // namespace engine
