#pragma once
// The ground just behind the track's front tile. The track lets its front tile go once the runner
// has left it behind, but the race camera, behind and above the runner, still looks back over
// that stretch: without something there, the bottom of the picture would show the cut end of the
// track and the sky below it for a few frames after every recycle. The tail is one flat tile's
// worth of the level's ground that always lies right behind the front tile, at the height the
// front tile starts at, so the road seems to run on behind the camera.
//
// It is looks only: no collider, no part in the race, no random numbers, nothing published. It
// follows the tiles in LateUpdate, after the frame's tick has moved them.
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kTrackTailObject = "Track Tail";

class TrackTail : public engine::ComponentOf<TrackTail> {
public:
    // The object carrying the TileController whose front tile the tail follows; the tail's own
    // object lies beside the tiles under it, so the two share one space.
    engine::WeakRef track;
    // The dressed ground, shown only while there is a front tile to lie behind.
    engine::WeakRef ground;

    void LateUpdate() override;
    void RemapReferences(const engine::InstanceMap& map) override;
};

// Adds the tail of the level `level` under the track object `track`, a flat ground slab of the
// level's `width` dressed like the level's tiles.
engine::GameObject* AddTrackTail(std::string_view level, engine::GameObject& track, float width);

}  // namespace content
