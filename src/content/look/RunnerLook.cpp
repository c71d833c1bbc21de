/*
 * Assembles a runner from primitive shapes hung on a small tree of pivots, so a pose can turn a
 * limb or the whole body without touching single parts. Character and outfit are first turned into
 * colours and proportions. The pivots are then created from the hips outwards, and parts are
 * attached to them through builders that take every position from the feet. All parts draw their
 * materials from one cache that lasts for the whole program. A component on the model then keeps
 * the blob shadow's ground height level with the topmost ancestor.
 */
#include "content/look/RunnerLook.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/BlobShadow.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace content::look {
namespace {

using engine::ColorFromHex;
using engine::GameObject;
using engine::Material;
using engine::PrimitiveMesh;

struct CharacterEntry {
    const char* name;
    const char* main;
    const char* second;
};
// ColorsOf matches these names exactly, case and spaces included. AddFeature and BuildRunnerFigure
// compare against the same spellings, so a renamed character must change there too, or it loses
// its feature or its proportions.
constexpr CharacterEntry kCharacters[] = {
    {"Tamarek", "#D93A3A", "#F4F4F4"},  {"Big Tumbleweed", "#C9A15A", "#6B4A2B"},
    {"Haeberle", "#4E8F3A", "#CDB38A"}, {"Ansgar", "#8FA3B3", "#3A5F8F"},
    {"Pinn", "#F2C230", "#2A9D8F"},     {"Zwacky", "#8E5BD9", "#6FE0B0"},
    {"Malte", "#24406B", "#F4F4F4"},    {"Goesta", "#E0782E", "#6B7A32"},
    {"Lisette", "#F06BA8", "#38C6D9"},  {"Sepperl", "#7A4E2E", "#2F6B3F"},
};
// These fixed colours bypass the character's pair, so the swap of Outfit 2 leaves them alone.
constexpr const char* kSkin = "#F1C9A5";
constexpr const char* kGoldTrim = "#E0B34A";
constexpr const char* kDark = "#2B2B30";
// How much the local runner's colours glow above the opponents'.
constexpr float kLocalGlow = 0.3f;

// Materials are shared by every runner wearing the same colour, local or not.
std::shared_ptr<Material> Paint(glm::vec4 color, bool local) {
    // The map holds a reference to each material, so they outlive the runners that wear them.
    // Changing a returned material changes every part that shares it.
    static std::map<std::pair<std::tuple<float, float, float, float>, bool>, std::shared_ptr<Material>> made;
    // The flag belongs in the key because the glow is stored in the material: without it,
    // whichever runner asked first would decide the glow for both kinds.
    const auto key = std::make_pair(std::make_tuple(color.r, color.g, color.b, color.a), local);
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto material = Material::Create(color, local ? "Runner Local" : "Runner");
    if (local) material->emission = glm::vec3(color) * kLocalGlow;
    return made.emplace(key, material).first->second;
}

// Builds parts under `parent`, positioned relative to the feet: the hips pivot's height is taken
// off, so the same numbers serve whichever pivot a part hangs from.
struct Builder {
    GameObject* parent;
    // Where the parent pivot stands, measured from the feet with no rotation applied. It must
    // agree with the position given to the pivot itself, or all its parts shift by the difference.
    glm::vec3 origin;
    bool local;
    GameObject* Part(const char* name, PrimitiveMesh mesh, glm::vec4 color, glm::vec3 position, glm::vec3 scale,
                     glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        GameObject* part = GameObject::Create(name, parent);
        // Turns a position from the feet into one from the pivot. A right leg centred at (0.13,
        // 0.4, 0) under a hip at (0.13, 0.8, 0) ends up at (0, -0.4, 0), straight below it.
        position -= origin;
        part->transform().localPosition = position;
        part->transform().localRotation = rotation;
        part->transform().localScale = scale;
        part->AddComponent<engine::MeshRenderer>(mesh, Paint(color, local));
        return part;
    }
};

glm::quat Tilt(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// Receives the colours after any outfit swap, so the feature changes along with the clothes. Head
// pieces follow `headY`, while body pieces use fixed heights that suit the leg length of their one
// character. An unknown name adds nothing.
void AddFeature(Builder& b, std::string_view character, const CharacterColors& c, float headY) {
    const glm::vec3 x(1.0f, 0.0f, 0.0f), z(0.0f, 0.0f, 1.0f);
    if (character == "Tamarek") {
        b.Part("Scarf", PrimitiveMesh::Box, c.second, glm::vec3(0.0f, 1.42f, 0.0f), glm::vec3(0.4f, 0.1f, 0.36f));
        // Behind the runner is -z; the negative tilt about x lowers the far end, so the tail
        // droops as it trails.
        b.Part("Scarf Tail", PrimitiveMesh::Box, c.second, glm::vec3(0.1f, 1.35f, -0.45f), glm::vec3(0.12f, 0.06f, 0.6f),
               Tilt(-15.0f, x));
    } else if (character == "Big Tumbleweed") {
        // Big Tumbleweed's short legs put the torso's centre at 0.85 and the head's at 1.35, so
        // 1.05 places the bush around the body, between the two.
        b.Part("Bush", PrimitiveMesh::Sphere, c.main, glm::vec3(0.0f, 1.05f, 0.0f), glm::vec3(0.95f));
    } else if (character == "Haeberle") {
        b.Part("Cap", PrimitiveMesh::Cylinder, c.second, glm::vec3(0.0f, headY + 0.2f, 0.0f), glm::vec3(0.42f, 0.1f, 0.42f));
        b.Part("Cap Peak", PrimitiveMesh::Box, c.second, glm::vec3(0.0f, headY + 0.16f, 0.22f), glm::vec3(0.3f, 0.04f, 0.2f));
    } else if (character == "Ansgar") {
        b.Part("Helmet", PrimitiveMesh::Sphere, c.main, glm::vec3(0.0f, headY + 0.08f, 0.0f), glm::vec3(0.42f, 0.3f, 0.42f));
        // The tilt takes the opposite sign of the side, since a positive turn about z leans the
        // tip towards -x. Both horns thus point outwards.
        for (const float side : {-1.0f, 1.0f})
            b.Part("Horn", PrimitiveMesh::Cone, ColorFromHex("#F4F0E0"), glm::vec3(side * 0.24f, headY + 0.25f, 0.0f),
                   glm::vec3(0.12f, 0.35f, 0.12f), Tilt(-side * 35.0f, z));
    } else if (character == "Pinn") {
        b.Part("Hat", PrimitiveMesh::Cone, c.second, glm::vec3(0.0f, headY + 0.45f, 0.0f), glm::vec3(0.38f, 0.7f, 0.38f));
    } else if (character == "Zwacky") {
        b.Part("Big Head", PrimitiveMesh::Sphere, c.main, glm::vec3(0.0f, headY + 0.05f, 0.0f), glm::vec3(0.55f));
        b.Part("Antenna", PrimitiveMesh::Box, ColorFromHex(kDark), glm::vec3(0.0f, headY + 0.42f, 0.0f),
               glm::vec3(0.03f, 0.3f, 0.03f));
        b.Part("Antenna Ball", PrimitiveMesh::Sphere, c.second, glm::vec3(0.0f, headY + 0.6f, 0.0f), glm::vec3(0.14f));
    } else if (character == "Malte") {
        b.Part("Sailor Cap", PrimitiveMesh::Cylinder, ColorFromHex("#F4F4F4"), glm::vec3(0.0f, headY + 0.19f, 0.0f),
               glm::vec3(0.38f, 0.12f, 0.38f));
        // Slightly wider and deeper than the torso (0.52 by 0.36 against 0.5 by 0.34), so the
        // stripes show on its surface. The two heights lie evenly about its centre at 1.1.
        for (const float y : {1.0f, 1.2f})
            b.Part("Stripe", PrimitiveMesh::Box, c.second, glm::vec3(0.0f, y, 0.0f), glm::vec3(0.52f, 0.05f, 0.36f));
    } else if (character == "Goesta") {
        b.Part("Beard", PrimitiveMesh::Sphere, ColorFromHex("#8A4B1E"), glm::vec3(0.0f, headY - 0.12f, 0.12f),
               glm::vec3(0.32f, 0.3f, 0.22f));
        b.Part("Backpack", PrimitiveMesh::Box, c.second, glm::vec3(0.0f, 1.15f, -0.28f), glm::vec3(0.42f, 0.5f, 0.24f));
    } else if (character == "Lisette") {
        b.Part("Ponytail", PrimitiveMesh::Capsule, c.second, glm::vec3(0.0f, headY - 0.02f, -0.26f),
               glm::vec3(0.13f, 0.17f, 0.13f), Tilt(-30.0f, x));
    } else if (character == "Sepperl") {
        b.Part("Hat", PrimitiveMesh::Cylinder, c.main, glm::vec3(0.0f, headY + 0.2f, 0.0f), glm::vec3(0.36f, 0.16f, 0.36f));
        b.Part("Hat Brim", PrimitiveMesh::Cylinder, c.main, glm::vec3(0.0f, headY + 0.13f, 0.0f),
               glm::vec3(0.56f, 0.03f, 0.56f));
        b.Part("Feather", PrimitiveMesh::Box, c.second, glm::vec3(0.2f, headY + 0.32f, -0.05f),
               glm::vec3(0.04f, 0.3f, 0.07f), Tilt(-20.0f, z));
        for (const float side : {-1.0f, 1.0f})
            b.Part("Brace", PrimitiveMesh::Box, c.second, glm::vec3(side * 0.12f, 1.15f, 0.0f), glm::vec3(0.06f, 0.55f, 0.36f));
    }
}

}  // namespace

CharacterColors ColorsOf(std::string_view character) {
    for (const CharacterEntry& entry : kCharacters)
        if (character == entry.name) return {ColorFromHex(entry.main), ColorFromHex(entry.second)};
    return {ColorFromHex("#9A9A9A"), ColorFromHex("#5A5A5A")};
}

// Each call creates a new figure under the model and removes nothing, so call it once per model.
// An outfit name other than "Outfit 2" or "Outfit 3" gives the plain base look.
void BuildRunnerFigure(GameObject& model, std::string_view character, std::string_view outfit, bool local) {
    const CharacterColors base = ColorsOf(character);
    CharacterColors colors = base;
    // Swapped before any part is built, so torso, limbs and feature all agree: Tamarek gets a
    // light torso and arms, with red legs and scarf.
    if (outfit == "Outfit 2") std::swap(colors.main, colors.second);
    const bool shortLegs = character == "Big Tumbleweed";
    const bool stocky = character == "Haeberle";
    // Hips, shoulders and head are all stacked on the leg length: 0.8 puts the head at 1.6 and the
    // shoulders at 1.36, 0.55 puts them at 1.35 and 1.11.
    const float legLength = shortLegs ? 0.55f : 0.8f;
    // Scales only sideways measures of limbs, torso and belts; the head and the features keep
    // their size.
    const float width = stocky ? 1.2f : 1.0f;
    const float headY = legLength + 0.8f;
    const glm::vec4 skin = ColorFromHex(kSkin);

    // The poses move the figure (bob, drop), turn it about the hips (lean, lie back) and swing
    // the limbs about the shoulders and hips; the parts hang from those pivots.
    GameObject* figure = GameObject::Create(kFigurePivot, &model);
    GameObject* hips = GameObject::Create(kHipsPivot, figure);
    hips->transform().localPosition = glm::vec3(0.0f, legLength, 0.0f);
    // The origin repeats the hips' local position above; change both together.
    Builder b{hips, glm::vec3(0.0f, legLength, 0.0f), local};
    const float shoulderY = legLength + 0.56f;
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        Builder hip{GameObject::Create(left ? kLeftHipPivot : kRightHipPivot, hips),
                    glm::vec3(side * 0.13f * width, legLength, 0.0f), local};
        // Both origins count from the feet, but the pivot is a child of the hips, so the hips'
        // height must come off. What remains for a hip is a purely sideways offset.
        hip.parent->transform().localPosition = hip.origin - b.origin;
        // Centred at half its length, the leg reaches from the hip pivot down to the ground at
        // height 0.
        hip.Part("Leg", PrimitiveMesh::Box, colors.second, glm::vec3(side * 0.13f * width, legLength / 2.0f, 0.0f),
                 glm::vec3(0.18f * width, legLength, 0.2f));
        // Hung from the hip so that it swings with the leg. At 0.12 high and centred at 0.06 its
        // sole rests on the ground, and the 0.03 shift lets the toe stick out while the heel stays
        // flush with the leg.
        if (outfit == "Outfit 3")
            hip.Part("Gold Boot", PrimitiveMesh::Box, ColorFromHex(kGoldTrim),
                     glm::vec3(side * 0.13f * width, 0.06f, 0.03f), glm::vec3(0.2f * width, 0.12f, 0.26f));
        Builder shoulder{GameObject::Create(left ? kLeftShoulderPivot : kRightShoulderPivot, hips),
                         glm::vec3(side * 0.34f * width, shoulderY, 0.0f), local};
        shoulder.parent->transform().localPosition = shoulder.origin - b.origin;
        // Hanging a little away from the body, so the arms read apart from the torso.
        shoulder.parent->transform().localRotation = Tilt(side * 8.0f, glm::vec3(0.0f, 0.0f, 1.0f));
        // Placed as if the arm hung straight down; the pivot's tilt then carries the hand
        // outwards. The top ends 0.02 above the pivot, so the arm turns about a point just inside
        // it.
        shoulder.Part("Arm", PrimitiveMesh::Box, colors.main, glm::vec3(side * 0.34f * width, shoulderY - 0.27f, 0.0f),
                      glm::vec3(0.13f, 0.58f, 0.15f));
    }
    b.Part("Torso", PrimitiveMesh::Capsule, colors.main, glm::vec3(0.0f, legLength + 0.3f, 0.0f),
           glm::vec3(0.5f * width, 0.32f, 0.34f));
    b.Part("Head", PrimitiveMesh::Sphere, skin, glm::vec3(0.0f, headY, 0.0f), glm::vec3(0.36f));
    // Goes through the hips' builder, so the feature leans with the torso and head.
    AddFeature(b, character, colors, headY);
    if (outfit == "Outfit 2")
        b.Part("Belt", PrimitiveMesh::Box, ColorFromHex(kDark), glm::vec3(0.0f, legLength + 0.02f, 0.0f),
               glm::vec3(0.5f * width, 0.08f, 0.36f));
    if (outfit == "Outfit 3") {
        const glm::vec4 gold = ColorFromHex(kGoldTrim);
        b.Part("Gold Belt", PrimitiveMesh::Box, gold, glm::vec3(0.0f, legLength + 0.02f, 0.0f),
               glm::vec3(0.52f * width, 0.09f, 0.37f));
    }
    // Both components sit on the model, not on the figure pivot, so the bob and drop of a pose
    // don't move the shadow. They must share one object, because GroundShadow looks for the blob
    // shadow on its own.
    auto* shadow = model.AddComponent<engine::BlobShadow>();
    shadow->radius = 0.5f;
    shadow->opacity = 0.45f;
    shadow->fadeHeight = 3.0f;
    model.AddComponent<GroundShadow>();
}

void GroundShadow::LateUpdate() {
    // Climbs to the ancestor without a parent; a model that has none serves as its own root. The
    // walk is repeated on every call, so attaching the runner elsewhere is picked up by itself.
    engine::Transform* root = &transform();
    while (root->parent() != nullptr) root = root->parent();
    if (auto* shadow = gameObject()->GetComponent<engine::BlobShadow>()) shadow->groundHeight = root->position().y;
}

}  // namespace content::look
