#include "game/ui/AnimationEventReceiver.h"

#include <string>

#include "engine/anim/MethodTable.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiRect.h"
#include "game/foundation/Events.h"

namespace rampion {

AnimationEventReceiver::~AnimationEventReceiver() = default;

void AnimationEventReceiver::PlayAudio(int index) {
    if (index < 0 || static_cast<size_t>(index) >= clips.size()) {
        engine::log::Error("PlayAudio: no clip " + std::to_string(index) + " on " +
                           (gameObject() ? gameObject()->name() : std::string("null")) + " (it has " +
                           std::to_string(clips.size()) + ")");
        return;
    }
    // The clip plays on `source` once the game has sound; until then the call is only checked.
}

void AnimationEventReceiver::PlayerProfileHideFinished() {
    NotificationCenter::Publish(PlayerProfileHideFinishedEvent());
    engine::Destroy(gameObject());
}

void AnimationEventReceiver::DisableOnAnimationFinished() {
    // The hide animation may have slid the panel away; it comes back in place for its next show.
    if (auto* rect = GetComponent<engine::UiRect>()) rect->position = glm::vec2(0.0f);
    gameObject()->SetActive(false);
}

void AnimationEventReceiver::SetSelectedOnAnimationFinished() {
    NotificationCenter::Publish(MainMenueShowAnimationEvent());
}

namespace {
const bool kAnimationEventReceiverMethods = engine::MethodTable<AnimationEventReceiver>::Bind({
    {"PlayAudio", &AnimationEventReceiver::PlayAudio},
    {"PlayerProfileHideFinished", &AnimationEventReceiver::PlayerProfileHideFinished},
    {"DisableOnAnimationFinished", &AnimationEventReceiver::DisableOnAnimationFinished},
    {"SetSelectedOnAnimationFinished", &AnimationEventReceiver::SetSelectedOnAnimationFinished},
});
}  // namespace

}  // namespace rampion
