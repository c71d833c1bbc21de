#pragma once
// The lifecycle steps of components, in one place: waking (Awake), enabling (OnEnable), disabling
// (OnDisable, which ends the component's routines) and destroying (OnDestroy, only after Awake).
// Activation changes, scene loads, instantiation and destruction all go through these steps.
namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    // Brings every component of the object and its descendants in line with their activation:
    // wakes and enables what should run, disables what should not.
    static void Refresh(GameObject& object);
    // Disables and destroys every component of the object and its descendants; the objects
    // count as destroyed from here on, though they are deleted later.
    static void Teardown(GameObject& object);
    // Disables and destroys one component.
    static void Teardown(Component& component);

private:
    static void Awake(Component& component);
    static void Enable(Component& component);
    static void Disable(Component& component);
};

}  // namespace engine
