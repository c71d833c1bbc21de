/*
 * Keeps a tree in which one unique_ptr owns each placed object, held in its parent's children_ or,
 * at the top, in its scene's roots_, while parent_ and scene_ are plain back pointers. Operations
 * that move an object therefore change the owning list and the back pointers together. They then
 * recompute activeInHierarchy_ where it may have changed and call Lifecycle::Refresh last, because
 * Refresh runs component callbacks that must find the tree already consistent. An object without
 * parent or scene is owned by whoever called CreateDetached, and Refresh leaves it asleep.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Ids start at 1, so 0 is never given to an object. The counter has no lock: objects are expected
// to be created on one thread.
uint64_t NextInstanceId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

// The engine hears of the object before it has a parent or a scene.
GameObject::GameObject(std::string name) : instanceId_(NextInstanceId()), name_(std::move(name)), transform_(*this) {
    if (Engine* engine = Engine::Current()) engine->OnObjectCreated(this);
}

GameObject::~GameObject() {
    // Children first, then own components: nothing refers to a half-deleted parent.
    children_.clear();
    // Components are all reported while every one of them still exists, and only then freed
    // together.
    Engine* engine = Engine::Current();
    for (auto& c : components_)
        if (engine) engine->OnComponentDeleted(c.get());
    components_.clear();
    if (engine) engine->OnObjectDeleted(this);
}

// Without a parent or a scene to use, the local unique_ptr frees the new object on return and the
// caller gets null.
GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(object));
        // A new object starts out marked active, so under an inactive parent this must turn it off
        // before Refresh, or its components would wake.
        raw->UpdateActiveInHierarchy();
    } else {
        Engine* engine = Engine::Current();
        Scene* scene = engine ? engine->SceneForNewObjects() : nullptr;
        if (!scene) {
            log::Error("GameObject::Create(\"" + raw->name_ + "\") without a scene; use CreateDetached");
            return nullptr;
        }
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(object));
    }
    Lifecycle::Refresh(*raw);
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

// An unchanged result normally ends the walk, since the descendants depend only on it and their
// own flags. Fresh copies need wholeTree: a child with activeSelf_ false still has the default
// activeInHierarchy_ true, and an unchanged root would stop the walk before reaching it.
void GameObject::UpdateActiveInHierarchy(bool wholeTree) {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_ && !wholeTree) return;
    activeInHierarchy_ = active;
    for (auto& child : children_) child->UpdateActiveInHierarchy(wholeTree);
}

bool GameObject::IsLive() const { return scene_ != nullptr && !scene_->building(); }

// Under an inactive parent only activeSelf_ changes; the object takes effect once its ancestors
// are active.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
    Lifecycle::Refresh(*this);
}

bool GameObject::IsAncestorOf(const GameObject* other) const {
    for (const GameObject* o = other; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

// 0 also stands for an object that is in no list, so it doesn't prove that the object is first.
int GameObject::GetSiblingIndex() const {
    if (!parent_ && !scene_) return 0;
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // Past this check the list has at least one entry, so the clamp below has a valid range.
    if (it == siblings.end()) return;
    const auto from = static_cast<std::ptrdiff_t>(it - siblings.begin());
    const auto to = static_cast<std::ptrdiff_t>(std::clamp<int>(index, 0, static_cast<int>(siblings.size()) - 1));
    // With siblings A B C D, moving A to 2 gives B C A D, and moving D to 1 gives A D B C.
    if (from == to) return;
    // Rotating keeps every other sibling's order and moves no object: pointers stay valid.
    if (from < to)
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
    else
        std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
    if (Engine* engine = Engine::Current()) engine->NoteHierarchyMove();
}

void GameObject::SetAsLastSibling() {
    if (!parent_ && !scene_) return;
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    SetSiblingIndex(static_cast<int>(siblings.size()) - 1);
}

// Needs a parent or a scene. Ownership passes to the caller, and scene_ keeps its old value.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // Not listed: a top-level object the engine has already taken out of its scene at shutdown.
    if (it == siblings.end()) return nullptr;
    // The pointer is moved out before the erase, which would otherwise delete this object.
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    UpdateActiveInHierarchy();
    return self;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsAncestorOf counts the object itself, so this also refuses making it its own parent.
    if (parent && IsAncestorOf(parent)) {
        log::Error("Cannot make '" + name_ + "' a child of its own descendant '" + parent->name_ + "'");
        return;
    }
    if (!parent && !scene_) {
        log::Error("'" + name_ + "' belongs to no scene and cannot become a top-level object");
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();

    Scene* targetScene = parent ? parent->scene_ : scene_;
    std::unique_ptr<GameObject> self;
    if (parent_ || scene_) {
        self = DetachFromParent();
        // Nothing has been changed yet when the detach fails, so leaving here is harmless.
        if (!self) return;
    } else {
        log::Error("'" + name_ + "' is owned outside the scene graph and cannot be moved");
        return;
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        targetScene->roots_.push_back(std::move(self));
    // The whole subtree must carry the new scene before Refresh, which asks each object's scene
    // whether it is live.
    if (targetScene != scene_) SetSceneRecursive(targetScene);
    UpdateActiveInHierarchy();
    if (Engine* engine = Engine::Current()) engine->NoteHierarchyMove();

    if (worldPositionStays) {
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
        const glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
        // Divides per axis: a world scale of 6 under a parent scale of 2 becomes a local scale of
        // 3.
        transform_.localScale = worldScale / parentScale;
    }
    Lifecycle::Refresh(*this);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

// On a live, active object Awake and OnEnable can run before this returns, so gameObject_ is set
// first.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (Engine* engine = Engine::Current()) engine->NoteComponentChange();
    Lifecycle::Refresh(*this);
    return raw;
}

// Empty parts are skipped, so "/Panel//Start" equals "Panel/Start", while "" and "/" give null.
// Among children of the same name only the first is followed: if it lacks the next part the search
// fails without trying the others.
GameObject* GameObject::FindChildByPath(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& child : current->children_)
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

// A match deep under the first child wins over a second child of that name.
GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (GameObject* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

}  // namespace engine
