#pragma once
// Destruction: objects and components destroyed during a frame go at its end (or later, with a
// delay); those destroyed at once are torn down now and kept, dead, until the frame's end, so that
// the code that destroyed them may still look at them.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;

class DestroyQueue {
public:
    DestroyQueue() = default;
    DestroyQueue(const DestroyQueue&) = delete;
    DestroyQueue& operator=(const DestroyQueue&) = delete;

    void Add(GameObject& object, double dueTime);
    void Add(Component& component, double dueTime);
    void DestroyImmediate(GameObject& object);
    // Destroys every entry due at `now` whose target still exists, then frees the torn-down objects.
    void RunDue(double now, const Engine& engine);
    // A component is being deleted: entries that name it must not be followed.
    void Forget(const Component* component);
    // Frees the torn-down objects and drops every entry (at shutdown).
    void Clear();

private:
    struct Entry {
        GameObject* object = nullptr;
        uint64_t objectId = 0;  // checked before `object` is used: the address may be reused
        Component* component = nullptr;
        double dueTime = 0.0;
    };

    static void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);

    std::vector<Entry> queue_;
    std::vector<Entry> spare_;
    std::vector<Entry>* due_ = nullptr;  // the entries being destroyed right now
    std::vector<std::unique_ptr<GameObject>> graveyard_;
};

}  // namespace engine
