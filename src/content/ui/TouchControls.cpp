/*
 * Builds the on-screen controls for touch screens and turns raw touches into calls on the input
 * controller. BuildTouchControls creates the objects and hands them to a TouchControls component,
 * whose Start must run before its Update, because Start marks every control as free and records
 * the resting opacities. Each Update matches touches to controls through fingers_, which holds one
 * finger id per control or -1, and passes them to Begin, Follow and End. After that it sends what
 * lasts while a finger is held: the stick's position and the punch area's long press.
 */
#include "content/ui/TouchControls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "content/ui/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "game/runner/InputController.h"

namespace content::ui {
namespace {

constexpr const char* kInputControllerObject = "Input Controller";
bool forced = false;

constexpr float kJoystickSize = 180.0f;
constexpr float kThumbSize = 76.0f;
// The special power button in RaceHud.cpp has the same size in its own constant. The offset 148 of
// the jump and slide buttons is its margin 28 plus its size 104 plus a gap of 16, so these numbers
// change together.
constexpr float kButtonSize = 104.0f;

bool DeviceHasTouchScreen() {
    // Without a window there is no screen to touch (and SDL's touch list is not filled).
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // Only direct devices count, where the finger lies on the picture itself; a trackpad is a
    // touch device too but does not bring up the controls.
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
    return false;
}

engine::GameObject* RoundButton(const char* name, engine::GameObject* parent, glm::vec2 position, const char* glyph,
                                glm::vec4 color) {
    engine::GameObject* button =
        Element(name, parent, {1.0f, 1.0f}, {1.0f, 1.0f}, position, {kButtonSize, kButtonSize});
    // A corner radius of half the side turns the square into a disc.
    AddImage(button, color, kButtonSize * 0.5f);
    AddText(button, glyph, {.size = 50.0f, .bold = true, .outline = 2.0f});
    return button;
}

}  // namespace

void ForceTouchControls(bool force) { forced = force; }

bool TouchControlsWanted() { return forced || DeviceHasTouchScreen(); }

engine::GameObject* BuildTouchControls(engine::GameObject& parent) {
    engine::GameObject* root = FullElement("Touch Controls", &parent);
    auto* controls = root->AddComponent<TouchControls>();

    // Over the lanes, between the joystick and the buttons: a tap there punches.
    controls->punchArea = Element("Punch Area", root, {0.5f, 0.56f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 330.0f});
    AddImage(controls->punchArea, glm::vec4(1.0f, 1.0f, 1.0f, 0.07f), 24.0f);

    controls->joystick = Element("Joystick", root, {0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -36.0f},
                                 {kJoystickSize, kJoystickSize});
    AddImage(controls->joystick, glm::vec4(1.0f, 1.0f, 1.0f, 0.3f), kJoystickSize * 0.5f);
    AddImage(Element("Ring", controls->joystick, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                     {kJoystickSize - 16.0f, kJoystickSize - 16.0f}),
             glm::vec4(0.063f, 0.082f, 0.133f, 0.5f), (kJoystickSize - 16.0f) * 0.5f);
    // A child of the joystick, so it is gathered with the joystick's images in Start and lights up
    // with them.
    controls->thumb = Element("Thumb", controls->joystick, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                              {kThumbSize, kThumbSize});
    AddImage(controls->thumb, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), kThumbSize * 0.5f);

    // Around the special power ring in the corner: jump above it, slide beside it.
    controls->jumpButton = RoundButton("Jump Button", root, {-28.0f, -148.0f}, "↑", glm::vec4(0.3f, 0.72f, 0.3f, 1.0f));
    controls->slideButton =
        RoundButton("Slide Button", root, {-148.0f, -28.0f}, "↓", glm::vec4(0.86f, 0.26f, 0.22f, 1.0f));
    return root;
}

void TouchControls::Start() {
    objects_ = {joystick, jumpButton, slideButton, punchArea};
    fingers_.fill(-1);
    for (int control = 0; control < kControls; ++control) {
        looks_[control].clear();
        if (!objects_[control]) continue;
        // Each image's built opacity is kept because Light overwrites color.a; scaling the current
        // value instead would fade the image further with every touch.
        for (engine::UiImage* image : objects_[control]->GetComponentsInChildren<engine::UiImage>(true))
            looks_[control].push_back({image, image->color.a});
        Light(control, false);
    }
    // The thumb's resting position must be read before PlaceThumb first moves it, as every later
    // position is an offset from it.
    if (thumb)
        if (const auto* rect = thumb->GetComponent<engine::UiRect>()) thumbHome_ = rect->position;
}

rampion::InputController* TouchControls::Input() {
    // The input controller lives for the whole run, so the one found stays.
    if (input_ || inputMissing_) return input_;
    engine::GameObject* object = engine::Find(kInputControllerObject);
    input_ = object ? object->GetComponent<rampion::InputController>() : nullptr;
    if (!input_) {
        // A failed search is remembered too, so the error is logged once and not on every frame
        // the joystick is held. Callers must expect null.
        inputMissing_ = true;
        engine::log::Error(std::string(kInputControllerObject) + " not found!");
    }
    return input_;
}

// Returns the first control in the order below whose layout rectangle holds the point, or -1. On a
// 960 by 720 canvas the joystick ends at x 220 and the punch area starts at 200, so a touch at
// (210, 540) steers.
int TouchControls::ControlAt(glm::vec2 point) const {
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine::Engine::Get()).surface();
    // The buttons lie over the punch area's edge: they come first.
    for (const int control : {kJump, kSlide, kJoystick, kPunch}) {
        const engine::GameObject* object = objects_[control];
        if (!object || !object->activeInHierarchy()) continue;
        const std::optional<engine::ScreenRect> rect = engine::OverlaySystem::LayoutRect(*object, surface);
        if (rect && rect->Contains(point)) return control;
    }
    return -1;
}

void TouchControls::Update() {
    const int count = engine::Input::touchCount();
    // With no touches left, a control still marked as held must go on to the sweep below to be
    // released.
    if (count == 0 && std::all_of(fingers_.begin(), fingers_.end(), [](int f) { return f < 0; })) return;
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine::Engine::Get()).surface();
    std::array<bool, kControls> seen{};
    for (int i = 0; i < count; ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        const glm::vec2 point = engine::SurfacePointOfPointer(touch.position, surface);
        const auto owner = std::find(fingers_.begin(), fingers_.end(), touch.fingerId);
        if (owner == fingers_.end()) {
            // A finger is taken only as it lands: one that slides onto a control from elsewhere
            // does nothing.
            if (touch.phase != engine::TouchPhase::Began) continue;
            const int control = ControlAt(point);
            // A control belongs to one finger at a time; a second one on it is ignored until it
            // lifts and lands again.
            if (control < 0 || fingers_[control] >= 0) continue;
            seen[control] = true;
            Begin(control, touch.fingerId, point);
            if (touch.phase == engine::TouchPhase::Ended) End(control);
            continue;
        }
        const int control = static_cast<int>(owner - fingers_.begin());
        seen[control] = true;
        if (touch.phase == engine::TouchPhase::Ended)
            End(control);
        else
            Follow(control, point);
    }
    // A finger the input no longer reports has gone without saying so.
    for (int control = 0; control < kControls; ++control)
        if (fingers_[control] >= 0 && !seen[control]) End(control);

    // Sent every frame, even when the finger rests, and after the releases above, so a stick let
    // go in this frame gets no Move after its MoveEnd.
    if (fingers_[kJoystick] >= 0)
        if (rampion::InputController* input = Input()) input->Move(stick_);
    if (fingers_[kPunch] >= 0 && !punchPressed_) {
        punchHeld_ += engine::Time::deltaTime();
        // Press goes out once per touch. With frames of 0.125 s and the default 0.3 s, the sum
        // runs 0.125, 0.25, 0.375, so it is sent in the third frame.
        if (punchHeld_ >= pressSeconds) {
            punchPressed_ = true;
            if (rampion::InputController* input = Input()) input->Press();
        }
    }
}

void TouchControls::Begin(int control, int finger, glm::vec2 point) {
    fingers_[control] = finger;
    Light(control, true);
    rampion::InputController* input = Input();
    if (!input) return;
    switch (control) {
        case kJump: input->Jump(); break;
        case kSlide: input->Duck(); break;
        case kPunch:
            punchHeld_ = 0.0f;
            punchPressed_ = false;
            input->TouchStart();
            break;
        // Sets the stick at once, so the Move later in the same Update already carries this touch.
        case kJoystick: Follow(control, point); break;
        default: break;
    }
}

void TouchControls::Follow(int control, glm::vec2 point) {
    // The other controls ignore movement: a finger that slides off a button keeps it until it
    // lifts.
    if (control != kJoystick) return;
    const std::optional<engine::ScreenRect> rect =
        engine::OverlaySystem::LayoutRect(*joystick, engine::RenderServer::Of(engine::Engine::Get()).surface());
    if (!rect || !(rect->size().x > 0.0f)) return;
    // Dividing by half the laid-out width makes the stick independent of the canvas scale. On a
    // base 180 wide, 45 to the right gives 0.5; 135 gives 1.5, which is cut to length 1 below with
    // its direction kept.
    glm::vec2 offset = (point - rect->center()) / (rect->size().x * 0.5f);
    offset.y = 0.0f - offset.y;  // the surface's y runs down, the stick's up (and a centred thumb is +0)
    const float length = glm::length(offset);
    if (length > 1.0f) offset /= length;
    stick_ = offset;
    PlaceThumb();
}

void TouchControls::End(int control) {
    fingers_[control] = -1;
    Light(control, false);
    rampion::InputController* input = Input();
    if (control == kJoystick) {
        stick_ = glm::vec2(0.0f);
        PlaceThumb();
        if (input) input->MoveEnd();
    } else if (control == kPunch) {
        // Sent after a long press as well. Jump and slide have nothing to send here, since they
        // acted on landing.
        if (input) input->TouchUp();
    }
}

void TouchControls::Light(int control, bool touched) {
    const float opacity = touched ? 1.0f : kRestingOpacity;
    for (const Look& look : looks_[control]) look.image->color.a = look.alpha * opacity;
}

void TouchControls::PlaceThumb() {
    if (!thumb) return;
    if (auto* rect = thumb->GetComponent<engine::UiRect>()) {
        // The thumb's edge stops at the base's edge: (180 - 76) / 2 = 52, so a stick of (0.6, 0.8)
        // moves it 31.2 right and 41.6 up.
        const float reach = (kJoystickSize - kThumbSize) * 0.5f;
        rect->position = thumbHome_ + glm::vec2(stick_.x, -stick_.y) * reach;
    }
}

void TouchControls::OnDisable() {
    // Nothing stays held across a pause or the scene's end; the controller hears no more of it.
    for (int control = 0; control < kControls; ++control) {
        fingers_[control] = -1;
        Light(control, false);
    }
    stick_ = glm::vec2(0.0f);
    PlaceThumb();
}

}  // namespace content::ui
