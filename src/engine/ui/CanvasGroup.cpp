#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UiCanvas.h"

namespace engine {

void CanvasGroup::Awake() {}

float CanvasGroup::AlphaOf(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* group = o->GetComponent<CanvasGroup>(); group && group->enabled()) alpha *= group->alpha;
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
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
