#include "game/ui/AnimationTriggerResetter.h"

#include "engine/anim/Animator.h"
#include "engine/anim/MethodTable.h"

namespace rampion {

void AnimationTriggerResetter::ResetTrigger(const std::string& triggerName) {
    if (animator) animator->ResetTrigger(triggerName);
}

namespace {
const bool kAnimationTriggerResetterMethods =
    engine::MethodTable<AnimationTriggerResetter>::Bind("ResetTrigger", &AnimationTriggerResetter::ResetTrigger);
}  // namespace

}  // namespace rampion
