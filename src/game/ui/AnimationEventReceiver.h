#pragma once
// Called by the interface's animation clips at chosen frames (by name, through the animator's
// events): a sound, the end of a hide animation, the end of the main menu's show animation.
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace rampion {

class AnimationEventReceiver : public engine::ComponentOf<AnimationEventReceiver> {
public:
    engine::AudioSource* source = nullptr;
    std::vector<engine::AudioClip*> clips;

    // Defined with the method table, which must be linked wherever the class is used: the
    // animation events find these methods by name through it.
    ~AnimationEventReceiver() override;

    void PlayAudio(int index);
    void PlayerProfileHideFinished();
    // The last frame of a panel's hide animation: the panel goes back to its place and off.
    void DisableOnAnimationFinished();
    void SetSelectedOnAnimationFinished();
};

}  // namespace rampion
