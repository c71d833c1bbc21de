#pragma once
// The screens of the race canvas, each built below the canvas by its own file.
#include <array>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}  // namespace engine

namespace content::ui {

// The colour of each progress bar, slot 0 (the local runner's) first.
using SlotColors = std::array<glm::vec4, 4>;

engine::GameObject* BuildHud(engine::GameObject& canvas, const SlotColors& colors);
engine::GameObject* BuildCountdown(engine::GameObject& canvas);
void BuildTutorialHints(engine::GameObject& canvas);
engine::GameObject* BuildMessageBox(engine::GameObject& canvas);
void BuildMatchScreens(engine::GameObject& canvas);
engine::GameObject* BuildFinishedScreen(engine::GameObject& canvas);
engine::GameObject* BuildFinishedScreenTutorial(engine::GameObject& canvas);

// A screen: filling the canvas, with its trigger animator.
engine::GameObject* Screen(const char* name, engine::GameObject& canvas);

}  // namespace content::ui
