/*
 * Keeps the enabled colliders, turns changes in which pairs touch into enter and exit messages,
 * and answers ray and box queries. A step runs through Contacts: Gather measures each collider and
 * sorts the candidates along z, the pairs found are compared with those of the last step, and
 * Deliver tells the objects and their body roots. The sorted pair list touching_ and the last z
 * positions carry over from step to step. Queries walk the same collider list with the transforms
 * as they are now, and leave the contact state alone.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// A layer outside 0..31 matches no mask, and the range test must come first because a shift by 32
// or more is undefined. Layer 3 is bit value 8.
bool OnLayer(const Collider& c, unsigned mask) {
    const int layer = c.gameObject()->layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

// Every awake component of the object hears of it, as trigger messages go in such engines.
void DeliverTo(GameObject& object, Collider& other, bool enter) {
    Engine& engine = Engine::Get();
    // Index and size are read afresh each turn, since a callback may add components and an
    // iterator could then dangle.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c->awake() || c->destroyed()) continue;
        if (enter)
            engine.SafeCall(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        else
            engine.SafeCall(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
    }
}

}  // namespace

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.Service<PhysicsWorld>(); }

// Number 0 means not yet numbered. A collider keeps its number when switched off and on again,
// while a copy starts at 0 and gets its own. Adding one that is already held does nothing.
void PhysicsWorld::Add(Collider* collider) {
    if (collider->colliderId_ != 0 && Holds(collider->colliderId_, collider)) return;
    if (collider->colliderId_ == 0) collider->colliderId_ = nextId_++;
    colliders_.push_back(collider);
    byId_[collider->colliderId_] = collider;
}

void PhysicsWorld::Remove(Collider* collider) {
    const uint64_t id = collider->colliderId_;
    if (!Holds(id, collider)) return;
    std::erase(colliders_, collider);
    byId_.erase(id);
    // A z left behind would make the next enabling look like a move from the old place.
    lastZ_.erase(id);
    // Switched off or destroyed: its contacts end without a word, and enabling it again is a
    // fresh start (a coin put back on a recycled tile is collected anew).
    std::erase_if(touching_, [id](const PairIds& pair) { return pair.first == id || pair.second == id; });
}

// Compares the pointer without reading through it, so Deliver can ask about a collider that a
// callback has destroyed.
bool PhysicsWorld::Holds(uint64_t id, const Collider* collider) const {
    auto it = byId_.find(id);
    return it != byId_.end() && it->second == collider;
}

// The root is looked up again only when the engine's structure counter differs from the one stored
// with it, so reparenting must change that counter.
const GameObject* PhysicsWorld::BodyOf(Collider& collider) const {
    const uint64_t now = Engine::Get().structureChanges();
    if (collider.bodyRootAt_ != now) {
        collider.bodyRoot_ = Rigidbody::BodyRootOf(*collider.gameObject());
        collider.bodyRootAt_ = now;
    }
    return collider.bodyRoot_;
}

void PhysicsWorld::Gather() {
    std::vector<Candidate>& candidates = candidates_;
    candidates.clear();
    worldMatrices_.Clear(colliders_.size());
    for (Collider* c : colliders_) {
        Candidate k;
        k.collider = c;
        k.id = c->colliderId();
        k.shape = c->ShapeIn(worldMatrices_.Of(c->gameObject()->transform()));
        // A NaN position would also break the ordering that the sort below relies on. The set of
        // numbers keeps the error to one per collider, not one per step.
        if (!k.shape.finite()) {
            if (reportedBroken_.insert(k.id).second)
                log::Error("Collider on " + c->gameObject()->name() + " has no finite shape; it touches nothing");
            lastZ_.erase(k.id);
            continue;
        }
        const float z = k.shape.reference().z;
        if (auto last = lastZ_.find(k.id); last != lastZ_.end()) {
            const float moved = z - last->second;
            // A longer jump is not treated as travel, so something placed elsewhere does not touch
            // what lies between; its new z is stored all the same.
            if (std::fabs(moved) <= kMaxSweep) k.moved = moved;
            last->second = z;
        } else {
            lastZ_.emplace(k.id, z);
        }
        k.reach = k.shape.bounds();
        // Stretches the bounds back over the way it came: at z 10..11 after moving +2 the reach is
        // 8..11, after moving -2 it is 10..13.
        if (k.moved > 0.0f)
            k.reach.min.z -= k.moved;
        else
            k.reach.max.z -= k.moved;
        k.body = BodyOf(*c);
        k.layer = c->gameObject()->layer();
        k.trigger = c->isTrigger;
        candidates.push_back(k);
    }
    // Along the track's long axis, ties broken by collider number: the order never depends on
    // where things sit in memory.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.reach.min.z != b.reach.min.z) return a.reach.min.z < b.reach.min.z;
        return a.id < b.id;
    });
}

void PhysicsWorld::Contacts() {
    Gather();
    const std::vector<Candidate>& candidates = candidates_;

    std::vector<PairIds>& now = now_;
    std::vector<PairIds>& passed = passed_;  // crossed each other between the two steps
    now.clear();
    passed.clear();
    auto wasTouching = [this](const PairIds& key) {
        return std::binary_search(touching_.begin(), touching_.end(), key);
    };
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& a = candidates[i];
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            const Candidate& b = candidates[j];
            // Candidates are sorted by where their reach begins, so all later ones begin beyond
            // `a` too.
            if (b.reach.min.z > a.reach.max.z) break;
            if (!a.trigger && !b.trigger) continue;
            if (a.body == b.body) continue;
            if (!layerCollisions_.CanTouch(a.layer, b.layer)) continue;
            if (!a.reach.Intersects(b.reach)) continue;
            // The smaller number goes first, so a pair has the same key whichever collider leads
            // in z: 7 and 3 give (3, 7).
            const PairIds key = std::minmax(a.id, b.id);
            if (Overlap(a.shape, b.shape)) {
                now.push_back(key);
                continue;
            }
            // Where `a` stood against `b` at the last step is `a` moved back by their relative motion.
            const float relative = a.moved - b.moved;
            // A pair that touched at the last step and is now apart is an ordinary exit; sweeping
            // it would add a false enter.
            if (relative != 0.0f && !wasTouching(key) && OverlapAlongZ(a.shape, b.shape, -relative, 0.0f))
                passed.push_back(key);
        }
    }
    // The pairs were found in z order, but the set operations below, and the binary search at the
    // next step, need them in pair order.
    std::sort(now.begin(), now.end());
    std::sort(passed.begin(), passed.end());

    // Enters first (new pairs and passages together, in pair order), then exits likewise.
    std::vector<PairIds>& enters = enters_;
    enters.clear();
    // If (1, 2) and (1, 5) touched before and (1, 5) and (3, 4) touch now, (3, 4) enters and (1,
    // 2) exits.
    std::set_difference(now.begin(), now.end(), touching_.begin(), touching_.end(), std::back_inserter(enters));
    std::vector<PairIds>& exits = exits_;
    exits.clear();
    std::set_difference(touching_.begin(), touching_.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::vector<std::pair<PairIds, bool>>& events = events_;  // (pair, enter)
    events.clear();
    std::vector<PairIds>& merged = merged_;
    merged.clear();
    std::merge(enters.begin(), enters.end(), passed.begin(), passed.end(), std::back_inserter(merged));
    for (const PairIds& key : merged) events.emplace_back(key, true);
    merged.clear();
    // A passage is merged into both lists, so it gets an enter and an exit in this one step and is
    // never stored as touching.
    std::merge(exits.begin(), exits.end(), passed.begin(), passed.end(), std::back_inserter(merged));
    for (const PairIds& key : merged) events.emplace_back(key, false);

    // Must come before delivery: a callback that removes a collider or starts a step has to work
    // on the new contacts. The old list becomes scratch space.
    touching_.swap(now);
    // A copy: a contact's callbacks may start another step (a test stepping by hand).
    Deliver(std::vector<std::pair<PairIds, bool>>(events));
}

void PhysicsWorld::Deliver(const std::vector<std::pair<PairIds, bool>>& events) {
    // Callbacks may switch colliders off or destroy them: look both up again before each object
    // hears of the contact, and stop when one of them has gone.
    auto lookUp = [this](uint64_t id) -> Collider* {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    };
    for (const auto& [pair, enter] : events) {
        for (int side = 0; side < 2; ++side) {
            const uint64_t selfId = side == 0 ? pair.first : pair.second;
            const uint64_t otherId = side == 0 ? pair.second : pair.first;
            Collider* self = lookUp(selfId);
            Collider* other = lookUp(otherId);
            // Ends only this pair; the remaining events are still delivered.
            if (!self || !other) break;
            GameObject* object = self->gameObject();
            GameObject* root = Rigidbody::BodyRootOf(*object);
            DeliverTo(*object, *other, enter);
            // An object that is its own root has already heard of the contact.
            if (root == object) continue;
            if (!Holds(selfId, self) || !Holds(otherId, other)) break;
            DeliverTo(*root, *other, enter);
        }
    }
}

// Triggers are hit like other colliders, and `hit` is left as it was when nothing is found.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask) {
    Engine* engine = Engine::Current();
    if (!engine || glm::length(direction) < 1e-8f) return false;
    PhysicsWorld& world = PhysicsWorld::Of(*engine);
    const Ray ray{origin, glm::normalize(direction)};
    bool found = false;
    WorldMatrixMemo& matrices = world.queryMatrices();
    matrices.Clear(world.colliders().size());
    for (Collider* c : world.colliders()) {
        if (!OnLayer(*c, layerMask)) continue;
        // Each hit shortens the ray for the colliders that follow; at equal distance the earlier
        // one in the list stays.
        const float limit = found ? hit.distance : maxDistance;
        const glm::mat4 colliderWorld = matrices.Of(c->gameObject()->transform());
        if (auto t = c->RaycastIn(ray, limit, colliderWorld); t && (!found || *t < hit.distance)) {
            found = true;
            hit.collider = c;
            hit.distance = *t;
            hit.point = ray.origin + ray.direction * *t;
        }
    }
    return found;
}

// Tests the shapes as they stand at the call, without the sweep along z that contacts get. Results
// come in the order of the world's list, triggers included.
std::vector<Collider*> Physics::OverlapBox(const Bounds& box, unsigned layerMask) {
    std::vector<Collider*> found;
    Engine* engine = Engine::Current();
    if (!engine) return found;
    const WorldShape query = WorldShape::AxisAlignedBox(box);
    if (!query.finite()) return found;
    for (Collider* c : PhysicsWorld::Of(*engine).colliders()) {
        if (!OnLayer(*c, layerMask)) continue;
        const WorldShape shape = c->worldShape();
        if (shape.finite() && Overlap(shape, query)) found.push_back(c);
    }
    return found;
}

// Affects contacts only, as queries go by their own mask. A pair that is touching when its layers
// are set apart gets its exit at the next step.
bool Physics::IgnoreLayerCollision(std::string_view first, std::string_view second, bool ignore) {
    Engine* engine = Engine::Current();
    if (!engine) {
        log::Error("IgnoreLayerCollision " + std::string(first) + "/" + std::string(second) + ": no engine runs");
        return false;
    }
    return PhysicsWorld::Of(*engine).layerCollisions().SetCanTouch(first, second, !ignore);
}

}  // namespace engine
