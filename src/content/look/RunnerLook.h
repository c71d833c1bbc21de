#pragma once
// The runners' looks: small low-poly figures built from primitives under a runner's "Model" —
// a capsule body, a sphere head, box limbs and one feature per character that makes its
// silhouette unique from behind — in the character's colours, with a soft shadow under it.
//
// Outfit 1 wears the character's base colours, Outfit 2 swaps them and adds a belt, Outfit 3
// keeps the base colours with bright gold trim. The local runner glows a little, so it is the
// brightest figure on screen.
//
// The figure hangs from pivots that the runner's poses turn:
//   "Model"
//   └ "Figure" (moved as a whole: the bob of the run, the drop into a slide)
//     └ "Hips" (at hip height: the body leans and lies back about it)
//       ├ "Left Shoulder", "Right Shoulder" (each with its arm)
//       ├ "Left Hip", "Right Hip" (each with its leg)
//       └ torso, head and the character's feature
// Left is -x, the side a punch to the left goes.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace content::look {

// The pivots, by their paths below the model (the poses' clips name them so).
inline constexpr const char* kFigurePivot = "Figure";
inline constexpr const char* kHipsPivot = "Hips";
inline constexpr const char* kLeftShoulderPivot = "Left Shoulder";
inline constexpr const char* kRightShoulderPivot = "Right Shoulder";
inline constexpr const char* kLeftHipPivot = "Left Hip";
inline constexpr const char* kRightHipPivot = "Right Hip";
inline constexpr const char* kHipsPath = "Figure/Hips";
inline constexpr const char* kLeftShoulderPath = "Figure/Hips/Left Shoulder";
inline constexpr const char* kRightShoulderPath = "Figure/Hips/Right Shoulder";
inline constexpr const char* kLeftHipPath = "Figure/Hips/Left Hip";
inline constexpr const char* kRightHipPath = "Figure/Hips/Right Hip";

struct CharacterColors {
    glm::vec4 main{1.0f};
    glm::vec4 second{1.0f};
};

// The base colours of a character by its client name ("Big Tumbleweed"); an unknown one gets grey.
CharacterColors ColorsOf(std::string_view character);

// Builds the figure under `model` (the runner's "Model" object: its origin is between the feet).
void BuildRunnerFigure(engine::GameObject& model, std::string_view character, std::string_view outfit, bool local);

// Keeps the blob shadow on its object at the height of the runner's root, which stays on the
// ground while the body jumps (so the shadow shrinks as the runner rises, on slopes too).
class GroundShadow : public engine::ComponentOf<GroundShadow> {
public:
    void LateUpdate() override;
};

}  // namespace content::look
