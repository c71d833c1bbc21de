/*
 * Copies a tree in two passes: Clone builds every object and component while recording
 * original-to-copy pairs in an InstanceMap, then each cloned component remaps its references
 * through that map. Only afterwards is the copy linked into its scene, placed and refreshed, so no
 * callback sees a half-built tree.
 */
#include "engine/scene/Instantiator.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

// Anything outside the copied tree, null included, comes back unchanged, so outside references
// stay shared with the original.
GameObject* InstanceMap::Remap(GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
}

Component* InstanceMap::Remap(Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : it->second;
}

// Writes the fields directly instead of using Attach or SetParent, which would call Refresh for
// each piece.
std::unique_ptr<GameObject> Instantiator::Clone(const GameObject& source, InstanceMap& map,
                                                std::vector<Component*>& clones) {
    auto copy = GameObject::CreateDetached(source.name_);
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    copy->activeSelf_ = source.activeSelf_;
    copy->transform_.localPosition = source.transform_.localPosition;
    copy->transform_.localRotation = source.transform_.localRotation;
    copy->transform_.localScale = source.transform_.localScale;
    map.objects_[&source] = copy.get();
    for (auto& component : source.components_) {
        if (component->destroyed()) continue;
        std::unique_ptr<Component> clone = component->Clone();
        // A component that yields no clone is left out, and references to it keep pointing at the
        // original.
        if (!clone) continue;
        clone->gameObject_ = copy.get();
        map.components_[component.get()] = clone.get();
        clones.push_back(clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (auto& child : source.children_) {
        auto childCopy = Clone(*child, map, clones);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject* Instantiator::Instantiate(const GameObject& original, Scene* scene, GameObject* parent,
                                      const glm::vec3* position, const glm::quat* rotation) {
    if (!scene) {
        log::Error("Instantiate(\"" + original.name() + "\"): the parent belongs to no scene");
        return nullptr;
    }
    InstanceMap map;
    std::vector<Component*> clones;
    std::unique_ptr<GameObject> copy = Clone(original, map, clones);
    // Waits for the full map, since a component may refer to an object copied after it.
    for (Component* clone : clones) clone->RemapReferences(map);
    GameObject* raw = copy.get();
    raw->parent_ = parent;
    raw->SetSceneRecursive(scene);
    if (parent)
        parent->children_.push_back(std::move(copy));
    else
        scene->roots_.push_back(std::move(copy));
    // The copies took their own flags only; what counts is where they now hang.
    raw->UpdateActiveInHierarchy(true);
    // Set after linking, so that the world pose is worked out against the new parent.
    if (position) raw->transform().SetPosition(*position);
    if (rotation) raw->transform().SetRotation(*rotation);
    Lifecycle::Refresh(*raw);
    return raw;
}

}  // namespace engine
