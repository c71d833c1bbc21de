#pragma once
// What a dialog does for the screen under it: while the dialog is on, everything drawn before it
// among its siblings takes neither clicks nor the focus, so a tap on the dimmed screen around the
// dialog, or an arrow key, cannot reach a control under it. Switched off, the dialog gives them
// back. Dialogs stack: a control under two open dialogs comes back only when both are closed.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace content::ui {

class ModalCover : public engine::ComponentOf<ModalCover> {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::WeakRef> covered_;
};

// Counts the dialogs over its object and keeps the object's group non-interactable while any is.
class CoveredByModal : public engine::ComponentOf<CoveredByModal> {
public:
    int covers = 0;

    void Cover();
    void Uncover();
};

}  // namespace content::ui
