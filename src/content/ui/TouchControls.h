#pragma once
// The on-screen controls of a touch screen: a joystick bottom left that steers, jump and slide
// buttons bottom right, and an area over the track that punches when tapped (a long press does
// not). They stand at 40 % opacity until a finger is on them, and drive the input controller
// ("Input Controller") as a touch-control package would: Move while the thumb is off centre and
// MoveEnd when it lets go, Jump, Duck, and TouchStart / Press / TouchUp for the punch area.
//
// They are part of the race display on a device with a touch screen, or wherever they are forced
// on (to try them out, or to play a script of touches).
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine

namespace rampion {
class InputController;
}

namespace content::ui {

// Shows the touch controls in the level scenes built from now on, touch screen or not.
void ForceTouchControls(bool force);
// Forced, or a window is open on a device with a touch screen.
bool TouchControlsWanted();

// Builds "Touch Controls" below `parent` (the race display) with its TouchControls.
engine::GameObject* BuildTouchControls(engine::GameObject& parent);

class TouchControls : public engine::ComponentOf<TouchControls> {
public:
    static constexpr float kRestingOpacity = 0.4f;

    // The controls' objects, set by the builder; the thumb moves inside the joystick's base.
    engine::GameObject* joystick = nullptr;
    engine::GameObject* thumb = nullptr;
    engine::GameObject* jumpButton = nullptr;
    engine::GameObject* slideButton = nullptr;
    engine::GameObject* punchArea = nullptr;
    // A finger on the punch area longer than this is a press, not a tap: it does not punch.
    float pressSeconds = 0.3f;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Where the thumb stands, -1..1 each way (y up); zero while the joystick is not held.
    glm::vec2 stickPosition() const { return stick_; }

private:
    enum Control { kJoystick, kJump, kSlide, kPunch, kControls };
    struct Look {
        engine::UiImage* image;
        float alpha;
    };

    rampion::InputController* Input();
    int ControlAt(glm::vec2 point) const;
    void Begin(int control, int finger, glm::vec2 point);
    void Follow(int control, glm::vec2 point);
    void End(int control);
    void Light(int control, bool touched);
    void PlaceThumb();

    std::array<engine::GameObject*, kControls> objects_{};
    std::array<int, kControls> fingers_{};
    std::array<std::vector<Look>, kControls> looks_{};
    glm::vec2 stick_{0.0f};
    glm::vec2 thumbHome_{0.0f};
    rampion::InputController* input_ = nullptr;
    bool inputMissing_ = false;
    float punchHeld_ = 0.0f;
    bool punchPressed_ = false;
};

}  // namespace content::ui
