#include "game/track/TileController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/presentation/Tween.h"
#include "game/track/Tile.h"
#include "shared/persistence/RandomSeed.h"

namespace rampion {

namespace {

Tile* TileOf(const engine::WeakRef& ref) {
    engine::GameObject* object = ref.Get();
    return object ? object->GetComponent<Tile>() : nullptr;
}

void Deactivate(const engine::WeakRef& ref) {
    if (engine::GameObject* object = ref.Get()) object->SetActive(false);
}

}  // namespace

Obstacle* ObstacleRef::Get() const {
    engine::GameObject* owner = object.Get();
    if (owner == nullptr || component == nullptr) return nullptr;
    // Compared, never followed: the component may have been destroyed on its own.
    for (Obstacle* live : owner->GetComponents<Obstacle>()) {
        if (live == component) return live;
    }
    return nullptr;
}

void TileController::Start() {
    speed = defaultSpeed = TrackGenerator::kDefaultSpeed;
    InitTiles();
}

void TileController::InitTiles() {
    const TrackMatchSettings match = matchSettingsSource ? matchSettingsSource() : ReadTrackMatchSettings(gameObject());
    tileCount = match.tileCount;
    maxHeightLevel = match.maxHeightLevel;
    obstacleProbability = match.obstacleProbability;
    collectibleProbability = match.collectibleProbability;
    speedServerTimeOut = match.speedServerTimeOut;
    speedCorrectionFactor = match.speedCorrectionFactor;
    speedCatchUpFactor = match.speedCatchUpFactor;

    int32_t seed1 = 0;
    int32_t seed2 = 0;
    if (match.level) {
        tileCount = match.level->tileCount;
        maxHeightLevel = static_cast<float>(match.level->maxHeightLevel);
        obstacleProbability = static_cast<float>(match.level->obstacleProbability);
        collectibleProbability = static_cast<float>(match.level->collectibleProbability);
        seed1 = match.level->seed1;
        seed2 = match.level->seed2;
    } else {
        seed1 = RandomSeed();
        seed2 = RandomSeed();
        engine::log::Warning("TileController is in single player mode!");
    }

    if (!content) {
        engine::log::Error("TileController on '" + name() + "' has no track content");
        return;
    }
    TrackSettings settings;
    settings.tileCount = tileCount;
    settings.maxHeightLevel = maxHeightLevel;
    settings.obstacleProbability = obstacleProbability;
    settings.collectibleProbability = collectibleProbability;
    generator_ = std::make_shared<TrackGenerator>(*content, settings, seed1, seed2);
    const TrackPlan& plan = generator_->Generate();
    // Without a default group, a start or a finish tile there is no track to run on; the
    // generator has said why.
    if (!plan.built) return;
    if (!MakeInstances(plan)) return;

    SetStartTiles();

    totalMeters = plan.totalMeters;
    const int seconds = static_cast<int>(std::ceil(static_cast<float>(totalMeters) / defaultSpeed));
    NotificationCenter::Publish(TotalDistanceEvent(totalMeters, seconds));
    NotificationCenter::Publish(CurrentDistanceEvent(totalMeters));
    Subscribe();
}

engine::GameObject* TileController::TileInstanceFor(size_t tile, size_t position,
                                                    std::map<engine::GameObject*, size_t>& lastUse,
                                                    std::map<size_t, std::vector<engine::GameObject*>>& spares) {
    // One instance per template serves every position of that tile, as long as the positions
    // are far enough apart: four tiles stand in the scene at once, and an object can only stand
    // in one place. The generator keeps drawn tiles apart; a tile it had to place anyway (an
    // opening or closing tile next to a drawn one, a tile taken after all draws failed) gets a
    // second instance instead of leaving a hole in the track.
    std::vector<engine::GameObject*>& instances = spares[tile];
    for (engine::GameObject* instance : instances) {
        auto used = lastUse.find(instance);
        if (used == lastUse.end() || position >= used->second + activeTileCount) {
            lastUse[instance] = position;
            return instance;
        }
    }
    const engine::GameObject* original = tiles[tile];
    engine::GameObject* instance = engine::Instantiate(*original, gameObject());
    instance->SetActive(false);
    if (Tile* component = instance->GetComponent<Tile>()) component->SetFlagsFromType();
    if (instances.empty()) tileInstances[content->tiles[tile].name] = instance;
    instances.push_back(instance);
    lastUse[instance] = position;
    return instance;
}

bool TileController::MakeInstances(const TrackPlan& plan) {
    const auto missing = [this](const char* kind, size_t have, size_t need) {
        if (have >= need) return false;
        engine::log::Error(fmt::format("TileController on '{}' has {} {} templates for {} in the level content",
                                       name(), have, kind, need));
        return true;
    };
    if (missing("tile", tiles.size(), content->tiles.size()) ||
        missing("obstacle", obstacles.size(), content->obstacles.size()) ||
        missing("collectible", collectibles.size(), content->collectibles.size())) {
        return false;
    }
    for (size_t i = 0; i < content->tiles.size(); ++i) {
        if (tiles[i] == nullptr) {
            engine::log::Error(content->tiles[i].name + " not found!");
            return false;
        }
    }

    // Group copies, kept as scene records of what the track was made of.
    for (const TrackGroupCopy& copy : plan.groupCopies) {
        if (copy.group >= groups.size() || groups[copy.group] == nullptr) continue;
        engine::GameObject* instance = engine::Instantiate(*groups[copy.group], gameObject());
        instance->SetActive(false);
        if (auto* group = instance->GetComponent<TileGroup>()) group->tileCount = copy.tileCount;
        tileGroupList.push_back(instance);
    }

    std::map<engine::GameObject*, size_t> lastUse;
    std::map<size_t, std::vector<engine::GameObject*>> spares;
    const size_t count = plan.positions.size();
    tileList.assign(count, {});
    obstacleList.assign(count, {});
    collectibleList.assign(count, {});
    obstacleDict.clear();
    // The numbers of obstacles drawn for the start and finish tiles name no object, but an
    // opponent's report of one is no error.
    for (size_t id = 0; id < plan.obstacleNumbers.size(); ++id) {
        if (!plan.obstacleNumbers[id].onTrack) obstacleDict[static_cast<int>(id)] = ObstacleRef{};
    }
    for (size_t position = 0; position < count; ++position) {
        const TrackPosition& placed = plan.positions[position];
        tileList[position] = TileInstanceFor(placed.tile, position, lastUse, spares);

        if (placed.obstacle && placed.obstacle->obstacle < obstacles.size() && obstacles[placed.obstacle->obstacle]) {
            engine::GameObject* instance = engine::Instantiate(*obstacles[placed.obstacle->obstacle], gameObject());
            // The root first, then its parts in hierarchy order, as the generator numbered them.
            const std::vector<Obstacle*> parts = instance->GetComponentsInChildren<Obstacle>(true);
            const std::vector<int>& ids = placed.obstacle->ids;
            if (parts.size() != ids.size()) {
                engine::log::Error(fmt::format("Obstacle {} has {} numbered parts, the level content {}",
                                               instance->name(), parts.size(), ids.size()));
            }
            for (size_t k = 0; k < std::min(parts.size(), ids.size()); ++k) {
                parts[k]->id = ids[k];
                obstacleDict[ids[k]] = ObstacleRef{parts[k]->gameObject(), parts[k]};
            }
            instance->SetActive(false);
            obstacleList[position] = instance;
        }
        if (placed.collectible && *placed.collectible < collectibles.size() && collectibles[*placed.collectible]) {
            engine::GameObject* instance = engine::Instantiate(*collectibles[*placed.collectible], gameObject());
            instance->SetActive(false);
            collectibleList[position] = instance;
        }
    }
    startTile = tileList.front();
    finishTile = tileList.back();
    return true;
}

void TileController::SetStartTiles() {
    currentTiles.clear();
    engine::GameObject* start = startTile.Get();
    if (start == nullptr) return;
    start->transform().localPosition = glm::vec3(0.0f);
    start->SetActive(true);
    firstTile = lastTile = startTile;
    currentTiles.push_back(startTile);
    currentTileCount = 1;
    for (int i = 1; i < activeTileCount; ++i) {
        engine::GameObject* last = lastTile.Get();
        AddTile(0.0f, last ? last->transform().localPosition.y : 0.0f, static_cast<float>(i) * tileSize);
    }
}

void TileController::AddTile(float x, float y, float z) {
    if (currentTileCount >= static_cast<int>(tileList.size())) return;
    const auto position = static_cast<size_t>(currentTileCount);
    engine::GameObject* tile = tileList[position].Get();
    if (tile == nullptr) {
        // Something took the track's own object; there is nothing to run on from here.
        engine::log::Error(fmt::format("TileController on '{}': the tile at position {} is gone", name(), position));
        return;
    }
    if (const Tile* last = TileOf(lastTile)) y += last->heightLevel;
    tile->transform().localPosition = glm::vec3(x, y, z);
    tile->SetActive(true);
    currentTiles.push_back(tile);
    lastTile = tile;

    Tile* component = TileOf(tile);
    const auto attach = [tile](engine::GameObject* item) {
        if (item == nullptr) return;
        item->SetParent(tile, false);
        item->transform().localPosition = glm::vec3(0.0f);
        item->SetActive(true);
    };
    engine::GameObject* obstacle = obstacleList[position].Get();
    attach(obstacle);
    if (obstacle)
        for (Obstacle* part : obstacle->GetComponentsInChildren<Obstacle>()) part->DeliverPendingCollision();
    engine::GameObject* collectible = collectibleList[position].Get();
    attach(collectible);
    if (component) {
        component->obstacle = obstacle;
        component->collectible = collectible;
    }
    currentTileCount += 1;
}

void TileController::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    NotificationCenter::Subscribe<&TileController::OnUpdate>(this);
    NotificationCenter::Subscribe<&TileController::OnGameStarted>(this);
    NotificationCenter::Subscribe<&TileController::OnUpdateTilePosition>(this);
    NotificationCenter::Subscribe<&TileController::OnPlayerStumble>(this);
    NotificationCenter::Subscribe<&TileController::OnNetworkError>(this);
    NotificationCenter::Subscribe<&TileController::OnDestroyObstacle>(this);
}

void TileController::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    NotificationCenter::Unsubscribe<&TileController::OnUpdate>(this);
    NotificationCenter::Unsubscribe<&TileController::OnGameStarted>(this);
    NotificationCenter::Unsubscribe<&TileController::OnUpdateTilePosition>(this);
    NotificationCenter::Unsubscribe<&TileController::OnPlayerStumble>(this);
    NotificationCenter::Unsubscribe<&TileController::OnNetworkError>(this);
    NotificationCenter::Unsubscribe<&TileController::OnDestroyObstacle>(this);
}

void TileController::OnDestroy() {
    Unsubscribe();
    engine::Engine* engine = engine::Engine::Current();
    if (engine != nullptr) {
        // What the scene has taken already is gone; the rest goes with the track. Every tile
        // instance stands somewhere in tileList.
        const auto destroy = [engine](const engine::WeakRef& ref) {
            if (engine::GameObject* object = ref.Get()) engine->Destroy(object);
        };
        for (const auto& ref : tileList) destroy(ref);
        for (const auto& ref : tileGroupList) destroy(ref);
        for (const auto& ref : obstacleList) destroy(ref);
        for (const auto& ref : collectibleList) destroy(ref);
    }
    tileInstances.clear();
    tileList.clear();
    tileGroupList.clear();
    obstacleList.clear();
    collectibleList.clear();
    obstacleDict.clear();
    currentTiles.clear();
    firstTile.Reset();
    lastTile.Reset();
    startTile.Reset();
    finishTile.Reset();
}

float TileController::MetersCovered() const {
    engine::GameObject* front = firstTile.Get();
    if (front == nullptr) return currentMeters;
    // currentTiles holds the placed positions that have not fallen behind yet, front first.
    const int frontPosition = currentTileCount - static_cast<int>(currentTiles.size());
    return static_cast<float>(frontPosition) * tileSize - front->transform().localPosition.z;
}

void TileController::OnUpdate(const UpdateEvent& e) {
    update = e;
    if (!scrollTiles) return;

    // Corrections keep a slowed track slowed only while they keep coming. A faster track is
    // not timed out: it is catching up with the server.
    if (speed < defaultSpeed && e.Time > lastUpdateTime + speedServerTimeOut) {
        speed = defaultSpeed;
        engine::log::Warning("defaultSpeed");
    }

    const float step = e.DeltaTime * speed;
    for (const engine::WeakRef& ref : currentTiles) {
        if (engine::GameObject* tile = ref.Get()) tile->transform().localPosition.z -= step;
    }
    // One source for both: a separate sum of the steps drifts away from the tiles' positions
    // (by a third of a meter over a race at 144 frames a second), and the finish, which the
    // tiles decide, would come before or after the meters say. Float noise between two tiles
    // must not take the meters back.
    currentMeters = std::max(currentMeters, MetersCovered());

    if (speed < 5.0f)
        engine::log::Info(fmt::format("speed: {}, currentMeters: {} {}", speed, currentMeters, name()));

    engine::GameObject* behind = firstTile.Get();
    if (behind != nullptr && behind->transform().localPosition.z < -tileSize) {
        behind->SetActive(false);
        if (Tile* tile = TileOf(firstTile)) {
            Deactivate(tile->obstacle);
            Deactivate(tile->collectible);
        }
        currentTiles.erase(currentTiles.begin());
        firstTile = currentTiles.empty() ? engine::WeakRef() : currentTiles.front();
        if (engine::GameObject* last = lastTile.Get()) {
            const glm::vec3 at = last->transform().localPosition;
            AddTile(0.0f, at.y, at.z + tileSize);
        }
    }

    if (firstTile.Get() != nullptr && firstTile == finishTile) {
        Finish();
        return;
    }

    // Until the finish tile is the front tile at least one meter is left, however the meters
    // round: the 0 belongs to the finish alone.
    const int meters = std::min(RoundHalfToEven(currentMeters), totalMeters - 1);
    if (meters != lastMeters) {
        lastMeters = meters;
        NotificationCenter::Publish(CurrentDistanceEvent(totalMeters - meters));
    }
    NotificationCenter::Publish(CurrentMeterEvent(currentMeters));
}

void TileController::Finish() {
    scrollTiles = false;
    finished_ = true;
    // The runner stands at the finish line: the frame's step ends there.
    currentMeters = static_cast<float>(totalMeters);
    lastMeters = totalMeters;
    NotificationCenter::Publish(CurrentMeterEvent(currentMeters));
    NotificationCenter::Publish(CurrentDistanceEvent(0));
    NotificationCenter::Publish(GameFinishedEvent());
    if (engine::GameObject* finish = finishTile.Get()) {
        if (auto* tween = finish->GetComponent<TweenPosition>()) tween->SetEnabled(true);
    }
}

void TileController::OnGameStarted(const GameStartedEvent&) {
    // A track that has finished stays where it is.
    if (finished_) return;
    scrollTiles = true;
    lastUpdateTime = LastFrameTime();
    NotificationCenter::Publish(TileDefaultEvent(maxHeightLevel, defaultSpeed, speedServerTimeOut, speedCorrectionFactor));
}

void TileController::OnUpdateTilePosition(const UpdateTilePositionEvent& e) {
    if (!updateTilePosition) return;
    // The server reports its stumble speed while the runner stumbles; the local stumble has
    // its own timing.
    if (Approximately(e.Speed, kStumbleSpeed)) return;
    const float corrected = e.Speed + (e.Position - currentMeters) * speedCorrectionFactor;
    const float low = e.Speed / speedCatchUpFactor;
    const float high = e.Speed * speedCatchUpFactor;
    speed = std::clamp(corrected, std::min(low, high), std::max(low, high));
    lastUpdateTime = LastFrameTime();
}

void TileController::OnPlayerStumble(const PlayerStumbleEvent&) {
    updateTilePosition = false;
    speed = kStumbleSpeed;
    lastUpdateTime = LastFrameTime();
    // A new stumble starts the stumble time afresh.
    if (stumbleRoutine_) StopRoutine(stumbleRoutine_);
    stumbleRoutine_ = StartRoutine(ResetSpeedAfterStumble());
}

engine::Routine TileController::ResetSpeedAfterStumble() {
    co_await engine::Wait(kStumbleSeconds);
    stumbleRoutine_ = {};
    ResetSpeed();
}

void TileController::ResetSpeed() {
    speed = defaultSpeed;
    lastUpdateTime = LastFrameTime();
    updateTilePosition = true;
}

void TileController::OnNetworkError(const NetworkErrorEvent&) { scrollTiles = false; }

void TileController::OnDestroyObstacle(const DestroyObstacleEvent& e) {
    auto it = obstacleDict.find(e.ObstacleId);
    if (it == obstacleDict.end()) {
        engine::log::Warning("OnDestroyObstacle: " + std::to_string(e.ObstacleId) + " not found!");
        return;
    }
    // Each number is acted on once. A number without an object (drawn for the start or finish
    // tile, or its obstacle gone with the scene) has nothing left to destroy.
    Obstacle* obstacle = it->second.Get();
    obstacleDict.erase(it);
    if (obstacle != nullptr) obstacle->NpcCollided();
}

std::vector<NpcCommand> TileController::GenerateNpcCommandList() {
    if (!generator_ || !generator_->Plan().built) return {};
    return generator_->GenerateNpcCommandList([](float from, float to) { return engine::Random::Range(from, to); });
}

}  // namespace rampion
