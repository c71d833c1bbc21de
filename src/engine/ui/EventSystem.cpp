/*
 * Turns SDL events into focus moves, clicks, drags and typing for the UI controls. Events arrive
 * through a filter hooked into the input service; keys go first to the field being edited, then to
 * the focused control, while the pointer finds its control among those the overlay collects.
 * Keyboard, d-pad and stick each keep a mask of held directions, and the input phase repeats a
 * held move from them on one shared timer. Selection, hover, press and editing are kept as weak
 * references, so a destroyed object reads as none.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/InputService.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OnScreenKeyboard.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// One bit per direction, so that the directions held on a device fit in one mask: a direction
// numbered 2 becomes 4.
constexpr unsigned Bit(MoveDirection direction) { return 1u << static_cast<unsigned>(direction); }

std::optional<MoveDirection> ArrowOf(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LEFT: return MoveDirection::Left;
        case SDL_SCANCODE_RIGHT: return MoveDirection::Right;
        case SDL_SCANCODE_UP: return MoveDirection::Up;
        case SDL_SCANCODE_DOWN: return MoveDirection::Down;
        default: return std::nullopt;
    }
}

std::optional<MoveDirection> DpadOf(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return MoveDirection::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return MoveDirection::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return MoveDirection::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return MoveDirection::Down;
        default: return std::nullopt;
    }
}

bool IsSubmitKey(SDL_Scancode key) {
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_SPACE;
}

// On screen, y down: up is -y.
glm::vec2 Heading(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left: return {-1.0f, 0.0f};
        case MoveDirection::Right: return {1.0f, 0.0f};
        case MoveDirection::Up: return {0.0f, -1.0f};
        case MoveDirection::Down: return {0.0f, 1.0f};
    }
    return {0.0f, 0.0f};
}

Selectable* ExplicitNeighbour(const Selectable& from, MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left: return from.navigateLeft;
        case MoveDirection::Right: return from.navigateRight;
        case MoveDirection::Up: return from.navigateUp;
        case MoveDirection::Down: return from.navigateDown;
    }
    return nullptr;
}

// Unscaled time, so that key repeat and the caret do not depend on the game's time scale. Without
// an engine the clock stands at 0.
double Now() {
    const Engine* engine = Engine::Current();
    return engine ? engine->time().unscaledTime : 0.0;
}

// The longest start of `bytes` that ends on a whole UTF-8 sequence (a lead byte whose
// continuation bytes have not all arrived stays behind).
std::size_t CompleteUtf8Prefix(const std::string& bytes) {
    // Nothing is held back unless an unfinished sequence is found, so plain ASCII passes whole.
    std::size_t end = bytes.size();
    // A sequence is at most four bytes: look back at most three for its lead.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        // The lead byte tells how long its sequence should be. With E2 82 at the end, the lead is
        // found at back = 2 and calls for 3 bytes, so both stay behind; once a third byte has
        // come, back is 3 and everything passes.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back && byte >= 0xC0) end = bytes.size() - back;
        break;
    }
    return end;
}

}  // namespace

EventSystem::~EventSystem() = default;

EventSystem& EventSystem::Of(Engine& engine) {
    EventSystem& system = engine.Service<EventSystem>();
    // Tried again on each call until an input service exists to hook into.
    if (!system.hooked_) system.HookInput(engine);
    return system;
}

EventSystem* EventSystem::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<EventSystem>() : nullptr;
}

void EventSystem::HookInput(Engine& engine) {
    // The input service may not be made yet (its backends are chosen by whoever starts the
    // engine): the input phase tries again.
    InputService* input = engine.FindService<InputService>();
    if (!input) return;
    // The filter captures the engine, not this object, and looks the event system up for each
    // event, so it does nothing if the service is no longer there.
    Engine* owner = &engine;
    input->SetEventFilter([owner](const SDL_Event& event) {
        EventSystem* events = owner->FindService<EventSystem>();
        return events && events->HandleSdlEvent(event);
    });
    hooked_ = true;
}

void EventSystem::SetSelected(GameObject* object) {
    // A destroyed selection reads as null here, so it gets no OnDeselect, and clearing the
    // selection after it is gone returns early without telling the listeners.
    GameObject* previous = selected_.Get();
    if (previous == object) return;
    // Stored before the callbacks run, so that they already see the new selection and may replace
    // it.
    selected_ = WeakRef(object);
    if (previous)
        if (auto* selectable = previous->GetComponent<Selectable>()) selectable->OnDeselect();
    if (selected_.Get() != object) return;  // a deselected control moved the focus itself
    if (object)
        if (auto* selectable = object->GetComponent<Selectable>()) selectable->OnSelect();
    // A copy, so that a listener may add or remove listeners while the loop runs.
    const auto listeners = onSelected;
    for (const auto& listener : listeners)
        if (listener) listener(object);
}

void EventSystem::RestoreFocus(GameObject* object) {
    // Raised only around SetSelected, to mark a focus that is being handed back for the callbacks
    // that run inside it.
    restoringFocus_ = true;
    SetSelected(object);
    restoringFocus_ = false;
}

InputField* EventSystem::editingField() const {
    GameObject* object = editing_.Get();
    auto* field = object ? object->GetComponent<InputField>() : nullptr;
    // A field counts only while it still reports itself focused, so a stale reference never
    // receives typed text.
    return field && field->isFocused() ? field : nullptr;
}

bool EventSystem::editingText() const { return editingField() != nullptr; }

// Called when a field starts or stops being edited. A stop counts only for the field on record, or
// when that one is gone: if B has started before A reports its end, A must not switch off B's text
// input.
void EventSystem::NoteEditing(InputField* field, bool editing) {
    if (editing) {
        editing_ = WeakRef(field->gameObject());
        // Bytes of an unfinished character belong to the previous field and must not be joined to
        // this one's text.
        partialText_.clear();
        NoteCaretMoved();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
        // Editing that began from a gamepad has no keys to type with, so it gets the on-screen
        // keyboard.
        if (fromGamepad_) OpenKeyboard(*field);
    } else if (editing_.Get() == field->gameObject() || !editing_.Get()) {
        // Cleared before the keyboard is closed, so that editingField() already answers null
        // during the closing.
        editing_.Reset();
        partialText_.clear();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
        if (keyboard_.Get()) CloseKeyboard();
    }
}

double EventSystem::caretTime() const { return Now() - caretSince_; }
void EventSystem::NoteCaretMoved() { caretSince_ = Now(); }

void EventSystem::Remove(Selectable* control) {
    controls_.Remove(control);
    // Forgetting the press means that a later release cannot click a control that has been
    // removed.
    if (pointer_.pressed.Get() == control->gameObject()) pointer_.pressed.Reset();
}

Selectable* EventSystem::focusedControl() const {
    GameObject* object = selected_.Get();
    auto* control = object ? object->GetComponent<Selectable>() : nullptr;
    // A disabled or inactive control stays selected but does not count as focused, so keys and pad
    // buttons pass it by.
    return control && control->isActiveAndEnabled() ? control : nullptr;
}

OnScreenKeyboard* EventSystem::onScreenKeyboard() const {
    GameObject* object = keyboard_.Get();
    return object ? object->GetComponent<OnScreenKeyboard>() : nullptr;
}

void EventSystem::OpenKeyboard(InputField& field) {
    // A keyboard that is already open is pointed at the new field rather than built a second time.
    if (OnScreenKeyboard* open = onScreenKeyboard()) {
        open->SetField(&field);
        return;
    }
    GameObject* object = OnScreenKeyboard::Build(field);
    // Recorded before the focus moves to the first key, so that callbacks from the field losing
    // focus already find the keyboard open.
    keyboard_ = WeakRef(object);
    if (Button* first = object->GetComponent<OnScreenKeyboard>()->firstKey()) SetSelected(first->gameObject());
}

void EventSystem::CloseKeyboard() {
    GameObject* object = keyboard_.Get();
    // Forgotten first: EndEditing below may lead back to NoteEditing, which would otherwise close
    // the same keyboard again.
    keyboard_.Reset();
    if (!object) return;
    OnScreenKeyboard* keyboard = object->GetComponent<OnScreenKeyboard>();
    // The field is read before Destroy, since the component that names it goes with the object.
    InputField* field = keyboard ? keyboard->field() : nullptr;
    object->SetActive(false);
    Destroy(object);
    if (field) {
        if (field->isFocused()) field->EndEditing();
        // The focus was on a key that is now gone; it returns to the field after editing has
        // ended.
        RestoreFocus(field->gameObject());
    }
}

DrawingSurface EventSystem::surface() const {
    // A surface set on the event system wins over the render server's; the null backend's default
    // size serves when there is neither.
    if (surface_) return *surface_;
    if (const Engine* engine = Engine::Current())
        if (const RenderServer* server = engine->FindService<RenderServer>()) return server->surface();
    return {NullRenderBackend::kDefaultWidth, NullRenderBackend::kDefaultHeight, NullRenderBackend::kDefaultWidth,
            NullRenderBackend::kDefaultHeight};
}

Selectable* EventSystem::ControlAt(glm::vec2 surfacePoint) const {
    if (controls_.size() == 0) return nullptr;
    OverlaySystem* overlay = OverlaySystem::Find();
    if (!overlay) return nullptr;
    std::vector<DrawnControl> drawn;
    overlay->CollectControls(surface(), drawn);
    // Searched from the back, so where rectangles overlap the control collected last wins. One
    // that is not interactable, or whose group lets the pointer through, is skipped and does not
    // shield what lies under it.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (!it->rect.Contains(surfacePoint)) continue;
        const GameObject& object = *it->control->gameObject();
        if (!CanvasGroup::BlocksRaycastsAt(object) || !it->control->IsInteractable()) continue;
        return it->control;
    }
    return nullptr;
}

// Moves the focus one step. The focused control may use the direction up itself, then a neighbour
// named for that direction decides, and only without one is the nearest control sought by
// position.
void EventSystem::Move(MoveDirection direction) {
    Selectable* from = focusedControl();
    if (!from) return;
    if (from->OnMove(direction)) return;
    if (Selectable* named = ExplicitNeighbour(*from, direction)) {
        // A named neighbour that cannot be used stops the move; there is no fallback to the search
        // by position.
        if (named->IsInteractable()) SetSelected(named->gameObject());
        return;
    }
    OverlaySystem* overlay = OverlaySystem::Find();
    if (!overlay) return;
    std::vector<DrawnControl> drawn;
    overlay->CollectControls(surface(), drawn);
    const auto self = std::find_if(drawn.begin(), drawn.end(), [&](const DrawnControl& d) { return d.control == from; });
    // Without a drawn rectangle for the focused control there is no point to measure from.
    if (self == drawn.end()) return;
    // Only the top-most layer that holds usable controls: a dialog's buttons, not the menu under it.
    int top = std::numeric_limits<int>::min();
    for (const DrawnControl& d : drawn)
        if (d.control->IsInteractable()) top = std::max(top, d.sortOrder);
    const glm::vec2 heading = Heading(direction);
    const glm::vec2 origin = self->rect.center();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const DrawnControl& d : drawn) {
        if (d.control == from || d.sortOrder != top || !d.control->IsInteractable()) continue;
        const glm::vec2 offset = d.rect.center() - origin;
        const float along = glm::dot(offset, heading);
        // Only controls whose centre lies more than half a unit ahead qualify, which leaves out
        // those behind and those level with the start.
        if (along <= 0.5f) continue;
        // The cross product with the unit heading is the distance off the line of travel. Moving
        // right, a control at offset (100, 0) scores 100, while one at (40, 30) scores 40 + 4 × 30
        // = 160 and loses.
        const float sideways = std::fabs(offset.x * heading.y - offset.y * heading.x);
        // Sideways counts heavily: the control straight ahead beats a nearer one off to the side.
        const float score = along + 4.0f * sideways;
        // Strictly less, so on a tie the control collected first is kept.
        if (score < bestScore) {
            bestScore = score;
            best = d.control;
        }
    }
    if (best) SetSelected(best->gameObject());
}

void EventSystem::Submit() {
    if (Selectable* control = focusedControl(); control && control->IsInteractable()) control->OnSubmit();
}

// Moves at once and arms the repeat. There is a single repeat slot, so the latest direction
// pressed replaces the one before it.
void EventSystem::Press(MoveDirection direction) {
    Move(direction);
    repeating_ = static_cast<int>(direction);
    nextRepeat_ = Now() + kRepeatDelay;
}

// Works only in the input phase: hooks the filter if that is still to be done, drops an orphaned
// keyboard, then repeats a held direction. A negative repeating_ means that nothing repeats.
void EventSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    if (!hooked_)
        if (Engine* engine = Engine::Current()) HookInput(*engine);
    // A keyboard whose field went away (destroyed, switched off) has nothing left to type into.
    if (keyboard_.instanceId() != 0 && !editingField()) CloseKeyboard();
    if (repeating_ < 0) return;
    const auto direction = static_cast<MoveDirection>(repeating_);
    // The three masks are joined, so the repeat lasts while any device still holds the direction.
    // It also ends when no control has the focus.
    if (!((keysHeld_ | padHeld_ | stickHeld_) & Bit(direction)) || !focusedControl()) {
        repeating_ = -1;
        return;
    }
    const double now = Now();
    // The small tolerance keeps rounding in the summed times from delaying a repeat by a frame.
    if (now + 1e-9 < nextRepeat_) return;
    Move(direction);
    // At most one move per frame, and no backlog after a long one. With an interval of 0.1, a
    // repeat due at 1.0 but run at 2.0 is next due at 2.0, not 1.1.
    nextRepeat_ = std::max(nextRepeat_ + kRepeatInterval, now);
}

// Returns true for events the UI has used up. Pointer events and releases are acted on but return
// false.
bool EventSystem::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: fromGamepad_ = false; return HandleKeyDown(event);
        case SDL_KEYUP:
            // The bit is cleared whether or not a control has the focus, so a direction cannot
            // stay held after focus is lost.
            if (const auto arrow = ArrowOf(event.key.keysym.scancode)) keysHeld_ &= ~Bit(*arrow);
            return false;
        case SDL_TEXTINPUT:
            if (InputField* field = editingField()) {
                InsertTyped(event.text.text, *field);
                return true;
            }
            return false;
        // Text still being composed is claimed while a field is edited, but nothing is inserted
        // until it arrives as SDL_TEXTINPUT.
        case SDL_TEXTEDITING: return editingText();
        case SDL_CONTROLLERBUTTONDOWN: fromGamepad_ = true; return HandlePadButton(event);
        case SDL_CONTROLLERBUTTONUP:
            if (const auto dpad = DpadOf(event.cbutton.button)) padHeld_ &= ~Bit(*dpad);
            return false;
        case SDL_CONTROLLERAXISMOTION: HandleStick(event); return false;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;  // the finger's own events count
            PointerMoved(PointOfWindow(event.motion.windowID, static_cast<float>(event.motion.x),
                                       static_cast<float>(event.motion.y)));
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a touch as a mouse button; those are dropped here so that one
            // tap does not click twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            fromGamepad_ = false;
            const glm::vec2 at = PointOfWindow(event.button.windowID, static_cast<float>(event.button.x),
                                               static_cast<float>(event.button.y));
            if (event.type == SDL_MOUSEBUTTONDOWN)
                PointerDown(at);
            else
                PointerUp(at);
            return false;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const DrawingSurface s = surface();
            // SDL gives finger positions as fractions of the window: 0.5 on a surface 800 points
            // wide is 400.
            const glm::vec2 at(event.tfinger.x * static_cast<float>(s.widthPoints),
                               event.tfinger.y * static_cast<float>(s.heightPoints));
            const auto finger = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // The first finger down owns the pointer until it lifts; -1 means that none does.
                if (finger_ >= 0) return false;  // a second finger does not click
                finger_ = finger;
                fromGamepad_ = false;
                PointerDown(at);
            } else if (finger == finger_) {
                if (event.type == SDL_FINGERMOTION) {
                    PointerMoved(at);
                } else {
                    finger_ = -1;
                    PointerUp(at);
                }
            }
            return false;
        }
        default: return false;
    }
}

bool EventSystem::HandleKeyDown(const SDL_Event& event) {
    const SDL_Scancode key = event.key.keysym.scancode;
    if (InputField* field = editingField()) return HandleEditingKey(event, *field);
    if (!focusedControl()) return false;
    if (const auto arrow = ArrowOf(key)) {
        // The system's own key repeats are claimed but not acted on, because RunPhase repeats on
        // its own timer.
        if (!event.key.repeat && !(keysHeld_ & Bit(*arrow))) {
            keysHeld_ |= Bit(*arrow);
            Press(*arrow);
        }
        return true;
    }
    if (IsSubmitKey(key)) {
        // Holding the key down submits once; its repeats are still used up.
        if (!event.key.repeat) Submit();
        return true;
    }
    return false;
}

// Handles a key press while a field is edited. It returns true even for keys it has no use for,
// since characters come separately as SDL_TEXTINPUT and their key presses would otherwise go on as
// unused.
bool EventSystem::HandleEditingKey(const SDL_Event& event, InputField& field) {
    const SDL_Keysym& keysym = event.key.keysym;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    // Ctrl or the GUI key (Command on a Mac) both serve for the shortcuts below.
    const bool command = (keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (keysym.scancode) {
        case SDL_SCANCODE_BACKSPACE: field.Backspace(); break;
        case SDL_SCANCODE_DELETE: field.Delete(); break;
        case SDL_SCANCODE_LEFT: field.MoveCaret(-1, shift); break;
        case SDL_SCANCODE_RIGHT: field.MoveCaret(1, shift); break;
        case SDL_SCANCODE_HOME: field.CaretToStart(shift); break;
        case SDL_SCANCODE_END: field.CaretToEnd(shift); break;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
            // A one-line field has no use for them: they leave it, as they would any control.
            if (!event.key.repeat && !onScreenKeyboard())
                Move(keysym.scancode == SDL_SCANCODE_UP ? MoveDirection::Up : MoveDirection::Down);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_ESCAPE:
            // A held key must not go on to act on whatever has the focus after editing ends.
            if (event.key.repeat) break;
            // Closing the keyboard also ends the editing and gives the focus back to the field.
            if (onScreenKeyboard())
                CloseKeyboard();
            else
                field.EndEditing();
            break;
        case SDL_SCANCODE_A:
            if (command) field.SelectAll();
            break;
        case SDL_SCANCODE_V:
            if (command && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
                if (char* pasted = SDL_GetClipboardText()) {
                    field.InsertText(pasted);
                    // SDL allocates the text it returns, and the caller has to free it.
                    SDL_free(pasted);
                }
            }
            break;
        case SDL_SCANCODE_C:
            if (command && SDL_WasInit(SDL_INIT_VIDEO)) {
                const std::string chosen = field.selectedText();
                // With nothing selected, the clipboard keeps what it had.
                if (!chosen.empty()) SDL_SetClipboardText(chosen.c_str());
            }
            break;
        default: break;
    }
    NoteCaretMoved();
    return true;
}

void EventSystem::InsertTyped(const char* text, InputField& field) {
    // A character may be split between events. If é comes as C3 and then A9, the first call
    // inserts nothing and keeps C3, and the second inserts both bytes.
    partialText_ += text;
    const std::size_t whole = CompleteUtf8Prefix(partialText_);
    if (whole > 0) field.InsertText(partialText_.substr(0, whole));
    partialText_.erase(0, whole);
    NoteCaretMoved();
}

bool EventSystem::HandlePadButton(const SDL_Event& event) {
    const int button = event.cbutton.button;
    // Checked before the focus, so B closes the keyboard even when no control is focused.
    if (button == SDL_CONTROLLER_BUTTON_B && onScreenKeyboard()) {
        CloseKeyboard();
        return true;
    }
    if (!focusedControl()) return false;
    if (const auto dpad = DpadOf(button)) {
        if (!(padHeld_ & Bit(*dpad))) {
            padHeld_ |= Bit(*dpad);
            Press(*dpad);
        }
        return true;
    }
    if (button == SDL_CONTROLLER_BUTTON_A) {
        // The press is used up even if the focused control is not interactable and Submit does
        // nothing.
        Submit();
        return true;
    }
    return false;
}

// Turns the stick into at most one held direction. Each event carries one axis, so the other's
// last value is kept in stick_ for the comparison.
void EventSystem::HandleStick(const SDL_Event& event) {
    if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick_.x = static_cast<float>(event.caxis.value) / 32767.0f;
    else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick_.y = static_cast<float>(event.caxis.value) / 32767.0f;  // SDL's y is down, as ours
    else
        return;
    unsigned held = 0;
    // The axis leaning further decides, so a diagonal push moves one way, not two.
    if (std::fabs(stick_.x) >= std::fabs(stick_.y)) {
        if (stick_.x <= -kStickThreshold) held = Bit(MoveDirection::Left);
        if (stick_.x >= kStickThreshold) held = Bit(MoveDirection::Right);
    } else {
        if (stick_.y <= -kStickThreshold) held = Bit(MoveDirection::Up);
        if (stick_.y >= kStickThreshold) held = Bit(MoveDirection::Down);
    }
    // Only a direction that was not held at the previous event counts as a press: going from 0
    // past the threshold moves once, and leaning further adds nothing.
    const unsigned fresh = held & ~stickHeld_;
    stickHeld_ = held;
    if (!fresh) return;
    // Set only on a fresh push, so small drift of a resting stick does not make the gamepad the
    // device last used.
    fromGamepad_ = true;
    for (const MoveDirection d : {MoveDirection::Left, MoveDirection::Right, MoveDirection::Up, MoveDirection::Down})
        if (fresh & Bit(d)) Press(d);
}

glm::vec2 EventSystem::PointOfWindow(unsigned windowId, float x, float y) const {
    const DrawingSurface s = surface();
    SDL_Window* window = windowId != 0 && SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr;
    int width = 0, height = 0;
    if (window) SDL_GetWindowSize(window, &width, &height);
    // Without a window to measure (a script, a headless run) the numbers are the surface's points.
    if (width <= 0 || height <= 0) return {x, y};
    // Window coordinates are scaled to the surface's points: x = 200 in a window 800 wide, on a
    // surface of 1600 points, becomes 400.
    return {x * static_cast<float>(s.widthPoints) / static_cast<float>(width),
            y * static_cast<float>(s.heightPoints) / static_cast<float>(height)};
}

void EventSystem::PointerMoved(glm::vec2 at) {
    pointer_.at = at;
    if (controls_.size() == 0) return;
    // While the button is down, movement goes to the pressed control even outside its rectangle,
    // and hover stays as it was until a move after the release.
    if (pointer_.down) {
        if (GameObject* object = pointer_.pressed.Get())
            if (auto* control = object->GetComponent<Selectable>(); control && control->IsInteractable())
                control->OnPointerDrag(at);
        return;
    }
    Selectable* over = ControlAt(at);
    GameObject* before = pointer_.hovered.Get();
    // Still over the same control, so hover and focus are left alone and the pointer does not keep
    // pulling back a focus moved by keys.
    if (over && over->gameObject() == before) return;
    if (before)
        if (auto* control = before->GetComponent<Selectable>()) control->SetHovered(false);
    pointer_.hovered = WeakRef(over ? over->gameObject() : nullptr);
    if (!over) return;
    over->SetHovered(true);
    // The pointer moves the focus too, except away from a field being typed into.
    if (!editingText() && !onScreenKeyboard()) SetSelected(over->gameObject());
}

void EventSystem::PointerDown(glm::vec2 at) {
    pointer_.at = at;
    pointer_.down = true;
    pointer_.pressed.Reset();
    if (controls_.size() == 0) return;
    Selectable* control = ControlAt(at);
    // A press on empty space leaves the focus where it was.
    if (!control) return;
    pointer_.pressed = WeakRef(control->gameObject());
    control->SetPressed(true);
    if (focusedControl() != control) SetSelected(control->gameObject());
}

void EventSystem::PointerUp(glm::vec2 at) {
    pointer_.at = at;
    pointer_.down = false;
    GameObject* object = pointer_.pressed.Get();
    // Cleared before any callback, so that a click handler finds the press already finished.
    pointer_.pressed.Reset();
    if (!object) return;
    auto* pressed = object->GetComponent<Selectable>();
    if (!pressed) return;
    pressed->SetPressed(false);
    // A click needs the release over the control that was pressed. ControlAt also checks again
    // that it is interactable, so sliding off before letting go cancels the click.
    if (ControlAt(at) == pressed) pressed->OnPointerClick(at);
}

}  // namespace engine
