/*
 * Runs the click listeners, unless the control is not interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
