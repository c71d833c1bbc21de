#pragma once
// A panel's group settings for everything below its object: an alpha that fades the whole panel
// (multiplied into every image and text, and down through nested groups), whether its controls
// can be used, and whether it catches the pointer at all. An animator fades a panel with a vec4
// track bound as "Alpha" (its x): the group binds it on the object's Animator when it wakes and
// again when it starts, so the two may be added in either order.
// A group at alpha 0 draws nothing below it, but its controls still take clicks unless it also
// stops blocking raycasts or being interactable.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup final : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static constexpr const char* kAlphaTrack = "Alpha";

    void Awake() override;
    void Start() override { BindAnimator(); }
    // Binds the "Alpha" track of the object's Animator to this group's alpha.
    void BindAnimator();

    // The product of the alphas of every group from `object` up to its canvas.
    static float AlphaOf(const GameObject& object);
    // Every group from `object` up lets its controls be used (or catch the pointer).
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
