#pragma once
// The running components of one kind (awake, enabled, on an active object), kept as they start and
// stop running, for the searches the frame makes every frame: the main camera, the virtual cameras
// a brain films through. Walking every object of every scene for them cost a third of a headless
// frame.
//
// They come out in the order a walk of the scenes meets them (Engine::FindObjectsOfType): scene by
// scene, the survivors' scene last, each object before its children, components in the order they
// were added. The order is worked out again only when a component joins or leaves, or an object
// moves in the hierarchy; objects created or deleted leave the others' order alone.
#include <cstdint>
#include <vector>

namespace engine {

class Component;
class Engine;

class RunningComponentList {
public:
    void Add(Component* component);
    void Remove(Component* component);
    bool Contains(const Component* component) const;

    // `visit(component)` for every listed component that is running and on an object active in the
    // hierarchy, in hierarchy order, until it returns false. The list must not change meanwhile.
    template <typename F>
    void ForEach(const Engine& engine, F&& visit) {
        for (Component* component : Ordered(engine))
            if (Counts(*component) && !visit(component)) return;
    }

private:
    const std::vector<Component*>& Ordered(const Engine& engine);
    static bool Counts(const Component& component);

    std::vector<Component*> members_;  // in the order they joined
    std::vector<Component*> ordered_;
    bool orderValid_ = false;
    uint64_t orderedAtMove_ = 0;
    // Scratch of the sort, kept so that working the order out again allocates nothing once warm.
    std::vector<uint32_t> paths_;
    struct Place {
        Component* component;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<Place> places_;
};

// The list as a service of the engine, one per kind.
template <typename T>
class RunningComponents {
public:
    void Add(T* component) { list_.Add(component); }
    void Remove(T* component) { list_.Remove(component); }
    bool Contains(const T* component) const { return list_.Contains(component); }
    template <typename F>
    void ForEach(const Engine& engine, F&& visit) {
        list_.ForEach(engine, [&visit](Component* c) { return visit(static_cast<T*>(c)); });
    }
    // The first in hierarchy order for which `accept` holds, or null.
    template <typename F>
    T* First(const Engine& engine, F&& accept) {
        T* found = nullptr;
        ForEach(engine, [&](T* c) {
            if (accept(c)) found = c;
            return found == nullptr;
        });
        return found;
    }

private:
    RunningComponentList list_;
};

}  // namespace engine
