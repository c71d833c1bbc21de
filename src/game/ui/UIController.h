#pragma once
// The screen controller: one per scene, driving every screen of its canvas from the messages of
// the event bus (the menu canvas in the menu scene, the race canvas in a level scene).
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace rampion {

class UIController : public engine::ComponentOf<UIController> {
public:
    // Set by the scene: the menu canvas in the menu scene, the race canvas in a level scene.
    engine::GameObject* menueCanvas = nullptr;
    engine::GameObject* gameCanvas = nullptr;
    // The finished screen's counting sound; may be absent.
    engine::AudioClip* finishedCoinSound = nullptr;
};

}  // namespace rampion
