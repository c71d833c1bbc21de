/*
 * Blocks the siblings before a dialog by counting. Enabling the dialog raises a counter on each of
 * them, added on first use, and the counter turns off that sibling's CanvasGroup. Disabling it
 * lowers the same counters, and a group returns at zero.
 */
#include "content/ui/ModalCover.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace content::ui {

void ModalCover::OnEnable() {
    engine::GameObject* parent = gameObject()->parent();
    if (!parent) return;
    for (const auto& sibling : parent->children()) {
        if (sibling.get() == gameObject()) break;
        auto* counter = sibling->GetComponent<CoveredByModal>();
        if (!counter) counter = sibling->AddComponent<CoveredByModal>();
        counter->Cover();
        covered_.emplace_back(sibling.get());
    }
}

void ModalCover::OnDisable() {
    // Held weakly because a sibling may be destroyed while the dialog is open; it is then skipped.
    for (const engine::WeakRef& sibling : covered_)
        if (engine::GameObject* object = sibling.Get())
            if (auto* counter = object->GetComponent<CoveredByModal>()) counter->Uncover();
    covered_.clear();
}

void CoveredByModal::Cover() {
    ++covers;
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    group->interactable = false;
}

void CoveredByModal::Uncover() {
    if (covers > 0) --covers;
    if (covers > 0) return;
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->interactable = true;
}

}  // namespace content::ui
