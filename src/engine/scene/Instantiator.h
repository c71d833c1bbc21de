#pragma once
// Instantiation: a deep copy of an object (a registered template, usually) with all its children
// and components, put into a scene and woken there. References that the copied components hold
// into the original hierarchy are pointed at the copies.
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Component;
class GameObject;
class Scene;

// Maps the objects and components of a template to their copies during instantiation.
class InstanceMap {
public:
    GameObject* Remap(GameObject* original) const;
    Component* Remap(Component* original) const;
    template <typename T>
    T* RemapAs(T* original) const {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(Remap(static_cast<Component*>(original)));
        else
            return Remap(original);
    }

private:
    friend class Instantiator;
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

class Instantiator {
public:
    // The copy goes under `parent`, or to the top of `scene` without one; it is placed (in world
    // space, when given) before it wakes, so that Awake sees where it stands. Null, after an
    // error in the log, when there is no scene to put it in.
    static GameObject* Instantiate(const GameObject& original, Scene* scene, GameObject* parent,
                                   const glm::vec3* position, const glm::quat* rotation);

private:
    static std::unique_ptr<GameObject> Clone(const GameObject& source, InstanceMap& map,
                                             std::vector<Component*>& clones);
};

}  // namespace engine
