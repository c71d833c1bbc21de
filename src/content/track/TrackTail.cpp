#include "content/track/TrackTail.h"

#include "content/look/LevelLook.h"
#include "content/track/LevelTrack.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "game/track/TileController.h"
#include "shared/track/TrackContent.h"

namespace content {

void TrackTail::LateUpdate() {
    engine::GameObject* owner = track.Get();
    const auto* controller = owner ? owner->GetComponent<rampion::TileController>() : nullptr;
    engine::GameObject* front = controller ? controller->firstTile.Get() : nullptr;
    const bool shown = front != nullptr && front->activeSelf();
    if (engine::GameObject* visible = ground.Get(); visible && visible->activeSelf() != shown) visible->SetActive(shown);
    if (!shown) return;
    // A tile's local origin is where its ground starts (at height 0 of the tile, however the
    // tile climbs), so one tile length before that origin the tail's far end meets it flush.
    glm::vec3 at = front->transform().localPosition;
    at.z -= rampion::kTileSize;
    transform().localPosition = at;
}

void TrackTail::RemapReferences(const engine::InstanceMap& map) {
    track = map.Remap(track.Get());
    ground = map.Remap(ground.Get());
}

engine::GameObject* AddTrackTail(std::string_view level, engine::GameObject& track, float width) {
    engine::GameObject* tail = engine::GameObject::Create(kTrackTailObject, &track);
    // Laid out as a flat tile's slab, without its collider: the runners' ground probe never
    // finds the tail, so nothing in the race can tell it is there.
    rampion::TileGround flat;
    flat.width = width;
    const rampion::GroundSlab slab = rampion::GroundSlabOf(flat);
    engine::GameObject* ground = engine::GameObject::Create(kTileGround, tail);
    ground->transform().localPosition = slab.box.center;
    look::DressGround(level, *ground, slab.box.size);

    auto* follow = tail->AddComponent<TrackTail>();
    follow->track = &track;
    follow->ground = ground;
    // Nothing to lie behind until the track has placed its tiles.
    ground->SetActive(false);
    return tail;
}

}  // namespace content
