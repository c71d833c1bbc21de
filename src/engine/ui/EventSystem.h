#pragma once
// The interface's input: who has the focus, and where keys, buttons, the pointer and touches go.
// One per engine (a service), living across scene loads; what it points at is held weakly, so a
// control destroyed with its scene simply loses the focus.
//
// - Focus: one control at a time (`currentSelected`). Keyboard arrows, the gamepad's d-pad and
//   stick move it to the nearest interactable control in that direction (or the one a control
//   names as its neighbour); Enter, Space or the gamepad's A submit it.
// - Pointer and touch: the control on top under the point (the last drawn) takes the click, and
//   a pointer moving over a control gives it the focus. Groups that do not block raycasts let the
//   pointer through.
// - Text: while an InputField edits, SDL text input is on and every key goes to the field; the
//   game's named inputs see none of them.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/WeakRef.h"

union SDL_Event;

namespace engine {

class InputField;
class Selectable;

class EventSystem {
public:
    static EventSystem& Of(Engine& engine);
    // The running engine's, if it has one; never makes one.
    static EventSystem* Find();

    GameObject* currentSelected() const { return selected_.Get(); }
    // Gives the focus to `object` (its Selectable hears OnSelect, the previous one OnDeselect);
    // null clears it. Every listener of `onSelected` hears the new focus.
    void SetSelected(GameObject* object);
    std::vector<std::function<void(GameObject*)>> onSelected;

    // An InputField is editing: the keyboard is the field's.
    bool editingText() const;

    // Sees every SDL event before the game's input does; true when the interface used it up (the
    // game's input must not see it).
    bool HandleSdlEvent(const SDL_Event& event);

private:
    WeakRef selected_;
};

}  // namespace engine
