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
//
// It is made when the first control is enabled and then sees every SDL event the input service is
// handed, before the input source does (InputService::SetEventFilter). Keys it uses for the
// interface (arrows, Enter, Space, the d-pad and A) are kept from the game only while a control
// has the focus: a race without focus steers as ever. Releases always reach the game, so nothing
// pressed before the focus arrived stays held. Pointer and touch events are never kept from it.
// Held directions repeat after kRepeatDelay, then every kRepeatInterval, on the engine's unscaled
// time, so a paused game still navigates and a fixed step repeats exactly.
//
// Mouse positions are the window's (top-left origin), turned into the surface's points by the
// window's size; events without a window (an input script, a headless run) give surface points
// directly. Touches are fractions of the surface, as SDL reports them; the first finger down
// acts as the left button, and SDL's mouse events made from touches are ignored.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderRegistry.h"
#include "engine/render/ViewMath.h"
#include "engine/scene/Engine.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/UiRect.h"

union SDL_Event;

namespace engine {

class InputField;
class OnScreenKeyboard;
class Selectable;
enum class MoveDirection : uint8_t;

class EventSystem : public FrameSystem {
public:
    // Right after the input service in the input phase.
    static constexpr int kOrder = 110;
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatInterval = 0.12;
    // How far a stick leans before it counts as a direction.
    static constexpr float kStickThreshold = 0.5f;

    EventSystem() = default;
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The engine's event system, made on first use and hooked into the input service.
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
    // The field editing now, or null.
    InputField* editingField() const;

    // Sees every SDL event before the game's input does; true when the interface used it up (the
    // game's input must not see it).
    bool HandleSdlEvent(const SDL_Event& event);

    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Input, kOrder}}; }
    void RunPhase(FramePhase phase) override;

    // --- what the controls and the overlay use ---
    // The focused control when it is active and enabled, else null.
    Selectable* focusedControl() const;
    // Moves the focus one step as an arrow key would (the focused control may use the move
    // itself). Nothing without a focus.
    void Move(MoveDirection direction);
    // Submits the focused control, as Enter would.
    void Submit();
    // The control a click at this surface point would reach: the top-most interactable one whose
    // drawn rectangle holds it, under groups that catch the pointer. Null over none.
    Selectable* ControlAt(glm::vec2 surfacePoint) const;
    // The drawing surface the pointer's positions are measured against: the renderer's when one
    // runs, otherwise the headless default (or what a test set).
    DrawingSurface surface() const;
    void SetSurface(std::optional<DrawingSurface> surface) { surface_ = surface; }
    // The last input came from a game controller (the on-screen keyboard is offered then).
    bool lastInputFromGamepad() const { return fromGamepad_; }
    void SetLastInputFromGamepad(bool fromGamepad) { fromGamepad_ = fromGamepad; }
    // The on-screen keyboard open now, or null.
    OnScreenKeyboard* onScreenKeyboard() const;
    // Opens the on-screen keyboard for the field (typing into it), or closes it.
    void OpenKeyboard(InputField& field);
    void CloseKeyboard();

    void Add(Selectable* control) { controls_.Add(control); }
    void Remove(Selectable* control);
    template <typename F>
    void ForEachControl(F&& f) const {
        controls_.ForEach(f);
    }
    // Kept up to date by InputField (editing began, ended).
    void NoteEditing(InputField* field, bool editing);
    // True while the focus moves back to a field whose editing just ended; the field does not
    // begin editing again.
    bool restoringFocus() const { return restoringFocus_; }
    void RestoreFocus(GameObject* object);
    // Unscaled seconds since editing last changed the text or caret (the caret blinks from it).
    double caretTime() const;
    void NoteCaretMoved();

private:
    struct Pointer {
        bool down = false;
        glm::vec2 at{0.0f};
        WeakRef pressed;  // the control it went down on
        WeakRef hovered;
    };

    bool HandleKeyDown(const SDL_Event& event);
    bool HandleEditingKey(const SDL_Event& event, InputField& field);
    bool HandlePadButton(const SDL_Event& event);
    void HandleStick(const SDL_Event& event);
    void PointerMoved(glm::vec2 at);
    void PointerDown(glm::vec2 at);
    void PointerUp(glm::vec2 at);
    void InsertTyped(const char* text, InputField& field);
    glm::vec2 PointOfWindow(unsigned windowId, float x, float y) const;
    void Press(MoveDirection direction);
    void HookInput(Engine& engine);

    WeakRef selected_;
    WeakRef editing_;
    WeakRef keyboard_;
    RenderRegistry<Selectable> controls_;
    std::optional<DrawingSurface> surface_;
    bool hooked_ = false;
    bool fromGamepad_ = false;
    bool restoringFocus_ = false;
    Pointer pointer_;
    long long finger_ = -1;  // the touch that drives the pointer, or -1
    // Directions held now, per device kind (keys, d-pad, stick), as bits of 1 << direction.
    unsigned keysHeld_ = 0;
    unsigned padHeld_ = 0;
    unsigned stickHeld_ = 0;
    glm::vec2 stick_{0.0f};
    int repeating_ = -1;  // the direction that repeats while held, or -1
    double nextRepeat_ = 0.0;
    double caretSince_ = 0.0;
    // Bytes of a code point a text event cut short, waiting for the rest.
    std::string partialText_;
};

}  // namespace engine
