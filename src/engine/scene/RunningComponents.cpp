#include "engine/scene/RunningComponents.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace engine {

void RunningComponentList::Add(Component* component) {
    if (!component || Contains(component)) return;
    members_.push_back(component);
    orderValid_ = false;
}

void RunningComponentList::Remove(Component* component) {
    const auto it = std::find(members_.begin(), members_.end(), component);
    if (it == members_.end()) return;
    members_.erase(it);
    orderValid_ = false;
}

bool RunningComponentList::Contains(const Component* component) const {
    return std::find(members_.begin(), members_.end(), component) != members_.end();
}

bool RunningComponentList::Counts(const Component& component) {
    // Between the steps of one activation change a component may still run on an object that has
    // just been switched off; the walk of the scenes would not meet it there.
    return component.isActiveAndEnabled() && component.gameObject()->activeInHierarchy();
}

const std::vector<Component*>& RunningComponentList::Ordered(const Engine& engine) {
    if (orderValid_ && orderedAtMove_ == engine.hierarchyMoves()) return ordered_;
    paths_.clear();
    places_.clear();
    for (Component* component : members_) {
        const auto begin = static_cast<uint32_t>(paths_.size());
        // Left out when the walk would not meet it (an object between scenes).
        if (!engine.AppendHierarchyPath(*component->gameObject(), paths_)) {
            paths_.resize(begin);
            continue;
        }
        // An object's components, in the order they were added, come before its children: the
        // paths number children from 1 and put a 0 in front of the component's place.
        paths_.push_back(0);
        const auto& siblings = component->gameObject()->components();
        const auto at = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == component; });
        paths_.push_back(static_cast<uint32_t>(at - siblings.begin()));
        places_.push_back({component, begin, static_cast<uint32_t>(paths_.size())});
    }
    std::sort(places_.begin(), places_.end(), [this](const Place& a, const Place& b) {
        return std::lexicographical_compare(paths_.begin() + a.begin, paths_.begin() + a.end, paths_.begin() + b.begin,
                                            paths_.begin() + b.end);
    });
    ordered_.clear();
    for (const Place& place : places_) ordered_.push_back(place.component);
    orderValid_ = true;
    orderedAtMove_ = engine.hierarchyMoves();
    return ordered_;
}

}  // namespace engine
