#pragma once
// An input source driven by code, frame by frame, for tests and bots. Calls are collected and take
// effect, in the order they were made, at the next input phase, so what a test sets before
// Engine::Frame() (or a bot sets in its Update) is what game code reads during the next frame.
//
//   scripted.SetAxis("Horizontal", 1);  // stays until set again
//   scripted.Press("Jump");             // down in the next frame, released in the one after
//   scripted.Hold("Slide");             // down in the next frame, held until Release
//   scripted.Release("Slide");          // up in the next frame
//   scripted.Press("Punch"); scripted.Release("Punch");  // down and up within one frame
//   scripted.BeginTouch({100, 200}); scripted.MoveTouch({120, 200}); scripted.EndTouch();
//
// Unknown names are ignored with one warning each.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputSource.h"

namespace engine {

class ScriptedInput final : public InputSource {
public:
    const char* Name() const override { return "scripted"; }
    void Update(InputState& state) override;

    void SetAxis(std::string_view axis, float value);
    // Down for one frame: released at the following input phase unless Hold comes first.
    void Press(std::string_view button);
    void Hold(std::string_view button);
    void Release(std::string_view button);
    // Mouse buttons by number (0 left); the same three verbs.
    void PressMouse(int button = 0);
    void HoldMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    void SetMousePosition(glm::vec2 position);
    // Fingers by the script's own number (0 is the first finger); positions as in Touch.
    void BeginTouch(glm::vec2 position, int finger = 0);
    void MoveTouch(glm::vec2 position, int finger = 0);
    void EndTouch(int finger = 0);
    // Down in the next frame, up in the one after (the touch ends where it began).
    void Tap(glm::vec2 position, int finger = 0);

private:
    enum class Kind { Axis, Button, Mouse, MousePosition, TouchBegin, TouchMove, TouchEnd };
    enum class Hand { Press, Hold, Release };
    struct Step {
        Kind kind;
        int index = 0;     // axis, button, mouse button or finger
        Hand hand = Hand::Press;
        float value = 0.0f;
        glm::vec2 position{0.0f};
    };
    // The index, or -1 after one warning per unknown name.
    int KnownButton(std::string_view button);
    int KnownMouseButton(int button);
    void Push(Kind kind, int index, Hand hand);

    std::vector<Step> steps_;
    // Pressed (or tapped) at the last input phase with no hold since: released at the next one.
    // Buttons, mouse buttons and fingers, each with its index.
    std::set<std::pair<Kind, int>> releaseDue_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
