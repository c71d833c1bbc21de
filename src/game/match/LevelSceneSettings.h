#pragma once
// What a level scene is built for: the track's settings and seeds, the match assignment with its
// roster of runners and race link, and the link's scrambling key. The scene builder takes them
// from the match controller once, when the scene is built, and leaves them in the scene for the
// track, the runner spawner, the runners and the race link to read.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/track/TrackMatchSettings.h"

namespace rampion {

class JoinMatchMessage;

struct LevelSceneSettings {
    // Generation parameters and speed law, and the assigned level with the seeds every client of
    // the match builds the same track from.
    TrackMatchSettings track;
    // None for a level opened without a match (a tool, a test of the scenery). The match
    // controller's own record: the runner spawner's corrections of a runner's type and outfit
    // show on the finished screen.
    std::shared_ptr<JoinMatchMessage> assignment;
    // The per-match scrambling key of the race link.
    std::vector<uint8_t> key;
};

// Keeps the settings in the level scene, on the object "Level Scene Settings".
class LevelSceneSettingsHolder : public engine::ComponentOf<LevelSceneSettingsHolder> {
public:
    LevelSceneSettings settings;
};

inline constexpr const char* kLevelSceneSettingsObject = "Level Scene Settings";

// The settings the level scene of `asking` was built with; for an object of another scene (one
// that survives scene loads), those of the loaded level scene. A scene put together piece by
// piece, without the scene builder, takes those of the current match instead.
LevelSceneSettings LevelSceneSettingsFor(const engine::GameObject* asking);

}  // namespace rampion
