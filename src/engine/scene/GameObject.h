#pragma once
// Scene objects: a name, a tag, a layer, an activation flag, a transform, an ordered list of
// children and a list of components. Objects belong to a scene (or to the template store, where
// their components stay asleep) and are owned by their parent or, at the top, by that scene.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

class GameObject {
public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new object in the scene being built or, outside a build, the active scene; under `parent`
    // when given (then in the parent's scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // An object that belongs to no scene: a template to register or to instantiate.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // This object and every ancestor active. Kept up to date by SetActive and SetParent, since
    // the frame asks it for every object it visits.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return children_.at(index).get(); }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // True when `other` is this object or below it.
    bool IsAncestorOf(const GameObject* other) const;
    // The place among the parent's children (or the scene's top objects). The interface draws
    // later siblings over earlier ones, so the last sibling is on top.
    int GetSiblingIndex() const;
    // Moves this object to that place among its siblings (clamped to the list); the others keep
    // their order.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Unique for the whole run, never reused (unlike addresses).
    uint64_t instanceId() const { return instanceId_; }
    Scene* scene() const { return scene_; }
    // In a loaded scene and past its build: components run.
    bool IsLive() const;
    bool destroyQueued() const { return destroyQueued_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds an already built component (a copy, for example) and runs its lifecycle as needed.
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroyed()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroyed()) found.push_back(t);
        return found;
    }
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitDepthFirst(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>()) found.push_back(t);
            return true;
        });
        return found;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Direct child by name, or a slash path of names ("Panel/Buttons/Start").
    GameObject* FindChildByPath(std::string_view path) const;
    // First descendant (not this object) with that exact name, depth first, inactive included.
    GameObject* FindDescendant(std::string_view name) const;

    // Walks this object and its descendants, depth first, parent first; stops when `visit` is false.
    template <typename F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (size_t i = 0; i < children_.size(); ++i)
            if (!children_[i]->VisitDepthFirst(includeInactive, visit)) return false;
        return true;
    }

private:
    // A final class is only ever itself: comparing the dynamic type answers for it at a fraction
    // of a dynamic_cast's walk of the class tree, which counts when a lookup runs every frame over
    // objects that mostly lack the class (the rigid body above each collider).
    template <typename T>
    static T* As(Component* component) {
        if constexpr (std::is_final_v<T>)
            return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
        else
            return dynamic_cast<T*>(component);
    }

    friend class Scene;
    friend class SceneManager;
    friend class Instantiator;
    friend class Component;
    friend class Lifecycle;
    friend class DestroyQueue;

    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<GameObject> DetachFromParent();
    // Works activeInHierarchy_ out again from the parent's, for this object and, where it changed
    // (or always, when `wholeTree`), below it.
    void UpdateActiveInHierarchy(bool wholeTree = false);

    uint64_t instanceId_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool dontDestroyOnLoad_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
