#pragma once
// The race track in the level scene. When it starts it builds the whole track at once from the
// level's content and the match's two seeds (TrackGenerator) and makes every scene object the
// race needs: one instance per tile template, one per obstacle and collectible placement. During
// the race it keeps four tiles in the scene and moves them towards the runner, who stays near
// the origin, at the local runner's speed: recycling the tile that fell behind, placing the next
// one ahead, counting the meters and spotting the finish. Nothing is created during the race.
//
// The speed is the default speed, corrected towards the position the match server reports,
// dropped while the runner stumbles, and restored when corrections stop arriving.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/WeakRef.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/foundation/events/NetworkEvents.h"
#include "game/foundation/events/RunnerEvents.h"
#include "game/track/Obstacle.h"
#include "game/track/TrackMatchSettings.h"
#include "shared/RaceRules.h"
#include "shared/opponents/NpcCommand.h"
#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"

namespace rampion {

class Tile;

// An obstacle number's obstacle. The track's objects can go before the track does (a scene
// unload takes them all, in an order of its own), so the object is held weakly and the component
// is used only while its object lives. Numbers drawn for the start and finish tiles name no
// object: those obstacles never go onto the track, but the number stays known.
struct ObstacleRef {
    engine::WeakRef object;
    Obstacle* component = nullptr;

    // The obstacle while its object and the component itself exist; none otherwise.
    Obstacle* Get() const;
};

class TileController : public engine::ComponentOf<TileController> {
public:
    static constexpr float tileSize = kTileSize;
    static constexpr int activeTileCount = 4;
    // The runner's speed while it stumbles, and how long the stumble lasts.
    static constexpr float kStumbleSpeed = race::kStumbleSpeed;
    static constexpr float kStumbleSeconds = race::kStumbleSeconds;

    // ---- scene data ----
    // The level's content, and its templates in the order of the content's lists.
    std::shared_ptr<const TrackContent> content;
    std::vector<const engine::GameObject*> tiles;
    std::vector<const engine::GameObject*> groups;
    std::vector<const engine::GameObject*> obstacles;
    std::vector<const engine::GameObject*> collectibles;
    // Where the match settings come from; the running match controller when empty (tools and
    // tests put their own here).
    std::function<TrackMatchSettings()> matchSettingsSource;

    // ---- settings taken over from the match when the component starts ----
    int tileCount = 80;
    float maxHeightLevel = 50.0f;
    float obstacleProbability = 70.0f;
    float collectibleProbability = 70.0f;
    float speedServerTimeOut = 1.5f;
    float speedCorrectionFactor = 5.0f;
    float speedCatchUpFactor = 1.075f;

    // ---- state ----
    float speed = TrackGenerator::kDefaultSpeed;
    float defaultSpeed = TrackGenerator::kDefaultSpeed;
    bool scrollTiles = false;
    bool updateTilePosition = true;
    float lastUpdateTime = 0.0f;
    std::optional<UpdateEvent> update;
    // Meters covered, taken from where the tiles stand rather than summed on their own, so that
    // the finish (the tile before the finish tile falling behind) comes at totalMeters exactly.
    float currentMeters = 0.0f;
    int lastMeters = 0;
    int totalMeters = 0;
    int currentTileCount = 0;

    // The track's objects are held weakly: they belong to the scene, which may take them first.
    // One instance per tile template, by template name.
    std::map<std::string, engine::WeakRef> tileInstances;
    // The track in order (an instance occurs at several positions), and per position its
    // obstacle and collectible instance or none.
    std::vector<engine::WeakRef> tileList;
    std::vector<engine::WeakRef> obstacleList;
    std::vector<engine::WeakRef> collectibleList;
    // The copies of the tile groups in track order.
    std::vector<engine::WeakRef> tileGroupList;
    // Obstacle number -> obstacle, until an opponent has destroyed it.
    std::map<int, ObstacleRef> obstacleDict;
    // The placed tiles, front first.
    std::vector<engine::WeakRef> currentTiles;
    engine::WeakRef firstTile;
    engine::WeakRef lastTile;
    engine::WeakRef startTile;
    engine::WeakRef finishTile;

    void Start() override;
    void OnDestroy() override;

    // Places the next tile of the track at (x, y, z), raised by the height the last placed tile
    // climbs; does nothing once every tile has been placed.
    void AddTile(float x, float y, float z);
    // Back to the default speed with server corrections, at the end of a stumble.
    void ResetSpeed();
    // One command per track position for a computer opponent. Each call continues the track's
    // generator, so opponents asking one after the other get different lists.
    std::vector<NpcCommand> GenerateNpcCommandList();

    // The generation's plan (none before the component started).
    const TrackPlan* Plan() const { return generator_ ? &generator_->Plan() : nullptr; }
    bool Finished() const { return finished_; }

    void OnUpdate(const UpdateEvent& e);
    void OnGameStarted(const GameStartedEvent& e);
    void OnUpdateTilePosition(const UpdateTilePositionEvent& e);
    void OnPlayerStumble(const PlayerStumbleEvent& e);
    void OnNetworkError(const NetworkErrorEvent& e);
    void OnDestroyObstacle(const DestroyObstacleEvent& e);

private:
    void InitTiles();
    bool MakeInstances(const TrackPlan& plan);
    engine::GameObject* TileInstanceFor(size_t tile, size_t position, std::map<engine::GameObject*, size_t>& lastUse,
                                        std::map<size_t, std::vector<engine::GameObject*>>& spares);
    void SetStartTiles();
    void Subscribe();
    void Unsubscribe();
    float LastFrameTime() const { return update ? update->Time : 0.0f; }
    // How far the track has moved, read off the front tile: its place on the track less how far
    // ahead of the runner it still is.
    float MetersCovered() const;
    void Finish();
    engine::Routine ResetSpeedAfterStumble();

    // Shared by a copy of the component, which is a copy of its settings; the track itself
    // belongs to the component that built it.
    std::shared_ptr<TrackGenerator> generator_;
    bool subscribed_ = false;
    bool finished_ = false;
    engine::RoutineHandle stumbleRoutine_;
};

}  // namespace rampion
