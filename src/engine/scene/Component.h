#pragma once
// Components: the behaviour attached to scene objects. The engine calls them when they are created
// (Awake), enabled (OnEnable), before their first Update (Start), every frame (Update, LateUpdate),
// when switched off (OnDisable) and when destroyed (OnDestroy, only if Awake ran).
//
// A concrete component derives from ComponentOf<Itself> (directly or through a base template such
// as Singleton<T>), which gives it the copy used when a template is instantiated.
#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class InstanceMap;
class Collider;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return enabledState_; }
    bool awake() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <typename T>
    T* GetComponent() const;

    // Lifecycle, overridden as needed.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // A fresh copy of this component's settings, not yet attached to any object.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Copies the other component's settings into this one; false when the classes differ.
    virtual bool CopyFrom(const Component& other) = 0;
    // After a deep copy, points references into the template's hierarchy at the copies.
    virtual void RemapReferences(const InstanceMap& /*map*/) {}

    std::string TypeName() const;

    // The per-frame steps a class overrides: the frame calls Update and LateUpdate only on the
    // components whose class has them, rather than calling empty ones on every component.
    enum FrameStep : unsigned { kUpdateStep = 1u, kLateUpdateStep = 2u };
    virtual unsigned FrameSteps() const { return kUpdateStep | kLateUpdateStep; }

protected:
    // Copies carry settings only: the copy belongs to no object and has run no lifecycle step.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) { return *this; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Instantiator;
    friend class Lifecycle;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool started_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    long registryIndex_ = -1;
    long updateIndex_ = -1;
    long lateUpdateIndex_ = -1;
};

// Whether the class takes Component's own (empty) step. Unsure (an override it cannot see, an
// overload) counts as overridden.
template <typename T>
concept KeepsEmptyUpdate = requires {
    { &T::Update } -> std::same_as<void (Component::*)()>;
};
template <typename T>
concept KeepsEmptyLateUpdate = requires {
    { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
};

template <typename Self, typename Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;

    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    unsigned FrameSteps() const override {
        return (KeepsEmptyUpdate<Self> ? 0u : Component::kUpdateStep) |
               (KeepsEmptyLateUpdate<Self> ? 0u : Component::kLateUpdateStep);
    }
    bool CopyFrom(const Component& other) override {
        const auto* source = dynamic_cast<const Self*>(&other);
        if (source == nullptr || typeid(other) != typeid(Self)) return false;
        static_cast<Self&>(*this) = *source;
        return true;
    }
};

}  // namespace engine
