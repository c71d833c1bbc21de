#pragma once
// The working parts of a runner template: what makes a local runner move and an opponent follow
// its commands. The template set (one "Player" and one "NPC" template per character and outfit,
// with the look of each) is built around these.
namespace engine {
class GameObject;
}

namespace content::runner {

// Adds to a runner's root the local runner's movement: the Player bridge and its collider
// controller, the runner's capsule and trigger, and its "Player Input Controller" machine. The
// root must already have its visible model as the child named "Model".
//
// The capsule sits on a new child "Body", and "Model" is moved under it: the root stays on the
// ground (Player puts it there every frame) while the machine lifts the body for a jump. The root
// gets a Rigidbody, so that it hears the body's contacts; a volume whose contacts it must not
// hear (the magnet's reach) needs a Rigidbody of its own.
void AddPlayerParts(engine::GameObject& root);

// Adds to an opponent runner's root its "NPC Controller" machine (the same motions as the local
// runner, driven by the opponent's events) and its capsule, built the same way (a solid capsule
// on "Body", with "Model" under it).
void AddNpcParts(engine::GameObject& root);

}  // namespace content::runner
