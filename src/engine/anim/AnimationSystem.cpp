/*
 * Keeps a list of animators it does not own and walks it by index once per step. Add appends, and
 * during a step Remove only blanks its slot, which Step sweeps out at the end, so neither shifts
 * the entries of a walk in progress.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {

void AnimationSystem::Add(Animator* animator) {
    if (!animator || std::find(animators_.begin(), animators_.end(), animator) != animators_.end()) return;
    animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    // During a step the slot stays, so that the indices of the animators still to come hold.
    if (stepping_)
        *it = nullptr;
    else
        animators_.erase(it);
}

size_t AnimationSystem::size() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::Step(float dt) {
    if (stepping_) {
        log::Error("AnimationSystem::Step called from inside an animation step; ignored");
        return;
    }
    stepping_ = true;
    // Fixed before the loop, so animators appended meanwhile lie beyond it. Indexing matters too:
    // push_back may reallocate, which would invalidate iterators.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = animators_[i];
        if (animator && animator->isActiveAndEnabled()) animator->Advance(dt);
    }
    stepping_ = false;
    std::erase(animators_, nullptr);
}

}  // namespace engine
