/*
 * Turns a level's content into engine templates and builds the track object whose TileController
 * draws on them. BuildLevelTrack reads the level file through a cache, and BuildTrack registers
 * the templates if needed, then hands the controller pointers to them. Two static maps carry state
 * from race to race: the loaded content by file path, and the content each level's templates were
 * made from. Registration runs from obstacles to tiles to groups, because each step stores
 * pointers to templates made in the one before.
 */
#include "content/track/LevelTrack.h"

#include <map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/effects/PickupParticles.h"
#include "content/look/FinishArch.h"
#include "content/look/LevelLook.h"
#include "content/look/Scenery.h"
#include "content/track/TrackTail.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/Tween.h"
#include "game/track/Collectible.h"
#include "game/track/MoveCollectibleToPlayer.h"
#include "game/track/Obstacle.h"
#include "game/track/Tile.h"
#include "game/track/TileController.h"

namespace content {

using engine::GameObject;
using rampion::TrackContent;

namespace {

// Level "A", kind "Tiles" and name "B" give "Levels/A/Tiles/B". The kind in the middle keeps a
// tile and an obstacle of the same name apart.
std::string PathOf(std::string_view level, std::string_view kind, std::string_view name) {
    std::string path = "Levels/";
    path.append(level).append("/").append(kind).append("/").append(name);
    return path;
}

// The finish tile glides on a little once the runner is on it, so the race does not end with a
// jolt.
constexpr glm::vec3 kFinishGlide{0.0f, 0.0f, -12.0f};
constexpr float kFinishGlideSeconds = 1.5f;
// Coins bob gently while they wait.
constexpr glm::vec3 kCoinBob{0.0f, 0.25f, 0.0f};
constexpr float kCoinBobSeconds = 0.8f;
constexpr float kPieceRadius = 0.5f;

// Builds one detached tile template: the Tile component on the root, the ground slab as a child,
// then the level's dressing. obstacleTemplates must be in the order of the level's obstacles,
// because the tile names its fixed obstacle by index.
std::unique_ptr<GameObject> MakeTile(const TrackContent& level, const rampion::TileTemplate& source,
                                     const std::vector<const GameObject*>& obstacleTemplates) {
    auto root = GameObject::CreateDetached(source.name);
    auto* tile = root->AddComponent<rampion::Tile>();
    tile->heightLevel = source.heightLevel;
    tile->tileType = source.tileType;
    // An index beyond the list is passed over, and the tile then keeps no fixed obstacle from
    // here.
    if (source.fixedObstacle && *source.fixedObstacle < obstacleTemplates.size())
        tile->fixedObstacle = obstacleTemplates[*source.fixedObstacle];

    // The ground the runners' downward probe finds: one slab tilted from the tile's start
    // height to its end height.
    const rampion::GroundSlab slab = rampion::GroundSlabOf(source.ground);
    GameObject* ground = GameObject::Create(kTileGround, root.get());
    // An existing layer of that name is reused and a new one defined only when the lookup gives a
    // negative number. If defining fails as well, the error is logged and the ground goes on layer
    // 0, so the tile is still built.
    int layer = engine::Layers::NameToLayer(slab.layer);
    if (layer < 0) layer = engine::Layers::Define(slab.layer);
    if (layer < 0) {
        engine::log::Error("Layer " + slab.layer + " of tile " + source.name + " of " + level.level +
                           " could not be made");
        layer = 0;
    }
    ground->SetLayer(layer);
    ground->transform().localPosition = slab.box.center;
    // The pitch is in radians and turns the slab about its x axis, which makes the ground climb or
    // drop along z. The box size below is measured in this tilted frame.
    ground->transform().localRotation = glm::angleAxis(slab.pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    auto* collider = ground->AddComponent<engine::BoxCollider>();
    collider->size = slab.box.size;
    look::DressGround(level.level, *ground, slab.box.size);
    look::DressScenery(level.level, *root, source);

    // Only finish tiles get the arch and the glide. The arch stands at the ground's start height,
    // so it also fits a finish that does not lie at zero.
    if (source.tileType == rampion::TileType::finish) {
        look::DressFinishArch(level.level, *root, source.ground.startHeight);
        auto* glide = root->AddComponent<rampion::TweenPosition>();
        glide->tweenType = rampion::TweenType::once;
        glide->easeType = rampion::EaseType::EaseOutQuad;
        glide->duration = kFinishGlideSeconds;
        glide->tweenPosition = kFinishGlide;
        // Switched on by the track when the finish is reached.
        glide->SetEnabled(false);
    }
    return root;
}

// One destructible piece: the obstacle number's holder, its solid boxes, its visuals and the
// state machine that takes it apart when an opponent runs into it.
void MakeObstaclePiece(const std::string& level, GameObject& node, const rampion::ObstacleTemplate& source,
                       bool hasObstacleController, const std::vector<rampion::Box>& boxes) {
    node.SetTag(kObstacleTag);
    auto* obstacle = node.AddComponent<rampion::Obstacle>();
    // These flags and the weight come from the whole obstacle, so every part repeats the root's
    // values. Only the boxes and hasObstacleController differ from piece to piece.
    obstacle->passableLeft = source.passableLeft;
    obstacle->passableRight = source.passableRight;
    obstacle->passableTop = source.passableTop;
    obstacle->passableBottom = source.passableBottom;
    obstacle->passableMiddle = source.passableMiddle;
    obstacle->weight = source.weight;
    obstacle->hasObstacleController = hasObstacleController;

    std::vector<engine::BoxCollider*> colliders;
    // All boxes become solid colliders on the node itself. Their pointers are collected because
    // the decal controller below needs to know each of them.
    for (const rampion::Box& box : boxes) {
        auto* collider = node.AddComponent<engine::BoxCollider>();
        collider->center = box.center;
        collider->size = box.size;
        collider->isTrigger = false;
        colliders.push_back(collider);
    }

    GameObject* model = GameObject::Create(kObstacleModel, &node);
    look::DressObstacle(level, *model, boxes);
    GameObject* decals = GameObject::Create(kObstacleDecals, &node);
    GameObject* destruction = GameObject::Create(kObstacleDestruction, &node);
    // The destruction child starts inactive; the destruction controller below is given both it and
    // the intact model.
    destruction->SetActive(false);

    auto* decal = node.AddComponent<rampion::ObstacleDecalController>();
    decal->DecalGroup = decals;
    // The first box fills ObstacleCollider and the rest go to MoreColliders: three boxes give one
    // and two. The check is needed because begin() + 1 is not valid on an empty vector, so a piece
    // without boxes leaves both fields as they were.
    if (!colliders.empty()) {
        decal->ObstacleCollider = colliders.front();
        decal->MoreColliders.assign(colliders.begin() + 1, colliders.end());
    }
    auto* destructionController = node.AddComponent<rampion::ObstacleDestructionController>();
    destructionController->Obstacle = model;
    destructionController->ObstacleAnimation = destruction;

    if (hasObstacleController) {
        // A piece without hasObstacleController gets no machine, so the collision event has
        // nothing to act on there. For the others the event leads from "Intact" to "Destroyed",
        // and no transition back is declared.
        auto* fsm = node.AddComponent<engine::StateMachine>(rampion::kObstacleControllerFsm);
        fsm->AddState("Intact").On(rampion::kNpcCollidedEvent, "Destroyed");
        // The handler captures nothing and finds the components through the machine's own object.
        // A pointer to this node captured here would still lead to the template when a copy of it
        // is hit.
        fsm->AddState("Destroyed").OnEnter([](engine::StateMachine& machine) {
            GameObject* self = machine.gameObject();
            if (auto* decals = self->GetComponent<rampion::ObstacleDecalController>()) decals->DeActivateObstacle();
            if (auto* pieces = self->GetComponent<rampion::ObstacleDestructionController>()) pieces->StartDestruction();
        });
    }
}

std::unique_ptr<GameObject> MakeObstacle(const std::string& level, const rampion::ObstacleTemplate& source) {
    auto root = GameObject::CreateDetached(source.name);
    MakeObstaclePiece(level, *root, source, source.hasObstacleController, source.colliders);
    // The parts follow the root's own children, so that numbering the obstacle components in
    // hierarchy order gives the root and then the parts in their order.
    for (const rampion::ObstaclePart& part : source.parts) {
        // Each part is a full piece with its own tag, colliders and controllers, so it can be
        // destroyed separately from the root.
        GameObject* node = GameObject::Create(part.name, root.get());
        MakeObstaclePiece(level, *node, source, part.hasObstacleController, part.colliders);
    }
    return root;
}

// The root holds the data for placing the collectible, while the tag, trigger and visuals sit on
// one child per position. A row of five coins is therefore one Collectible with five pieces.
std::unique_ptr<GameObject> MakeCollectible(const rampion::CollectibleTemplate& source) {
    auto root = GameObject::CreateDetached(source.name);
    auto* collectible = root->AddComponent<rampion::Collectible>();
    collectible->collectibleType = source.collectibleType;
    collectible->positionLeft = source.positionLeft;
    collectible->positionRight = source.positionRight;
    collectible->positionTop = source.positionTop;
    collectible->positionBottom = source.positionBottom;
    collectible->positionMiddle = source.positionMiddle;
    collectible->heightLevel = source.heightLevel;
    collectible->unique = source.unique;
    collectible->weight = source.weight;

    // The tag alone decides whether the pieces are coins, and with it their names, their bobbing
    // and their pull towards the magnet.
    const bool coins = source.tag == "Collectible";
    const std::vector<glm::vec3> positions = rampion::PiecePositions(source);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Coins are numbered from 1, as in "Coin 1" and "Coin 2". Other pieces take the
        // collectible's name, so several pieces of one collectible share it.
        const std::string name = coins ? "Coin " + std::to_string(i + 1) : source.name;
        GameObject* piece = GameObject::Create(name, root.get());
        piece->SetTag(source.tag);
        piece->transform().localPosition = positions[i];
        auto* trigger = piece->AddComponent<engine::SphereCollider>();
        trigger->radius = kPieceRadius;
        trigger->isTrigger = true;
        look::DressPickup(*piece, source.tag);
        effects::AddPickupParticles(*piece, source.tag);
        if (coins) {
            auto* bob = piece->AddComponent<rampion::TweenPosition>();
            bob->tweenType = rampion::TweenType::pingPong;
            bob->easeType = rampion::EaseType::EaseInOutSine;
            bob->duration = kCoinBobSeconds;
            bob->tweenPosition = kCoinBob;
            // The runner's magnet pulls coins in by their tag ("Collectible") and this component.
            piece->AddComponent<rampion::MoveCollectibleToPlayer>();
        }
    }
    return root;
}

// Each list follows the order of the matching list in the content, so an index into the content
// also finds the template. The pointers are borrowed from the engine and own nothing.
struct LevelTemplates {
    std::vector<const GameObject*> tiles;
    std::vector<const GameObject*> groups;
    std::vector<const GameObject*> obstacles;
    std::vector<const GameObject*> collectibles;
};

// Which content each level's registered templates were made from, so that building the same
// level again (every race on it) reuses them.
std::map<std::string, std::weak_ptr<const TrackContent>, std::less<>>& RegisteredContent() {
    // The weak pointers do not keep content alive. One whose content is gone locks to null and
    // cannot match a live level, even if new content happens to land at the same address.
    static std::map<std::string, std::weak_ptr<const TrackContent>, std::less<>> registered;
    return registered;
}

LevelTemplates RegisterTemplates(const std::shared_ptr<const TrackContent>& level) {
    engine::Engine& engine = engine::Engine::Get();
    const std::string& name = level->level;
    // Reuse needs all three conditions. The first guards the call to front(), so a level without
    // tiles is registered on every build. The second compares the content object itself, not its
    // name. The third asks the engine, because the map outlives an engine and a new one starts
    // without these templates.
    const bool current = !level->tiles.empty() && RegisteredContent()[name].lock() == level &&
                         engine.LoadTemplate(TileTemplatePath(name, level->tiles.front().name)) != nullptr;
    if (!current) {
        // Obstacles first: tiles refer to their fixed obstacle, groups to their tiles.
        for (const auto& obstacle : level->obstacles)
            engine.RegisterTemplate(ObstacleTemplatePath(name, obstacle.name), MakeObstacle(name, obstacle));
        // Collected in content order after all obstacles are registered, so that position i is the
        // obstacle a tile means by fixedObstacle i.
        std::vector<const GameObject*> obstacleTemplates;
        for (const auto& obstacle : level->obstacles)
            obstacleTemplates.push_back(engine.LoadTemplate(ObstacleTemplatePath(name, obstacle.name)));
        for (const auto& tile : level->tiles)
            engine.RegisterTemplate(TileTemplatePath(name, tile.name), MakeTile(*level, tile, obstacleTemplates));
        for (const auto& group : level->groups) {
            auto root = GameObject::CreateDetached(group.name);
            auto* component = root->AddComponent<rampion::TileGroup>();
            // Turns tile indices into template pointers: {0, 2} gives the level's first and third
            // tile. The indices must lie within level->tiles, and the tiles must be registered by
            // now.
            const auto templates = [&](const std::vector<size_t>& indices) {
                std::vector<const GameObject*> found;
                for (size_t i : indices) found.push_back(engine.LoadTemplate(TileTemplatePath(name, level->tiles[i].name)));
                return found;
            };
            component->tiles = templates(group.tiles);
            component->startTilesOfTheGroup = templates(group.startTilesOfTheGroup);
            component->finishTilesOfTheGroup = templates(group.finishTilesOfTheGroup);
            component->minGroupDisplayCount = group.minGroupDisplayCount;
            component->maxGroupDisplayCount = group.maxGroupDisplayCount;
            component->minTileCountWithinTheGroup = group.minTileCountWithinTheGroup;
            component->maxTileCountWithinTheGroup = group.maxTileCountWithinTheGroup;
            component->defaultGroup = group.defaultGroup;
            component->defaultGroupLengthVariation = group.defaultGroupLengthVariation;
            engine.RegisterTemplate(GroupTemplatePath(name, group.name), std::move(root));
        }
        for (const auto& collectible : level->collectibles)
            engine.RegisterTemplate(CollectibleTemplatePath(name, collectible.name), MakeCollectible(collectible));
        // Noted last, so content new to this level counts as registered only after its whole set
        // has been made.
        RegisteredContent()[name] = level;
    }

    // The lists are read back from the engine whether the templates were just made or reused, so
    // both cases give the same result.
    LevelTemplates templates;
    for (const auto& tile : level->tiles) templates.tiles.push_back(engine.LoadTemplate(TileTemplatePath(name, tile.name)));
    for (const auto& group : level->groups)
        templates.groups.push_back(engine.LoadTemplate(GroupTemplatePath(name, group.name)));
    for (const auto& obstacle : level->obstacles)
        templates.obstacles.push_back(engine.LoadTemplate(ObstacleTemplatePath(name, obstacle.name)));
    for (const auto& collectible : level->collectibles)
        templates.collectibles.push_back(engine.LoadTemplate(CollectibleTemplatePath(name, collectible.name)));
    return templates;
}

// Level files are read once per run; every race on a level builds from the same content.
std::shared_ptr<const TrackContent> LoadLevelContent(const std::string& levelName) {
    // The map holds shared ownership for the rest of the run. That keeps the weak pointers in
    // RegisteredContent alive, and returning the same object each time is what lets
    // RegisterTemplates see that nothing has changed.
    static std::map<std::string, std::shared_ptr<const TrackContent>, std::less<>> loaded;
    const std::string path = rampion::LevelContentPath(rampion::DefaultAssetDirectory(), levelName).string();
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    try {
        auto level = std::make_shared<const TrackContent>(rampion::LoadTrackContentFile(path));
        loaded.emplace(path, level);
        return level;
    } catch (const std::exception& e) {
        // A failed load is not stored, so the next request for the level reads the file again. The
        // null result makes BuildTrack stop at a track without content.
        engine::log::Error(std::string("Track of level ") + levelName + " not built: " + e.what());
        return nullptr;
    }
}

// The width the track opens with; the tail behind the front tile is that wide too.
float StartTileWidth(const TrackContent& level) {
    // The first start tile in content order decides. A level that has none uses the default width
    // of TileGround.
    for (const rampion::TileTemplate& tile : level.tiles)
        if (tile.tileType == rampion::TileType::start) return tile.ground.width;
    return rampion::TileGround{}.width;
}

}  // namespace

// Registration and lookup both take their paths from these four functions, so a change of the path
// format reaches both sides together.
std::string TileTemplatePath(std::string_view level, std::string_view tile) { return PathOf(level, "Tiles", tile); }
std::string GroupTemplatePath(std::string_view level, std::string_view group) {
    return PathOf(level, "Groups", group);
}
std::string ObstacleTemplatePath(std::string_view level, std::string_view obstacle) {
    return PathOf(level, "Obstacles", obstacle);
}
std::string CollectibleTemplatePath(std::string_view level, std::string_view collectible) {
    return PathOf(level, "Collectibles", collectible);
}

engine::GameObject* BuildTrack(std::shared_ptr<const TrackContent> level) {
    GameObject* track = GameObject::Create(kTileControllerObject);
    auto* controller = track->AddComponent<rampion::TileController>();
    // Without content the track object and its controller still exist, but no templates are
    // assigned and no tail is added.
    if (!level) return track;
    LevelTemplates templates = RegisterTemplates(level);
    controller->tiles = std::move(templates.tiles);
    controller->groups = std::move(templates.groups);
    controller->obstacles = std::move(templates.obstacles);
    controller->collectibles = std::move(templates.collectibles);
    AddTrackTail(level->level, *track, StartTileWidth(*level));
    // The content is moved away last, because the tail above still reads the level's name and
    // start width. The controller then shares ownership of it.
    controller->content = std::move(level);
    return track;
}

// The track pointer is dropped here; callers that want to work with the track object use
// BuildTrack.
void BuildLevelTrack(const std::string& levelName) { BuildTrack(LoadLevelContent(levelName)); }

}  // namespace content
