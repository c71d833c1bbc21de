/*
 * Finds the root of an object's body, falling back to the object itself.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/scene/GameObject.h"

namespace engine {

GameObject* Rigidbody::BodyRootOf(GameObject& object) {
    Rigidbody* body = object.GetComponentInParent<Rigidbody>();
    return body ? body->gameObject() : &object;
}

}  // namespace engine
