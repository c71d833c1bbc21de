#pragma once
// A reference to a scene object that may outlive it. A raw pointer cannot tell a destroyed object
// from a new one built at the same address; the instance id can, since ids are never reused.
#include <cstdint>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

class WeakRef {
public:
    WeakRef() = default;
    WeakRef(GameObject* object)  // NOLINT(google-explicit-constructor): stands in for a pointer
        : object_(object), instanceId_(object ? object->instanceId() : 0) {}

    // The object while it exists, null once it has been destroyed (or its scene unloaded).
    GameObject* Get() const {
        const Engine* engine = Engine::Current();
        return object_ != nullptr && engine != nullptr && engine->IsAlive(instanceId_) ? object_ : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    GameObject* operator->() const { return Get(); }
    uint64_t instanceId() const { return instanceId_; }
    void Reset() { *this = WeakRef(); }

    // Same object, alive or not: compares ids, never addresses.
    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.instanceId_ == b.instanceId_; }

private:
    GameObject* object_ = nullptr;
    uint64_t instanceId_ = 0;
};

}  // namespace engine
