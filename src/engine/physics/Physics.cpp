#include "engine/physics/Physics.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "engine/scene/GameObject.h"

namespace engine {
namespace {

uint64_t PairKey(uint64_t a, uint64_t b) {
    if (a > b) std::swap(a, b);
    return (a << 32) | (b & 0xFFFFFFFFu);
}

bool OnLayer(const Collider& c, unsigned mask) {
    const int layer = c.gameObject()->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

void DeliverEnter(Collider& to, Collider& other) {
    GameObject* object = to.gameObject();
    Engine& engine = Engine::Get();
    // Every awake component of the object hears of it, as trigger messages go in such engines.
    for (size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (c->awake() && !c->destroyed()) engine.SafeCall(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
    }
}

void DeliverExit(Collider& to, Collider& other) {
    GameObject* object = to.gameObject();
    Engine& engine = Engine::Get();
    for (size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        if (c->awake() && !c->destroyed()) engine.SafeCall(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
}

}  // namespace

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.Service<PhysicsWorld>(); }

void PhysicsWorld::Add(Collider* collider) {
    if (std::find(colliders_.begin(), colliders_.end(), collider) != colliders_.end()) return;
    if (collider->colliderId_ == 0) collider->colliderId_ = nextId_++;
    colliders_.push_back(collider);
}

void PhysicsWorld::Remove(Collider* collider) { std::erase(colliders_, collider); }

void PhysicsWorld::Contacts() {
    // Broad phase: sweep along z, the track's long axis.
    const std::vector<Collider*> snapshot = colliders_;
    std::vector<Bounds> bounds(snapshot.size());
    for (size_t i = 0; i < snapshot.size(); ++i) bounds[i] = snapshot[i]->bounds();
    std::vector<size_t> order(snapshot.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return bounds[a].min.z < bounds[b].min.z; });

    std::unordered_map<uint64_t, Collider*> byId;
    for (Collider* c : snapshot) byId[c->colliderId()] = c;

    std::unordered_set<uint64_t> now;
    std::vector<std::pair<uint64_t, uint64_t>> nowPairs;
    std::vector<std::pair<Collider*, Collider*>> entered;
    for (size_t oi = 0; oi < order.size(); ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < order.size(); ++oj) {
            const size_t j = order[oj];
            if (bounds[j].min.z > bounds[i].max.z) break;
            Collider* a = snapshot[i];
            Collider* b = snapshot[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->gameObject() == b->gameObject()) continue;
            if (!bounds[i].Intersects(bounds[j])) continue;
            const uint64_t key = PairKey(a->colliderId(), b->colliderId());
            now.insert(key);
            nowPairs.emplace_back(a->colliderId(), b->colliderId());
            if (!touching_.count(key)) entered.emplace_back(a, b);
        }
    }
    std::vector<std::pair<Collider*, Collider*>> exited;
    for (auto& [idA, idB] : touchingPairs_) {
        if (now.count(PairKey(idA, idB))) continue;
        auto a = byId.find(idA), b = byId.find(idB);
        // A collider that was switched off or destroyed parts without a word.
        if (a != byId.end() && b != byId.end()) exited.emplace_back(a->second, b->second);
    }
    touching_ = std::move(now);
    touchingPairs_ = std::move(nowPairs);

    // Callbacks may switch colliders off or destroy them: check each pair is still in the world.
    auto stillHere = [this](Collider* c) {
        return std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end();
    };
    for (auto& [a, b] : entered) {
        if (stillHere(a) && stillHere(b)) DeliverEnter(*a, *b);
        if (stillHere(a) && stillHere(b)) DeliverEnter(*b, *a);
    }
    for (auto& [a, b] : exited) {
        if (stillHere(a) && stillHere(b)) DeliverExit(*a, *b);
        if (stillHere(a) && stillHere(b)) DeliverExit(*b, *a);
    }
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask) {
    Engine* engine = Engine::Current();
    if (!engine || glm::length(direction) < 1e-8f) return false;
    PhysicsWorld& world = PhysicsWorld::Of(*engine);
    const Ray ray{origin, glm::normalize(direction)};
    bool found = false;
    for (Collider* c : world.colliders()) {
        if (!OnLayer(*c, layerMask)) continue;
        const float limit = found ? hit.distance : maxDistance;
        if (auto t = c->Raycast(ray, limit); t && (!found || *t < hit.distance)) {
            found = true;
            hit.collider = c;
            hit.distance = *t;
            hit.point = ray.origin + ray.direction * *t;
        }
    }
    return found;
}

std::vector<Collider*> Physics::OverlapBox(const Bounds& box, unsigned layerMask) {
    std::vector<Collider*> found;
    Engine* engine = Engine::Current();
    if (!engine) return found;
    for (Collider* c : PhysicsWorld::Of(*engine).colliders())
        if (OnLayer(*c, layerMask) && c->bounds().Intersects(box)) found.push_back(c);
    return found;
}

}  // namespace engine
