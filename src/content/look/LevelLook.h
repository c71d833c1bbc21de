#pragma once
// The look of a level: its palette (ground, lane marks, sky, fog, sun, obstacle colours) and the
// visible parts added to the track templates and the level scene. Everything is drawn from the
// primitive shapes in flat colours; the materials of a level are made once and shared by every
// template of it, so each colour is one batch for the renderer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "shared/track/TrackContent.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace content::look {

struct LevelPalette {
    std::string level;
    glm::vec4 ground{1.0f};
    glm::vec4 laneMark{1.0f};
    // The edge of the track (kerb, rail or glow line).
    glm::vec4 edge{1.0f};
    // The ground beside the track, a little below it, that the scenery stands on.
    glm::vec4 verge{1.0f};
    glm::vec4 skyHorizon{1.0f};
    glm::vec4 fog{1.0f};
    glm::vec4 sun{1.0f};
    float sunIntensity = 1.0f;
    glm::vec3 ambient{0.4f};
    // Obstacles by the way past them: a block to steer around, something low to jump, something
    // high to slide under. Darker or more saturated than the ground, so they stand out.
    glm::vec4 block{1.0f};
    glm::vec4 low{1.0f};
    glm::vec4 high{1.0f};
    // Glow added to lane marks and obstacles (the neon zone, the planet's teal lines).
    float markGlow = 0.0f;
    float obstacleGlow = 0.0f;
};

// The palette of a level by its client name; an unknown level gets the first level's palette.
const LevelPalette& PaletteOf(std::string_view level);

// The shared materials of a level.
struct LevelMaterials {
    std::shared_ptr<engine::Material> ground, laneMark, edge, verge, block, low, high;
};
const LevelMaterials& MaterialsOf(std::string_view level);

// The pickups' materials, the same on every level (no scenery uses these colours).
struct PickupMaterials {
    std::shared_ptr<engine::Material> coin, speed, magnetRed, magnetSilver;
};
const PickupMaterials& Pickups();

// Names of the visible children, for tests and the log.
inline constexpr const char* kGroundModel = "Ground Model";
inline constexpr const char* kPickupModel = "Model";
inline constexpr const char* kVergeModel = "Verge";
// How far the verges lie below the track's surface, and how far out they reach.
inline constexpr float kVergeDrop = 0.12f;
inline constexpr float kVergeWidth = 60.0f;

// Adds the sun, the ambient light, the fog and the sky colour of the level to the scene being
// built; `camera` is the main camera's object, whose background is the sky.
void AddLevelAir(std::string_view level, engine::GameObject* camera);

// Draws a tile's ground slab (the object carrying the slab's box collider of `size`) with its
// lane marks and edges, and the verges on either side.
void DressGround(std::string_view level, engine::GameObject& ground, const glm::vec3& size);

// Draws an obstacle piece from its collider boxes, under its "Model" child.
void DressObstacle(std::string_view level, engine::GameObject& model, const std::vector<rampion::Box>& boxes);

// Draws one collectible piece by its tag: a spinning gold coin, a blue bolt for the speed buff,
// a red and silver U for the magnet.
void DressPickup(engine::GameObject& piece, std::string_view tag);

}  // namespace content::look
