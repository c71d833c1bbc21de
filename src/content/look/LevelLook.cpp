#include "content/look/LevelLook.h"

#include <map>

#include <glm/gtc/quaternion.hpp>

#include "content/look/Spin.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/GameObject.h"

namespace content::look {
namespace {

using engine::ColorFromHex;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveMesh;

glm::vec3 Rgb(std::string_view hex) { return glm::vec3(ColorFromHex(hex)); }

LevelPalette MakePalette(std::string level, const char* ground, const char* mark, const char* edge, const char* fog,
                         const char* sun, float sunIntensity, const char* ambient, const char* block,
                         const char* low, const char* high, float markGlow, float obstacleGlow) {
    LevelPalette palette;
    palette.level = std::move(level);
    palette.ground = ColorFromHex(ground);
    palette.laneMark = ColorFromHex(mark);
    palette.edge = ColorFromHex(edge);
    palette.fog = ColorFromHex(fog);
    // One clear colour for the whole sky: the fog's, so that tiles coming into view 90 m ahead
    // rise out of the haze instead of popping in against a different colour.
    palette.skyHorizon = palette.fog;
    palette.sun = ColorFromHex(sun);
    palette.sunIntensity = sunIntensity;
    palette.ambient = Rgb(ambient);
    palette.block = ColorFromHex(block);
    palette.low = ColorFromHex(low);
    palette.high = ColorFromHex(high);
    palette.markGlow = markGlow;
    palette.obstacleGlow = obstacleGlow;
    return palette;
}

LevelPalette WithVerge(LevelPalette palette, const char* verge) {
    palette.verge = ColorFromHex(verge);
    return palette;
}

const std::vector<LevelPalette>& Palettes() {
    static const std::vector<LevelPalette> palettes = {
        // level        ground     lane mark  edge       fog        sun        int.  ambient    block      low        high
        WithVerge(MakePalette("Wildwest", "#D9A066", "#8A5A2B", "#6B4226", "#EBC58F", "#FFE2B0", 0.95f, "#8C7560",
                              "#5E3418", "#9C3B22", "#3E2A1A", 0.0f, 0.0f),
                  "#C8935C"),
        WithVerge(MakePalette("Wallstreet", "#3A3D42", "#EDEDED", "#F2C230", "#B8C4CF", "#F0F4FF", 0.9f, "#6E7785",
                              "#D9432B", "#FF7A1A", "#2E6FD9", 0.15f, 0.0f),
                  "#8A8D92"),
        WithVerge(MakePalette("Planet", "#6B4FA0", "#4DF0C8", "#4DF0C8", "#2A1E4A", "#B8C8FF", 0.8f, "#4A3F70",
                              "#2B1B47", "#E0457B", "#1F8FA8", 0.8f, 0.15f),
                  "#55408A"),
        WithVerge(MakePalette("Schloss", "#8C8478", "#5C564D", "#B0A898", "#D7DDE2", "#FFF1D6", 0.9f, "#7C7A78",
                              "#4A3B2E", "#7A2E2E", "#B3262E", 0.0f, 0.0f),
                  "#7D8F5C"),
        WithVerge(MakePalette("Zone", "#121418", "#FF2FD0", "#22E6FF", "#220A3A", "#9A7BD0", 0.8f, "#3A3050",
                              "#7B2FFF", "#FF6A00", "#22E6FF", 1.0f, 0.6f),
                  "#0B0C10"),
    };
    return palettes;
}

std::shared_ptr<Material> MakeMaterial(const std::string& name, glm::vec4 color, float glow = 0.0f) {
    auto material = Material::Create(color, name);
    material->emission = glm::vec3(color) * glow;
    return material;
}

GameObject* AddPart(GameObject& parent, const char* name, PrimitiveMesh mesh, std::shared_ptr<Material> material,
                    glm::vec3 position, glm::vec3 scale, glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    GameObject* part = GameObject::Create(name, &parent);
    part->transform().localPosition = position;
    part->transform().localRotation = rotation;
    part->transform().localScale = scale;
    part->AddComponent<MeshRenderer>(mesh, std::move(material));
    return part;
}

// Lane marks are dashed: passing dashes show the speed.
constexpr float kDashLength = 3.0f;
constexpr float kDashSpacing = 6.0f;
constexpr float kMarkWidth = 0.12f;
constexpr float kMarkThickness = 0.02f;
constexpr float kEdgeWidth = 0.3f;
constexpr float kEdgeHeight = 0.25f;
// An obstacle box whose bottom is this high is one to slide under; one whose top is no higher
// than the jump clearance is one to jump.
constexpr float kOverheadBottom = 0.5f;
constexpr float kCoinDiameter = 0.7f;
constexpr float kCoinThickness = 0.12f;

}  // namespace

const LevelPalette& PaletteOf(std::string_view level) {
    for (const LevelPalette& palette : Palettes())
        if (palette.level == level) return palette;
    return Palettes().front();
}

const LevelMaterials& MaterialsOf(std::string_view level) {
    static std::map<std::string, LevelMaterials, std::less<>> made;
    const LevelPalette& palette = PaletteOf(level);
    if (auto it = made.find(palette.level); it != made.end()) return it->second;
    const std::string prefix = palette.level + " ";
    LevelMaterials materials;
    materials.ground = MakeMaterial(prefix + "Ground", palette.ground);
    materials.laneMark = MakeMaterial(prefix + "Lane Mark", palette.laneMark, palette.markGlow);
    materials.edge = MakeMaterial(prefix + "Edge", palette.edge, palette.markGlow);
    materials.verge = MakeMaterial(prefix + "Verge", palette.verge);
    materials.block = MakeMaterial(prefix + "Obstacle Block", palette.block, palette.obstacleGlow);
    materials.low = MakeMaterial(prefix + "Obstacle Low", palette.low, palette.obstacleGlow);
    materials.high = MakeMaterial(prefix + "Obstacle High", palette.high, palette.obstacleGlow);
    return made.emplace(palette.level, std::move(materials)).first->second;
}

const PickupMaterials& Pickups() {
    static const PickupMaterials materials = [] {
        PickupMaterials made;
        // The pickups glow a little so they read even in the darker levels.
        made.coin = MakeMaterial("Coin", ColorFromHex("#FFD23F"), 0.6f);
        made.speed = MakeMaterial("Speed Buff", ColorFromHex("#3FA9FF"), 0.5f);
        made.magnetRed = MakeMaterial("Magnet", ColorFromHex("#E02828"), 0.2f);
        made.magnetSilver = MakeMaterial("Magnet Tips", ColorFromHex("#D8DDE3"), 0.2f);
        return made;
    }();
    return materials;
}

void AddLevelAir(std::string_view level, GameObject* camera) {
    const LevelPalette& palette = PaletteOf(level);
    GameObject* sun = GameObject::Create("Sun");
    // From behind the runners and a little to the left, well above: the faces the camera sees are
    // lit, and the shapes keep their shading at race speed.
    sun->transform().localRotation = glm::angleAxis(glm::radians(25.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                                     glm::angleAxis(glm::radians(50.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->color = palette.sun;
    light->intensity = palette.sunIntensity;
    auto* air = sun->AddComponent<engine::RenderEnvironment>();
    air->ambientColor = palette.ambient;
    air->fog = true;
    air->fogColor = glm::vec3(palette.fog);
    air->fogStartDistance = 35.0f;
    air->fogEndDistance = 85.0f;
    if (camera != nullptr)
        if (auto* lens = camera->GetComponent<engine::Camera>()) lens->backgroundColor = palette.skyHorizon;
}

void DressGround(std::string_view level, GameObject& ground, const glm::vec3& size) {
    const LevelMaterials& materials = MaterialsOf(level);
    // The slab's collider sits on this object; its looks go on children so the collider keeps
    // its own size.
    AddPart(ground, kGroundModel, PrimitiveMesh::Box, materials.ground, glm::vec3(0.0f), size);
    const float top = size.y / 2.0f;
    const float halfLength = size.z / 2.0f;
    for (const float x : {rampion::kLaneMinX[1], rampion::kLaneMaxX[1]}) {
        for (float z = -halfLength + kDashSpacing / 2.0f; z < halfLength; z += kDashSpacing)
            AddPart(ground, "Lane Mark", PrimitiveMesh::Box, materials.laneMark,
                    glm::vec3(x, top + kMarkThickness / 2.0f, z), glm::vec3(kMarkWidth, kMarkThickness, kDashLength));
    }
    const float edgeX = size.x / 2.0f + kEdgeWidth / 2.0f;
    for (const float x : {-edgeX, edgeX})
        AddPart(ground, "Edge", PrimitiveMesh::Box, materials.edge, glm::vec3(x, top + kEdgeHeight / 2.0f - 0.1f, 0.0f),
                glm::vec3(kEdgeWidth, kEdgeHeight + 0.2f, size.z));
    // The land on either side, from the edges outwards: the scenery stands on it, and the track
    // reads as a road through a place rather than a plank in the sky.
    constexpr float kVergeThickness = 0.3f;
    const float vergeX = size.x / 2.0f + kEdgeWidth + kVergeWidth / 2.0f;
    for (const float x : {-vergeX, vergeX})
        AddPart(ground, kVergeModel, PrimitiveMesh::Box, materials.verge,
                glm::vec3(x, top - kVergeDrop - kVergeThickness / 2.0f, 0.0f),
                glm::vec3(kVergeWidth, kVergeThickness, size.z));
}

void DressObstacle(std::string_view level, GameObject& model, const std::vector<rampion::Box>& boxes) {
    const LevelMaterials& materials = MaterialsOf(level);
    const rampion::RunnerClearance runner;
    for (const rampion::Box& box : boxes) {
        const float bottom = box.center.y - box.size.y / 2.0f;
        const float top = box.center.y + box.size.y / 2.0f;
        // The colour says the way past: overhead (slide), low (jump), or a block (steer).
        std::shared_ptr<Material> material = materials.block;
        if (bottom >= kOverheadBottom)
            material = materials.high;
        else if (top <= runner.jumpClearance + 1e-4f)
            material = materials.low;
        AddPart(model, "Shape", PrimitiveMesh::Box, material, box.center, box.size);
    }
}

void DressPickup(GameObject& piece, std::string_view tag) {
    const PickupMaterials& materials = Pickups();
    GameObject* model = GameObject::Create(kPickupModel, &piece);
    auto* spin = model->AddComponent<Spin>();
    const glm::quat upright = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    if (tag == "Collectible Speed") {
        // An arrow pointing up: a cone on a shaft.
        AddPart(*model, "Arrow Head", PrimitiveMesh::Cone, materials.speed, glm::vec3(0.0f, 0.2f, 0.0f),
                glm::vec3(0.7f, 0.5f, 0.7f));
        AddPart(*model, "Arrow Shaft", PrimitiveMesh::Box, materials.speed, glm::vec3(0.0f, -0.25f, 0.0f),
                glm::vec3(0.28f, 0.5f, 0.28f));
        spin->degreesPerSecond = 240.0f;
    } else if (tag == "Collectible Magnet") {
        // A U from two red legs and a bar, with silver poles.
        for (const float x : {-0.25f, 0.25f}) {
            AddPart(*model, "Magnet Leg", PrimitiveMesh::Cylinder, materials.magnetRed, glm::vec3(x, 0.0f, 0.0f),
                    glm::vec3(0.2f, 0.55f, 0.2f));
            AddPart(*model, "Magnet Pole", PrimitiveMesh::Cylinder, materials.magnetSilver, glm::vec3(x, 0.35f, 0.0f),
                    glm::vec3(0.21f, 0.15f, 0.21f));
        }
        AddPart(*model, "Magnet Bar", PrimitiveMesh::Box, materials.magnetRed, glm::vec3(0.0f, -0.3f, 0.0f),
                glm::vec3(0.7f, 0.18f, 0.2f));
        spin->degreesPerSecond = 120.0f;
    } else {
        // A coin stands on its edge, facing the runner, and turns about its up axis.
        AddPart(*model, "Coin Face", PrimitiveMesh::Cylinder, materials.coin, glm::vec3(0.0f),
                glm::vec3(kCoinDiameter, kCoinThickness, kCoinDiameter), upright);
    }
}

}  // namespace content::look
