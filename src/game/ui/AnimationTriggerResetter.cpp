/*
 * Clears a named trigger on the assigned animator, doing nothing when there is none; the method
 * table at the end registers the method under the name by which an animation event calls it.
 */
#include "game/ui/AnimationTriggerResetter.h"

#include "engine/anim/Animator.h"
#include "engine/anim/MethodTable.h"
#include "engine/scene/Instantiator.h"

namespace rampion {

void AnimationTriggerResetter::RemapReferences(const engine::InstanceMap& map) { animator = map.RemapAs(animator); }

void AnimationTriggerResetter::ResetTrigger(const std::string& triggerName) {
    if (animator) animator->ResetTrigger(triggerName);
}

namespace {
const bool kAnimationTriggerResetterMethods =
    engine::MethodTable<AnimationTriggerResetter>::Bind("ResetTrigger", &AnimationTriggerResetter::ResetTrigger);
}  // namespace

}  // namespace rampion
