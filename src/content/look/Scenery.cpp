#include "content/look/Scenery.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/look/LevelLook.h"
#include "content/look/SceneryKit.h"
#include "content/look/Spin.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace content::look {
namespace {

using engine::GameObject;
using engine::PrimitiveMesh;


// A prop is built in its own frame: +z is its front, facing the track; x runs along the track.
// `front` and `back` are how far it reaches before and behind its origin, so the layout can keep
// its front outside the clear band.
using BuildFn = void (*)(const PropBuilder&, Placement&);
struct PropKind {
    const char* name;
    float front;
    float back;
    BuildFn build;
};

// ---- Wildwest ----

void Saloon(const PropBuilder& b, Placement& p) {
    const float width = p.Range(6.0f, 8.0f);
    const char* walls[] = {"#9C6B3E", "#8B5A2B", "#A87848"};
    const int wall = p.Pick(3);
    const std::string paint = std::string("Saloon Wall ") + std::to_string(wall);
    b.Part("Saloon", PrimitiveMesh::Box, paint, walls[wall], {0.0f, 2.0f, -0.5f}, {width, 4.0f, 5.0f});
    b.Part("False Front", PrimitiveMesh::Box, "Saloon Front", "#B07A45", {0.0f, 2.9f, 2.05f}, {width + 0.4f, 5.8f, 0.2f});
    b.Part("Roof", PrimitiveMesh::Wedge, "Saloon Roof", "#6E4326", {0.0f, 4.6f, -0.6f}, {width, 1.2f, 4.6f});
    b.Part("Porch Roof", PrimitiveMesh::Box, "Saloon Porch", "#6B4226", {0.0f, 3.05f, 2.95f}, {width + 0.4f, 0.15f, 1.8f},
           0.0f, Turn(10.0f, kX));
    for (const float side : {-1.0f, 1.0f})
        b.Part("Porch Post", PrimitiveMesh::Box, "Saloon Porch", "#6B4226", {side * (width / 2.0f), 1.45f, 3.7f},
               {0.18f, 2.9f, 0.18f});
    b.Part("Doors", PrimitiveMesh::Box, "Saloon Door", "#3B2616", {0.0f, 1.1f, 2.17f}, {1.5f, 2.2f, 0.05f});
    b.Part("Sign", PrimitiveMesh::Box, "Saloon Sign", "#E8D8B0", {0.0f, 4.95f, 2.2f}, {width * 0.6f, 0.8f, 0.08f});
}

void WaterTower(const PropBuilder& b, Placement& p) {
    const float height = p.Range(4.5f, 6.0f);
    for (const float x : {-1.2f, 1.2f})
        for (const float z : {-1.2f, 1.2f})
            b.Part("Tower Leg", PrimitiveMesh::Box, "Tower Wood", "#6B4226", {x, height / 2.0f, z}, {0.25f, height, 0.25f});
    b.Part("Tank", PrimitiveMesh::Cylinder, "Tank", "#8B5A2B", {0.0f, height + 1.3f, 0.0f}, {3.2f, 2.6f, 3.2f});
    b.Part("Tank Roof", PrimitiveMesh::Cone, "Tank Roof", "#5A3A20", {0.0f, height + 3.2f, 0.0f}, {3.6f, 1.2f, 3.6f});
}

void Cactus(const PropBuilder& b, Placement& p) {
    const float height = p.Range(2.2f, 3.4f);
    const char* green = "#3F8F4F";
    b.Part("Cactus", PrimitiveMesh::Cylinder, "Cactus", green, {0.0f, height / 2.0f, 0.0f}, {0.5f, height, 0.5f});
    b.Part("Cactus Top", PrimitiveMesh::Sphere, "Cactus", green, {0.0f, height, 0.0f}, {0.5f, 0.5f, 0.5f});
    for (const float side : {-1.0f, 1.0f}) {
        const float armY = height * p.Range(0.45f, 0.65f);
        b.Part("Cactus Elbow", PrimitiveMesh::Box, "Cactus", green, {side * 0.38f, armY, 0.0f}, {0.5f, 0.26f, 0.26f});
        b.Part("Cactus Arm", PrimitiveMesh::Capsule, "Cactus", green, {side * 0.6f, armY + 0.4f, 0.0f},
               {0.3f, 0.45f, 0.3f});
    }
}

void Boulder(const PropBuilder& b, Placement& p) {
    const float size = p.Range(1.0f, 2.2f);
    b.Part("Boulder", PrimitiveMesh::Sphere, "Boulder", "#A0583A", {0.0f, size * 0.25f, 0.0f},
           {size * 1.4f, size * 0.8f, size});
    b.Part("Tumbleweed", PrimitiveMesh::Sphere, "Tumbleweed", "#B89060", {size, 0.35f, 0.3f}, {0.7f, 0.7f, 0.7f});
}

// ---- Wallstreet ----

void GlassTower(const PropBuilder& b, Placement& p) {
    const float height = p.Range(16.0f, 34.0f);
    const float width = p.Range(7.0f, 10.0f);
    const char* glass[] = {"#5E7A93", "#54708A", "#6A8499"};
    const int tint = p.Pick(3);
    b.Part("Tower", PrimitiveMesh::Box, std::string("Tower Glass ") + std::to_string(tint), glass[tint],
           {0.0f, height / 2.0f, 0.0f}, {width, height, 8.0f});
    // Lighter window bands, proud of the glass by a hand's breadth so they never flicker on it.
    for (float y = 2.5f; y < height - 1.5f; y += 4.2f)
        b.Part("Window Band", PrimitiveMesh::Box, "Window Band", "#A9C4DA", {0.0f, y, 0.0f},
               {width + 0.1f, 0.7f, 8.1f}, 0.15f);
    b.Part("Tower Roof", PrimitiveMesh::Box, "Tower Roof", "#46596B", {0.0f, height + 0.3f, 0.0f},
           {width * 0.7f, 0.6f, 5.6f});
}

void StreetLamp(const PropBuilder& b, Placement&) {
    b.Part("Lamp Post", PrimitiveMesh::Cylinder, "Lamp Metal", "#2E3238", {0.0f, 2.5f, 0.0f}, {0.16f, 5.0f, 0.16f});
    b.Part("Lamp Arm", PrimitiveMesh::Box, "Lamp Metal", "#2E3238", {0.0f, 4.95f, 0.55f}, {0.1f, 0.1f, 1.2f});
    b.Part("Lamp", PrimitiveMesh::Box, "Lamp Light", "#FFE9A8", {0.0f, 4.82f, 1.05f}, {0.35f, 0.18f, 0.5f}, 0.9f);
}

void Hoarding(const PropBuilder& b, Placement& p) {
    const char* colours[] = {"#C23B6E", "#2A9D8F", "#F28C28", "#5B4FA8"};
    const int colour = p.Pick(4);
    // Turned towards the runners as they come, so the board is seen and not its edge.
    engine::Transform& frame = b.root->transform();
    frame.localRotation = frame.localRotation * Turn(-45.0f * b.side, kY);
    for (const float x : {-1.9f, 1.9f})
        b.Part("Hoarding Post", PrimitiveMesh::Box, "Hoarding Post", "#55585E", {x, 1.6f, 0.0f}, {0.2f, 3.2f, 0.2f});
    b.Part("Hoarding", PrimitiveMesh::Box, std::string("Hoarding ") + std::to_string(colour), colours[colour],
           {0.0f, 4.0f, 0.0f}, {5.2f, 2.6f, 0.2f}, 0.1f);
    b.Part("Hoarding Panel", PrimitiveMesh::Box, "Hoarding Panel", "#FFFFFF", {p.Range(-1.0f, 1.0f), 4.0f, 0.12f},
           {2.2f, 1.4f, 0.04f}, 0.1f);
}

void Cab(const PropBuilder& b, Placement&) {
    const char* yellow = "#E8A317";
    b.Part("Cab", PrimitiveMesh::Box, "Cab", yellow, {0.0f, 0.6f, 0.0f}, {4.2f, 0.7f, 1.8f});
    b.Part("Cab Cabin", PrimitiveMesh::Box, "Cab", yellow, {-0.2f, 1.2f, 0.0f}, {2.2f, 0.55f, 1.65f});
    b.Part("Cab Windows", PrimitiveMesh::Box, "Cab Glass", "#2B3440", {-0.2f, 1.2f, 0.0f}, {2.0f, 0.45f, 1.7f});
    b.Part("Cab Stripe", PrimitiveMesh::Box, "Cab Stripe", "#1E1E1E", {0.0f, 0.7f, 0.0f}, {4.22f, 0.12f, 1.82f});
    b.Part("Cab Sign", PrimitiveMesh::Box, "Cab Sign", "#FFFFFF", {-0.2f, 1.57f, 0.0f}, {0.6f, 0.2f, 0.3f}, 0.3f);
    for (const float x : {-1.3f, 1.3f})
        for (const float z : {-0.8f, 0.8f})
            b.Part("Cab Wheel", PrimitiveMesh::Cylinder, "Cab Stripe", "#1E1E1E", {x, 0.33f, z}, {0.66f, 0.3f, 0.66f},
                   0.0f, Turn(90.0f, kX));
}

// ---- Planet ----

void Crater(const PropBuilder& b, Placement& p) {
    const float size = p.Range(4.0f, 7.0f);
    b.Part("Crater Rim", PrimitiveMesh::Cylinder, "Crater Rim", "#5A4288", {0.0f, 0.15f, 0.0f}, {size, 0.5f, size});
    b.Part("Crater", PrimitiveMesh::Cylinder, "Crater Floor", "#35265A", {0.0f, 0.3f, 0.0f},
           {size * 0.75f, 0.25f, size * 0.75f});
}

void Crystals(const PropBuilder& b, Placement& p) {
    b.Part("Crystal Rock", PrimitiveMesh::Sphere, "Crystal Rock", "#4A3A78", {0.0f, 0.2f, 0.0f}, {2.2f, 0.9f, 1.8f});
    const int count = 3 + p.Pick(3);
    for (int i = 0; i < count; ++i) {
        const float height = p.Range(1.4f, 3.8f);
        const glm::vec3 at{p.Range(-0.7f, 0.7f), height / 2.0f, p.Range(-0.5f, 0.5f)};
        const glm::quat lean = Turn(p.Range(-22.0f, 22.0f), kZ) * Turn(p.Range(-18.0f, 18.0f), kX);
        b.Part("Crystal", PrimitiveMesh::Cone, "Crystal", "#6AF2FF", at, {0.55f, height, 0.55f}, 0.45f, lean);
    }
}

void Dome(const PropBuilder& b, Placement& p) {
    const float size = p.Range(5.5f, 8.0f);
    b.Part("Dome", PrimitiveMesh::Sphere, "Dome", "#AEB4DA", {0.0f, 0.0f, 0.0f}, {size, size, size});
    b.Part("Dome Ring", PrimitiveMesh::Cylinder, "Dome Ring", "#8890B0", {0.0f, 0.3f, 0.0f},
           {size + 0.5f, 0.6f, size + 0.5f});
    b.Part("Dome Window", PrimitiveMesh::Box, "Dome Window", "#FFE08A", {0.0f, size * 0.22f, size * 0.44f},
           {size * 0.3f, 0.5f, 0.3f}, 0.8f);
    b.Part("Antenna", PrimitiveMesh::Cylinder, "Dome Ring", "#8890B0", {0.0f, size * 0.5f + 1.0f, 0.0f},
           {0.12f, 2.0f, 0.12f});
    b.Part("Antenna Light", PrimitiveMesh::Sphere, "Antenna Light", "#FF5A7A", {0.0f, size * 0.5f + 2.1f, 0.0f},
           {0.35f, 0.35f, 0.35f}, 0.9f);
}

// ---- Schloss ----

void ConeTree(const PropBuilder& b, Placement& p) {
    const float size = p.Range(0.8f, 1.3f);
    b.Part("Trunk", PrimitiveMesh::Cylinder, "Trunk", "#5A3A20", {0.0f, 0.6f * size, 0.0f}, glm::vec3(0.35f, 1.2f, 0.35f) * size);
    b.Part("Tree", PrimitiveMesh::Cone, "Tree", "#2F4A2F", {0.0f, 2.2f * size, 0.0f}, glm::vec3(2.0f, 2.6f, 2.0f) * size);
    b.Part("Tree Top", PrimitiveMesh::Cone, "Tree", "#2F4A2F", {0.0f, 3.4f * size, 0.0f}, glm::vec3(1.4f, 2.0f, 1.4f) * size);
}

void BannerPole(const PropBuilder& b, Placement& p) {
    const bool gold = p.Chance(0.5f);
    b.Part("Banner Pole", PrimitiveMesh::Cylinder, "Banner Pole", "#5C564D", {0.0f, 2.6f, 0.0f}, {0.14f, 5.2f, 0.14f});
    b.Part("Banner Bar", PrimitiveMesh::Box, "Banner Pole", "#5C564D", {0.55f, 4.9f, 0.0f}, {1.2f, 0.1f, 0.1f});
    // Facing the runners as they come.
    b.Part("Banner", PrimitiveMesh::Box, gold ? "Banner Gold" : "Banner Red", gold ? "#E0B34A" : "#B3262E",
           {0.55f, 3.8f, 0.0f}, {0.9f, 2.1f, 0.06f}, 0.0f, Turn(90.0f, kY));
}

void Haystack(const PropBuilder& b, Placement&) {
    b.Part("Haystack", PrimitiveMesh::Cylinder, "Hay", "#D8B458", {0.0f, 0.6f, 0.0f}, {1.6f, 1.2f, 1.6f},
           0.0f, Turn(90.0f, kZ));
}

void TowerPart(const PropBuilder& b, float x, float height) {
    b.Part("Round Tower", PrimitiveMesh::Cylinder, "Tower Stone", "#9C9484", {x, height / 2.0f, 0.0f}, {4.2f, height, 4.2f});
    b.Part("Tower Roof", PrimitiveMesh::Cone, "Tower Roof", "#7A2E2E", {x, height + 1.6f, 0.0f}, {5.0f, 3.2f, 5.0f});
}

// ---- Zone ----

void Pylon(const PropBuilder& b, Placement& p) {
    const float height = p.Range(8.0f, 12.0f);
    b.Part("Pylon", PrimitiveMesh::Box, "Pylon", "#1E2030", {0.0f, height / 2.0f, 0.0f}, {0.8f, height, 0.8f});
    for (float y = 2.5f; y < height; y += 3.0f) {
        const bool pink = static_cast<int>(y) % 2 == 0;
        b.Part("Light Bar", PrimitiveMesh::Box, pink ? "Neon Pink" : "Neon Cyan", pink ? "#FF2FD0" : "#22E6FF",
               {0.0f, y, 0.0f}, {1.3f, 0.16f, 1.3f}, 1.0f);
    }
    b.Part("Pylon Tip", PrimitiveMesh::Cone, "Neon Cyan", "#22E6FF", {0.0f, height + 0.6f, 0.0f}, {0.7f, 1.2f, 0.7f}, 1.0f);
}

void FloatingCube(const PropBuilder& b, Placement& p) {
    const float size = p.Range(1.0f, 2.0f);
    // Teal, well away from the violet of the zone's energy blocks, so a cube never reads as one.
    GameObject* cube = b.Part("Floating Cube", PrimitiveMesh::Box, "Floating Cube", "#138C84",
                              {0.0f, p.Range(3.0f, 7.0f), 0.0f}, glm::vec3(size), 0.55f,
                              Turn(45.0f, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f))));
    cube->AddComponent<Spin>()->degreesPerSecond = p.Range(20.0f, 50.0f);
}

void LightArch(const PropBuilder& b, Placement& p) {
    const bool pink = p.Chance(0.5f);
    const char* paint = pink ? "Neon Pink" : "Neon Cyan";
    const char* hex = pink ? "#FF2FD0" : "#22E6FF";
    const float height = p.Range(5.0f, 7.0f);
    for (const float x : {-2.5f, 2.5f})
        b.Part("Arch Pillar", PrimitiveMesh::Box, paint, hex, {x, height / 2.0f, 0.0f}, {0.3f, height, 0.3f}, 1.0f);
    b.Part("Arch Beam", PrimitiveMesh::Box, paint, hex, {0.0f, height, 0.0f}, {5.3f, 0.3f, 0.3f}, 1.0f);
}

// ---- the levels ----

struct LevelScenery {
    const char* level;
    // The row near the track, and the one further out.
    std::vector<PropKind> nearRow;
    std::vector<PropKind> farRow;
    // Built once for each side of each tile (walls, ground grids), in a frame that runs along
    // the tile: `side` is -1 left, +1 right.
    void (*belt)(const PropBuilder& b, float side, Placement& p) = nullptr;
    // How far out the far row begins when it must clear the belt; 0 for the usual distance.
    float farRowInner = 0.0f;
};

void CastleWall(const PropBuilder& b, float, Placement& p) {
    // In the belt's frame: x along the track from the tile's start, +z towards the track.
    const char* stone = "#A8A090";
    b.Part("Castle Wall", PrimitiveMesh::Box, "Wall Stone", stone, {15.0f, 2.25f, 0.0f}, {30.0f, 4.5f, 1.2f});
    for (float x = 1.5f; x < 30.0f; x += 3.0f)
        b.Part("Merlon", PrimitiveMesh::Box, "Wall Stone", stone, {x, 4.95f, 0.0f}, {1.3f, 0.9f, 1.2f});
    TowerPart(b, 0.0f, p.Range(8.0f, 11.0f));
    for (int i = 0; i < 3; ++i) {
        const bool gold = (i + p.Pick(2)) % 2 == 0;
        b.Part("Wall Banner", PrimitiveMesh::Box, gold ? "Banner Gold" : "Banner Red", gold ? "#E0B34A" : "#B3262E",
               {6.0f + 9.0f * static_cast<float>(i), 2.7f, 0.64f}, {1.2f, 2.6f, 0.06f});
    }
}

void NeonGrid(const PropBuilder& b, float, Placement&) {
    // Lines along the track at three distances, and across it every ten meters.
    // The belt stands 15 m out; its +z points at the track, so z = 9.5 is 5.5 m from the middle.
    int i = 0;
    for (const float z : {9.5f, 5.5f, 1.5f, -3.5f}) {
        const bool pink = i++ % 2 == 0;
        b.Part("Grid Line", PrimitiveMesh::Box, pink ? "Grid Pink" : "Grid Cyan", pink ? "#FF2FD0" : "#22E6FF",
               {15.0f, 0.02f, z}, {30.0f, 0.04f, 0.1f}, 0.9f);
    }
    for (const float x : {0.0f, 10.0f, 20.0f})
        b.Part("Grid Line", PrimitiveMesh::Box, "Grid Cyan", "#22E6FF", {x, 0.02f, 2.5f}, {0.1f, 0.04f, 15.0f}, 0.9f);
}

const std::vector<LevelScenery>& Levels() {
    static const std::vector<LevelScenery> levels = {
        {"Wildwest",
         {{"Cactus", 0.9f, 0.9f, Cactus}, {"Cactus", 0.9f, 0.9f, Cactus}, {"Boulder", 1.2f, 1.2f, Boulder},
          {"Water Tower", 1.9f, 1.9f, WaterTower}},
         {{"Saloon", 3.8f, 3.0f, Saloon}, {"Saloon", 3.8f, 3.0f, Saloon}, {"Water Tower", 1.9f, 1.9f, WaterTower}},
         nullptr, 0.0f},
        {"Wallstreet",
         {{"Street Lamp", 1.4f, 0.2f, StreetLamp}, {"Street Lamp", 1.4f, 0.2f, StreetLamp},
          {"Cab", 1.0f, 1.0f, Cab}, {"Hoarding", 2.0f, 2.0f, Hoarding}},
         {{"Glass Tower", 4.1f, 4.1f, GlassTower}},
         nullptr, 0.0f},
        {"Planet",
         {{"Crystals", 1.3f, 1.3f, Crystals}, {"Crystals", 1.3f, 1.3f, Crystals}, {"Crater", 3.6f, 3.6f, Crater}},
         {{"Dome", 4.3f, 4.3f, Dome}, {"Crater", 3.6f, 3.6f, Crater}, {"Crystals", 1.3f, 1.3f, Crystals}},
         nullptr, 0.0f},
        {"Schloss",
         {{"Cone Tree", 1.4f, 1.4f, ConeTree}, {"Cone Tree", 1.4f, 1.4f, ConeTree},
          {"Banner Pole", 0.5f, 0.2f, BannerPole}, {"Haystack", 0.9f, 0.9f, Haystack}},
         {{"Cone Tree", 1.4f, 1.4f, ConeTree}},
         CastleWall, 17.5f},
        {"Zone",
         {{"Pylon", 0.7f, 0.7f, Pylon}, {"Floating Cube", 1.5f, 1.5f, FloatingCube}},
         {{"Light Arch", 0.2f, 0.2f, LightArch}, {"Pylon", 0.7f, 0.7f, Pylon}, {"Floating Cube", 1.5f, 1.5f, FloatingCube}},
         NeonGrid, 0.0f},
    };
    return levels;
}

const LevelScenery& SceneryOf(std::string_view level) {
    for (const LevelScenery& scenery : Levels())
        if (scenery.level == level) return scenery;
    return Levels().front();
}

// Rows: where along a tile the slots are, how far out the row begins and how far it may spread.
struct Row {
    float firstZ;
    float spacing;
    int slots;
    float jitterZ;
    float innerX;
    float spreadX;
    float fill;  // the chance that a slot holds something
};
constexpr Row kNearRow{3.75f, 7.5f, 4, 1.5f, kSceneryClearX + 0.4f, 2.0f, 0.75f};
constexpr Row kFarRow{7.5f, 15.0f, 2, 2.5f, 10.0f, 5.0f, 0.9f};
// Where the far row stands when a belt (a wall) runs along the tile: beyond it.
constexpr float kBeltX = 15.0f;
constexpr float kTileLength = rampion::kTileSize;

// The height of the tile's ground `z` meters from its start.
float GroundAt(const rampion::TileGround& ground, float z) {
    return ground.startHeight + (ground.endHeight - ground.startHeight) * z / kTileLength;
}

void PlaceRow(GameObject& scenery, std::string_view level, const std::vector<PropKind>& kinds, const Row& row,
              float side, float innerX, Placement& p, const rampion::TileGround& ground) {
    if (kinds.empty()) return;
    for (int slot = 0; slot < row.slots; ++slot) {
        // Draw every number whether the slot is used or not, so one slot's choice never shifts the next.
        const bool used = p.Chance(row.fill);
        const PropKind& kind = kinds[static_cast<size_t>(p.Pick(static_cast<int>(kinds.size())))];
        const float z = row.firstZ + row.spacing * static_cast<float>(slot) + p.Range(-row.jitterZ, row.jitterZ);
        const float out = p.Range(0.0f, row.spreadX);
        if (!used) continue;
        const float x = side * (innerX + out + kind.front);
        GameObject* prop = NewProp(scenery, kind.name, {x, GroundAt(ground, z) - kVergeDrop, z}, side > 0.0f ? -90.0f : 90.0f);
        kind.build(PropBuilder{prop, level, side}, p);
    }
}

}  // namespace

void DressScenery(std::string_view level, GameObject& tile, const rampion::TileTemplate& source) {
    const LevelScenery& scenery = SceneryOf(PaletteOf(level).level);
    GameObject* root = GameObject::Create(kSceneryObject, &tile);
    Placement p(std::string(scenery.level) + "/" + source.name);
    for (const float side : {-1.0f, 1.0f}) {
        PlaceRow(*root, scenery.level, scenery.nearRow, kNearRow, side, kNearRow.innerX, p, source.ground);
        float farInner = kFarRow.innerX;
        if (scenery.belt != nullptr) {
            // The belt runs the tile's length in a frame of its own: x along it, +z facing the track.
            // Turned to face the track, its x runs with the track on the right and against it on
            // the left, so on the left it starts at the tile's end. On a slope it tilts with the
            // ground.
            const bool right = side > 0.0f;
            const rampion::TileGround& g = source.ground;
            const float startZ = right ? 0.0f : kTileLength;
            const float rise = right ? g.endHeight - g.startHeight : g.startHeight - g.endHeight;
            GameObject* belt = NewProp(*root, "Belt", {side * kBeltX, GroundAt(g, startZ) - kVergeDrop, startZ},
                                       right ? -90.0f : 90.0f);
            belt->transform().localRotation *= Turn(glm::degrees(std::atan2(rise, kTileLength)), kZ);
            scenery.belt(PropBuilder{belt, scenery.level}, side, p);
            if (scenery.farRowInner > 0.0f) farInner = scenery.farRowInner;
        }
        PlaceRow(*root, scenery.level, scenery.farRow, kFarRow, side, farInner, p, source.ground);
    }
}

void AddMenuStageScenery(GameObject& stage) {
    // Seen from the front (+z): the saloon behind the stage, the tower and cacti to the sides.
    const std::string_view level = "Wildwest";
    Placement p("Menue/Stage");
    GameObject* saloon = NewProp(stage, "Saloon", {0.5f, 0.0f, -8.0f}, 0.0f);
    Saloon(PropBuilder{saloon, level}, p);
    GameObject* tower = NewProp(stage, "Water Tower", {-7.5f, 0.0f, -6.0f}, 10.0f);
    WaterTower(PropBuilder{tower, level}, p);
    for (const glm::vec3 at : {glm::vec3(4.8f, 0.0f, -3.0f), glm::vec3(-4.2f, 0.0f, -1.5f), glm::vec3(8.0f, 0.0f, -7.0f)}) {
        GameObject* cactus = NewProp(stage, "Cactus", at, p.Range(0.0f, 360.0f));
        Cactus(PropBuilder{cactus, level}, p);
    }
    GameObject* boulder = NewProp(stage, "Boulder", {-5.5f, 0.0f, 1.0f}, 30.0f);
    Boulder(PropBuilder{boulder, level}, p);
}

}  // namespace content::look
