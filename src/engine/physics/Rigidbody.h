#pragma once
// A body: the object that carries a Rigidbody, with every collider on it and below it (down to
// the next Rigidbody). A runner's capsule and the colliders of its model's parts are one body:
// they never touch each other, and the body's root hears the contacts of all of them, besides
// each collider's own object. A volume whose contacts the root must not hear (a magnet's reach,
// where coins are pulled in rather than collected) carries a Rigidbody of its own.
// A collider with no Rigidbody above it is a body of its own object.
#include "engine/scene/Component.h"

namespace engine {

class GameObject;

class Rigidbody final : public ComponentOf<Rigidbody> {
public:
    // The object at the root of the body the object's colliders belong to.
    static GameObject* BodyRootOf(GameObject& object);
};

}  // namespace engine
