/*
 * Keeps requests to destroy objects and components until they are due, then tears the targets down
 * and frees them. Add only records an entry; RunDue moves the due entries into a list of its own
 * and works through it, leaving the rest queued. Objects are checked by id before use, while
 * components are known by address alone, so Forget has to blank a deleted component in the queue
 * and in the list being processed.
 */
#include "engine/scene/DestroyQueue.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace engine {

void DestroyQueue::Add(GameObject& object, double dueTime) {
    queue_.push_back({&object, object.instanceId(), nullptr, dueTime});
}

void DestroyQueue::Add(Component& component, double dueTime) { queue_.push_back({nullptr, 0, &component, dueTime}); }

void DestroyQueue::DestroyImmediate(GameObject& object) {
    if (object.destroyQueued_) return;
    Lifecycle::Teardown(object);
    if (object.parent_ || object.scene_) graveyard_.push_back(object.DetachFromParent());
}

void DestroyQueue::DestroyNow(GameObject& object) {
    Lifecycle::Teardown(object);
    if (object.parent_ || object.scene_) {
        std::unique_ptr<GameObject> owned = object.DetachFromParent();
        owned.reset();
    }
}

void DestroyQueue::DestroyNow(Component& component) {
    Lifecycle::Teardown(component);
    GameObject* owner = component.gameObject();
    if (!owner) return;
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        Forget(&component);
        list.erase(it);
    }
}

void DestroyQueue::RunDue(double now, const Engine& engine) {
    std::vector<Entry> due;
    std::vector<Entry>& later = spare_;
    later.clear();
    for (auto& entry : queue_) {
        if (!entry.object && !entry.component) continue;
        if (entry.object && !engine.IsAlive(entry.objectId)) continue;  // gone by other means already
        (entry.dueTime <= now ? due : later).push_back(entry);
    }
    // The last frame's list becomes the spare one: neither allocates once it has room.
    queue_.swap(later);
    // Deleting an object deletes its components, which forgets the entries naming them, in `due` too.
    due_ = &due;
    // An OnDestroy that asks for another destruction adds to queue_, not to this list, so even
    // without a delay it waits for the next RunDue.
    for (size_t i = 0; i < due.size(); ++i) {
        if (due[i].object) {
            GameObject* object = due[i].object;
            due[i].object = nullptr;
            // Two requests for one object can both land here; the first frees it, so the id is
            // checked again before the second is followed.
            if (engine.IsAlive(due[i].objectId)) DestroyNow(*object);
        } else if (due[i].component) {
            Component* component = due[i].component;
            due[i].component = nullptr;
            DestroyNow(*component);
        }
    }
    // `due` is a local, and Forget would otherwise walk it after this call.
    due_ = nullptr;
    graveyard_.clear();
}

void DestroyQueue::Forget(const Component* component) {
    for (auto& entry : queue_)
        if (entry.component == component) entry.component = nullptr;
    if (due_)
        for (auto& entry : *due_)
            if (entry.component == component) entry.component = nullptr;
}

void DestroyQueue::Clear() {
    graveyard_.clear();
    queue_.clear();
}

}  // namespace engine
