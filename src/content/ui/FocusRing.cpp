#include "content/ui/FocusRing.h"

#include "content/ui/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace content::ui {

namespace {

// The button's rectangle grown by the ring's width on every side, wherever its pivot is.
void FitAround(engine::UiRect& ring, const engine::UiRect& button) {
    const glm::vec2 grow(kFocusRingWidth * 2.0f);
    ring.anchorMin = button.anchorMin;
    ring.anchorMax = button.anchorMax;
    ring.pivot = button.pivot;
    ring.position = button.position + button.pivot * grow - glm::vec2(kFocusRingWidth);
    ring.size = button.size + grow;
}

}  // namespace

void FocusRing::Show(bool focused) {
    if (ring && ring->activeSelf() != focused) ring->SetActive(focused);
    if (!face) return;
    if (focused && !solid_ && face->color.a < 1.0f) {
        // The veil as it looks over a card, without the card.
        restColor_ = face->color;
        const glm::vec3 under(palette::kCard);
        face->color = glm::vec4(glm::mix(under, glm::vec3(restColor_), restColor_.a), 1.0f);
        solid_ = true;
    } else if (!focused && solid_) {
        face->color = restColor_;
        solid_ = false;
    }
}

void FocusRing::LateUpdate() {
    if (!ring) return;
    const auto* button = GetComponent<engine::Button>();
    const bool focused = button && button->IsSelected() && button->IsInteractable();
    Show(focused);
    // A screen may have moved the button since.
    auto* ringRect = ring->GetComponent<engine::UiRect>();
    const auto* rect = GetComponent<engine::UiRect>();
    if (focused && ringRect && rect) FitAround(*ringRect, *rect);
}

void FocusRing::OnDisable() { Show(false); }

void FocusRing::RemapReferences(const engine::InstanceMap& map) {
    ring = map.Remap(ring);
    face = map.RemapAs(face);
}

void AddFocusRing(engine::Button& button, float cornerRadius) {
    engine::GameObject* object = button.gameObject();
    engine::GameObject* parent = object->parent();
    const auto* rect = object->GetComponent<engine::UiRect>();
    if (!parent || !rect) return;
    engine::GameObject* ring = Element(object->name() + " Focus", parent, rect->anchorMin, rect->pivot, {}, {});
    FitAround(*ring->GetComponent<engine::UiRect>(), *rect);
    AddImage(ring, palette::kGold, cornerRadius + kFocusRingWidth);
    ring->SetSiblingIndex(object->GetSiblingIndex());
    ring->SetActive(false);
    auto* focus = object->AddComponent<FocusRing>();
    focus->ring = ring;
    focus->face = button.targetGraphic ? button.targetGraphic : object->GetComponent<engine::UiImage>();
    // The ring is the button's focus look; the built-in tint and growth would fight it.
    button.transition = engine::SelectableTransition::None;
}

}  // namespace content::ui
