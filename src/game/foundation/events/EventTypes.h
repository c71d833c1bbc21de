#pragma once
// What the message classes refer to without owning.
//
// Scene objects, transforms and audio clips belong to the engine; messages carry plain pointers to
// them, valid while the scene that holds them is loaded.
//
// The records of other subsystems (the lobby's messages, the race protocol's updates, the runner
// records of a match, the selection records of the character screen) are only declared here, so that
// the catalogue does not pull those subsystems in. Records that a listener may keep after the publish
// (a world update, the match assignment, a lobby request, the finishing order) travel as shared
// pointers to const: a copied message shares them, and nobody can change them on the way. A
// PlayerUpdateEvent can point into the WorldUpdate it came from without a copy, through the aliasing
// constructor: std::shared_ptr<const PlayerUpdate>(worldUpdate, &worldUpdate->Players[i]).
// The character screen owns its selection records for as long as the screen lives; its messages
// point at them.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class AudioClip;
}  // namespace engine

namespace rampion::Protocol {
class WorldUpdate;   // race protocol: the state of the whole race
class PlayerUpdate;  // race protocol: one runner's state inside a world update
}  // namespace rampion::Protocol

namespace rampion {

using Protocol::PlayerUpdate;
using Protocol::WorldUpdate;

class LobbyMessage;        // base of the lobby's JSON messages
class JoinMatchMessage;    // the lobby's match assignment
struct PlayerProperties;   // one runner of a match
class CharacterSelection;  // the character screen's record of one character
class OutfitSelection;     // the character screen's record of one outfit

// An ordered list of runners shared with the publisher.
using PlayerPropertiesList = std::shared_ptr<const std::vector<PlayerProperties>>;

}  // namespace rampion
