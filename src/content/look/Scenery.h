#pragma once
// The scenery beside the track: each tile carries its own, so it moves with the track and comes
// round again with the tile. Every piece stands outside x = ±kSceneryClearX, so nothing beside the
// track ever looks like an obstacle on it. Where a tile's pieces stand follows from the level and
// the tile's name alone (see Placement), so a track built from the same seeds looks the same on
// every run, and the pieces share their level's materials, so each colour is one batch.
//
//   Wildwest    saloons with porches and wedge roofs, water towers, cacti
//   Wallstreet  glass towers with window bands, street lamps, hoardings, parked cabs
//   Planet      craters, crystal clusters, domes
//   Schloss     crenellated walls with round towers and banners, dark cone trees
//   Zone        a neon grid on the ground, pylons with light bars, floating cubes, arches of light
#include <string_view>

#include "shared/track/TrackContent.h"

namespace engine {
class GameObject;
}

namespace content::look {

inline constexpr float kSceneryClearX = 4.5f;
// The child of a tile that holds its scenery.
inline constexpr const char* kSceneryObject = "Scenery";

// Adds the scenery of `level` to a tile template (its root, whose origin is where the tile starts).
void DressScenery(std::string_view level, engine::GameObject& tile, const rampion::TileTemplate& source);

// A western street corner for the menu's stage, around the origin, leaving the middle free for
// the hero: a saloon behind, a water tower and cacti to the sides.
void AddMenuStageScenery(engine::GameObject& stage);

}  // namespace content::look
