#pragma once
// A body: the object that carries a Rigidbody, with every collider on it and below it (down to
// the next Rigidbody). A runner's capsule, its magnet volume and the parts of its model are one
// body: they never touch each other, and the body's root hears the contacts of all of them.
// A collider with no Rigidbody above it is a body of its own object.
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

class Rigidbody : public ComponentOf<Rigidbody> {
public:
    // The object at the root of the body the object's colliders belong to.
    static GameObject* BodyRootOf(GameObject& object);
};

}  // namespace engine
