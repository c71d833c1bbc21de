#include "game/ui/AnimationEventReceiver.h"

#include "engine/anim/MethodTable.h"

namespace rampion {

void AnimationEventReceiver::PlayAudio(int) {}
void AnimationEventReceiver::PlayerProfileHideFinished() {}
void AnimationEventReceiver::DisableOnAnimationFinished() {}
void AnimationEventReceiver::SetSelectedOnAnimationFinished() {}

namespace {
const bool kAnimationEventReceiverMethods = engine::MethodTable<AnimationEventReceiver>::Bind({
    {"PlayAudio", &AnimationEventReceiver::PlayAudio},
    {"PlayerProfileHideFinished", &AnimationEventReceiver::PlayerProfileHideFinished},
    {"DisableOnAnimationFinished", &AnimationEventReceiver::DisableOnAnimationFinished},
    {"SetSelectedOnAnimationFinished", &AnimationEventReceiver::SetSelectedOnAnimationFinished},
});
}  // namespace

}  // namespace rampion
