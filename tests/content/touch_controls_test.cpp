// The on-screen controls drive the input controller from the touches the input reports: each
// control by its place on the race display, at the window's usual size.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/ui/TouchControls.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "game/runner/InputController.h"
#include "runner/InputMessageLog.h"
#include "support/EngineFixture.h"

namespace {

// Each test puts finger events into the scripted source, runs one frame and reads back as text
// what the input controller published, so the controls are checked through their effect and not by
// calling them.
class TouchControlsTest : public testing_support::EngineTest {
protected:
    // The reference has to be bound in the initializer list, which works because the base class
    // has already made the engine by then. The step of 1/60 s is what makes 30 frames half a
    // second in the long-press test.
    TouchControlsTest() : EngineTest(1.0f / 60.0f), scripted(engine::InputService::Of(engine()).UseScriptedSource()) {
        engine().CreateScene("Wildwest");
        engine::GameObject::Create("Input Controller")->AddComponent<rampion::InputController>();
        auto* canvas = engine::GameObject::Create("Race Canvas");
        canvas->AddComponent<engine::UiCanvas>()->referenceHeight = 720.0f;
        controls = content::ui::BuildTouchControls(*canvas)->GetComponent<content::ui::TouchControls>();
        Frames(1);
    }

    // The middle of the control, in the input's window pixels (from the bottom-left corner).
    glm::vec2 PixelsAt(const engine::GameObject* control, glm::vec2 fromCentre = glm::vec2(0.0f)) {
        // The layout measures y downwards from the top and the input upwards from the bottom,
        // hence the flip on return. The offset is added before the flip, so a negative y in
        // fromCentre means higher on the screen.
        const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
        const std::optional<engine::ScreenRect> rect = engine::OverlaySystem::LayoutRect(*control, surface);
        EXPECT_TRUE(rect.has_value());
        const glm::vec2 point = rect->center() + fromCentre;
        return {point.x, static_cast<float>(surface.heightPoints) - point.y};
    }

    // What the input controller published in the next frame, without the finished screen's
    // "Touch", which every first finger sends.
    std::string Frame() {
        engine().Frame();
        std::istringstream heard(log.Take());
        std::string word, kept;
        // Splitting at spaces keeps a message such as Move(0,0.5) in one piece. "Touch Jump
        // Move(0,0.5)" comes back as "Jump Move(0,0.5)", and a frame with nothing but "Touch" as
        // an empty string.
        while (heard >> word)
            if (word != "Touch") kept += (kept.empty() ? "" : " ") + word;
        return kept;
    }

    testing_support::InputMessageLog log;
    engine::ScriptedInput& scripted;
    content::ui::TouchControls* controls = nullptr;
};

TEST_F(TouchControlsTest, TheButtonsJumpAndSlideOnceWhenTouched) {
    // A pointer to member names the button without needing an object, so the table can be written
    // apart from the fixture's controls.
    struct Case {
        engine::GameObject* content::ui::TouchControls::*control;
        const char* heard;
    };
    for (const Case& c : {Case{&content::ui::TouchControls::jumpButton, "Jump"},
                          Case{&content::ui::TouchControls::slideButton, "Duck"}}) {
        SCOPED_TRACE(c.heard);
        scripted.BeginTouch(PixelsAt(controls->*c.control));
        EXPECT_EQ(Frame(), c.heard);
        EXPECT_EQ(Frame(), "") << "a finger that stays down does not repeat";
        // Both cases share one engine, so the finger must be lifted and a quiet frame seen before
        // the next button is touched.
        scripted.EndTouch();
        EXPECT_EQ(Frame(), "");
    }
}

// The punch is decided when the finger lifts, by how long it was down: one frame counts as a tap,
// 30 frames do not.
TEST_F(TouchControlsTest, ATapOnTheTrackPunchesAndALongPressDoesNot) {
    scripted.BeginTouch(PixelsAt(controls->punchArea));
    EXPECT_EQ(Frame(), "");
    scripted.EndTouch();
    EXPECT_EQ(Frame(), "Punch");

    scripted.BeginTouch(PixelsAt(controls->punchArea));
    for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(Frame(), "");
    scripted.EndTouch();
    EXPECT_EQ(Frame(), "") << "held half a second: a press";
}

TEST_F(TouchControlsTest, TheJoystickSteersWhileHeldAndStopsWhenLetGo) {
    scripted.BeginTouch(PixelsAt(controls->joystick));
    // A finger resting on the centre already counts as steering, with zero deflection.
    EXPECT_EQ(Frame(), "Move(0,0)");
    // Beyond the base's edge to the right: full deflection, and the thumb follows.
    scripted.MoveTouch(PixelsAt(controls->joystick, {200.0f, 0.0f}));
    EXPECT_EQ(Frame(), "Move(1,0)");
    EXPECT_EQ(Frame(), "Move(1,0)") << "held off centre, it steers every frame";
    EXPECT_EQ(controls->stickPosition(), glm::vec2(1.0f, 0.0f));
    scripted.EndTouch();
    // Letting go is announced once; the frame after it is silent.
    EXPECT_EQ(Frame(), "MoveEnd");
    EXPECT_EQ(controls->stickPosition(), glm::vec2(0.0f));
    EXPECT_EQ(Frame(), "");
}

TEST_F(TouchControlsTest, TwoFingersWorkTwoControlsAtOnce) {
    // 45 above the centre gives half deflection upwards. The last argument tells the fingers
    // apart, so each can be lifted by itself.
    scripted.BeginTouch(PixelsAt(controls->joystick, {0.0f, -45.0f}), 0);
    EXPECT_EQ(Frame(), "Move(0,0.5)");
    scripted.BeginTouch(PixelsAt(controls->jumpButton), 1);
    // The text is compared whole, so the order matters too: the jump is published before the move.
    EXPECT_EQ(Frame(), "Jump Move(0,0.5)");
    scripted.EndTouch(0);
    scripted.EndTouch(1);
    // Both fingers lift in the same frame, but only the joystick reports its release.
    EXPECT_EQ(Frame(), "MoveEnd");
}

TEST_F(TouchControlsTest, ControlsRestTranslucentAndLightUpUnderAFinger) {
    const auto* face = controls->jumpButton->GetComponent<engine::UiImage>();
    // Copied before the touch, because the face's colour changes in place.
    const float resting = face->color.a;
    scripted.BeginTouch(PixelsAt(controls->jumpButton));
    Frame();
    // The resting alpha is the lit alpha times kRestingOpacity, so the lit value is checked
    // without writing it down here.
    EXPECT_FLOAT_EQ(resting, face->color.a * content::ui::TouchControls::kRestingOpacity);
    scripted.EndTouch();
    Frame();
    EXPECT_FLOAT_EQ(face->color.a, resting);
}

TEST_F(TouchControlsTest, ForcingThemOnShowsThemWithoutATouchScreen) {
    // The forcing is not tied to the fixture's objects, so it is switched off again before the
    // second check, which needs the unforced answer.
    content::ui::ForceTouchControls(true);
    EXPECT_TRUE(content::ui::TouchControlsWanted());
    content::ui::ForceTouchControls(false);
    // Headless: no window, so no touch screen.
    EXPECT_FALSE(content::ui::TouchControlsWanted());
}

}  // namespace
