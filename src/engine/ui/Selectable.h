#pragma once
// The base of every control that can hold the focus (Button, Toggle, Slider, InputField). The
// event system (EventSystem.h) moves the focus between them: by keyboard or gamepad to the
// nearest one in the direction pressed (or the neighbour named here), by the pointer to the one
// under it. A control shows its state through its target graphic: tinted and grown a little
// while focused, darker while pressed, faded while not interactable, unless its transition is
// switched off.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class UiImage;

enum class MoveDirection : uint8_t { Left, Right, Up, Down };

// How a control shows focus, press and disabled states.
enum class SelectableTransition : uint8_t {
    None,        // no built-in feedback at all
    ColorTint,   // the target graphic's colour is multiplied by the state's tint
    TintAndScale // as ColorTint, and the focused control grows by `focusScale`
};

struct SelectableColors {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{1.0f, 0.95f, 0.8f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{1.0f, 1.0f, 1.0f, 0.4f};
};

class Selectable : public Component {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::TintAndScale;
    SelectableColors colors;
    float focusScale = 1.06f;
    // What the transition tints; none: the first UiImage on the control's own object.
    UiImage* targetGraphic = nullptr;
    // Neighbours for keyboard and gamepad navigation; none: the nearest control that way.
    Selectable* navigateUp = nullptr;
    Selectable* navigateDown = nullptr;
    Selectable* navigateLeft = nullptr;
    Selectable* navigateRight = nullptr;

    // Interactable here and in every CanvasGroup above (a group that is not interactable
    // disables what it holds), and active and enabled.
    bool IsInteractable() const;
    // The control holds the focus of the event system.
    bool IsSelected() const;
    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    // Takes the focus.
    void Select();

    // --- what the event system tells the control (subclasses add their behaviour) ---
    // Enter, Space or the gamepad's A while the control has the focus.
    virtual void OnSubmit() {}
    // A click or tap that went down and up over the control.
    virtual void OnPointerClick(glm::vec2 /*surfacePoint*/) {}
    // A pointer dragged with the button held after going down on the control (sliders follow it).
    virtual void OnPointerDrag(glm::vec2 /*surfacePoint*/) {}
    // A move while the control has the focus; true when the control used it (a slider's left and
    // right), false to let the focus move on.
    virtual bool OnMove(MoveDirection /*direction*/) { return false; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}

    void SetHovered(bool hovered) { hovered_ = hovered; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void RemapReferences(const InstanceMap& map) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other) = default;
    Selectable& operator=(const Selectable& other) = default;

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

// Base of the concrete controls: `class Button final : public SelectableOf<Button>`.
template <typename Self>
using SelectableOf = ComponentOf<Self, Selectable>;

}  // namespace engine
