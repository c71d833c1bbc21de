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
void AddPlayerParts(engine::GameObject& root);

// Adds to an opponent runner's root its "NPC Controller" machine (the same motions as the local
// runner, driven by the opponent's events) and its capsule.
void AddNpcParts(engine::GameObject& root);

}  // namespace content::runner
