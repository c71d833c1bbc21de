/*
 * Fades and gates whole subtrees of the UI. The static queries walk from an object up through its
 * parents and combine the enabled groups they meet, while the binding feeds an animator's vec4
 * track into the alpha.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/UiCanvas.h"

namespace engine {

void CanvasGroup::Awake() { BindAnimator(); }

void CanvasGroup::BindAnimator() {
    Animator* animator = GetComponent<Animator>();
    if (!animator || !gameObject()) return;
    // Looked up at each call: the animator may outlive this group on the object.
    const WeakRef owner(gameObject());
    animator->BindVec4(kAlphaTrack, [owner](const glm::vec4& value) {
        if (GameObject* object = owner.Get())
            if (auto* group = object->GetComponent<CanvasGroup>()) group->alpha = value.x;
    });
}

float CanvasGroup::AlphaOf(const GameObject& object) {
    // Factors multiply: a group at 0.5 inside another at 0.5 gives 0.25, and an object under no
    // group keeps 1.
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled()) alpha *= group->alpha;
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    // One enabled group that refuses settles it, so an inner group cannot grant back what an outer
    // one denies.
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled() && !group->interactable)
            return false;
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled() && !group->blocksRaycasts)
            return false;
    return true;
}

}  // namespace engine
