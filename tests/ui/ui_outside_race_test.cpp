// The interface driven from outside in a real race: the shipped level scene, its race canvas and
// screen controller, the local runner, and input that arrives as SDL events the way a device (or
// the input script player) hands them to the input service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/Scenes.h"
#include "content/ui/RaceCanvas.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputService.h"
#include "engine/input/SdlInputSource.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/foundation/NotificationCenter.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIUtils.h"
#include "support/GameScenesFixture.h"

namespace {

using rampion::NotificationCenter;
using rampion::PlayerMovementStatus;

// What the runner's input and the runner itself did over a stretch of frames.
struct RunnerWatch {
    int moves = 0;  // steering messages that lean to a side
    int jumps = 0;
    int ducks = 0;
    bool jumped = false;  // the runner's own status, seen once per frame
    bool slid = false;
    float minX = INFINITY;
    float maxX = -INFINITY;

    void OnMove(const rampion::InputMoveEvent& e) {
        if (std::fabs(e.Position.x) > 0.1f) ++moves;
    }
    void OnJump(const rampion::InputJumpEvent&) { ++jumps; }
    void OnDuck(const rampion::InputDuckEvent&) { ++ducks; }
    void Wire(bool on) {
        if (on) {
            NotificationCenter::Subscribe<&RunnerWatch::OnMove>(this);
            NotificationCenter::Subscribe<&RunnerWatch::OnJump>(this);
            NotificationCenter::Subscribe<&RunnerWatch::OnDuck>(this);
        } else {
            NotificationCenter::Unsubscribe<&RunnerWatch::OnMove>(this);
            NotificationCenter::Unsubscribe<&RunnerWatch::OnJump>(this);
            NotificationCenter::Unsubscribe<&RunnerWatch::OnDuck>(this);
        }
    }
    void See(const engine::GameObject& runner) {
        const auto* player = runner.GetComponent<rampion::Player>();
        jumped = jumped || player->movementStatus == PlayerMovementStatus::Jumping;
        slid = slid || player->movementStatus == PlayerMovementStatus::Sliding;
        const float x = runner.transform().position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    float sideways() const { return maxX - minX; }
};

struct Started {
    bool started = false;
    void OnGameStarted(const rampion::GameStartedEvent&) { started = true; }
};

class OutsideRaceTest : public testing_support::GameScenesTest {
protected:
    OutsideRaceTest() : GameScenesTest("ui-outside-race") {
        rampion::UIUtils::ResetForTests();
        // As a headless run with an input script has it: the devices' path, without a device.
        auto source = std::make_unique<engine::SdlInputSource>(false);
        source->SetSurfaceWithoutWindow(engine::NullRenderBackend::kDefaultWidth, engine::NullRenderBackend::kDefaultHeight);
        engine::InputService::Of(*engine_).SetSource(std::move(source));
    }
    ~OutsideRaceTest() override {
        if (watching_) watch_.Wire(false);
        rampion::UIUtils::ResetForTests();
    }

    // The player's first race, as the start button asks for it: the boot scene's simulator answers
    // offline, the level loads, and the countdown runs out. Match times follow the engine's clock.
    void StartTheRace() {
        content::BootOptions options;
        options.engineClockOrigin = std::chrono::system_clock::time_point();
        content::RegisterScenes(*engine_, options);
        BootToMenu();
        Started started;
        NotificationCenter::Subscribe<&Started::OnGameStarted>(&started);
        NotificationCenter::Publish(rampion::StartGameEvent());
        for (int i = 0; i < 60 * 20 && !started.started; ++i) engine_->Frame();
        NotificationCenter::Unsubscribe<&Started::OnGameStarted>(&started);
        ASSERT_TRUE(started.started);
        canvas_ = engine::Find(content::ui::kRaceCanvasObject);
        ASSERT_NE(canvas_, nullptr);
        auto* spawner = engine::Find("Player Controller")->GetComponent<rampion::PlayerController>();
        for (const engine::WeakRef& runner : spawner->players)
            if (runner.Get() && runner.Get()->GetComponent<rampion::Player>()) runner_ = runner.Get();
        ASSERT_NE(runner_, nullptr);
        // Off the start line, running straight.
        Frames(30);
    }

    // Runs frames, watching the local runner in each.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine_->Frame();
            if (runner_) watch_.See(*runner_);
        }
    }
    void Watch() {
        watch_ = RunnerWatch{};
        watch_.Wire(true);
        watching_ = true;
    }

    // Input script lines, all in one frame as a device would send them together (a key and the
    // letter it types), their presses released in the next; then `settle` frames more.
    void Play(const std::vector<std::string>& lines, int settle) {
        std::string text;
        for (const std::string& line : lines) text += "0 " + line + "\n";
        engine::InputScriptError error;
        const std::optional<engine::InputScript> script = engine::ParseInputScript(text, &error);
        ASSERT_TRUE(script) << error.line << ": " << error.message;
        engine::InputService& input = engine::InputService::Of(*engine_);
        const engine::DrawingSurface surface = engine::RenderServer::Of(*engine_).surface();
        for (const engine::InputScriptEvent& e : script->events)
            for (const SDL_Event& event : engine::ScriptEventToSdl(e, surface, 0)) input.HandleSdlEvent(event);
        Run(1);
        for (const engine::InputScriptEvent& e : script->events)
            for (const SDL_Event& event : engine::ReleaseEvents(e, surface, 0)) input.HandleSdlEvent(event);
        Run(settle);
    }

    // Every key a player would try on the runner: typed letters, then Space and the arrows, each
    // given time for the move it would start.
    void PressTheRunnersKeys() {
        for (const char* letter : {"w", "a", "s", "d"}) {
            std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(*letter))));
            Play({"key " + key, std::string("text ") + letter}, 50);
        }
        for (const char* key : {"Space", "Left", "Right", "Up", "Down"}) Play({std::string("key ") + key}, 50);
    }

    // A chat-like field on the race canvas, over the top of the lanes.
    engine::InputField* AddField() {
        engine::GameObject* box = engine::GameObject::Create("Message Field", canvas_);
        box->AddComponent<engine::UiRect>()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 120.0f}, {320.0f, 44.0f});
        box->AddComponent<engine::UiImage>();
        auto* field = box->AddComponent<engine::InputField>();
        engine::GameObject* label = engine::GameObject::Create("Text", box);
        field->textComponent = label->AddComponent<engine::UiText>();
        return field;
    }

    engine::EventSystem& events() { return engine::EventSystem::Of(*engine_); }

    engine::GameObject* canvas_ = nullptr;
    engine::GameObject* runner_ = nullptr;
    RunnerWatch watch_;
    bool watching_ = false;
};

TEST_F(OutsideRaceTest, WithoutAFieldTheRunnersKeysSteerJumpAndSlide) {
    StartTheRace();
    Watch();
    PressTheRunnersKeys();
    EXPECT_GT(watch_.moves, 0);
    EXPECT_GT(watch_.jumps, 0);
    EXPECT_GT(watch_.ducks, 0);
    EXPECT_TRUE(watch_.jumped);
    EXPECT_TRUE(watch_.slid);
    EXPECT_GT(watch_.sideways(), 0.5f);
}

TEST_F(OutsideRaceTest, AFocusedFieldOnTheRaceCanvasTakesEveryKeyAndTheRunnerRunsStraight) {
    StartTheRace();
    engine::InputField* field = AddField();
    Run(1);
    events().SetSelected(field->gameObject());
    ASSERT_TRUE(field->isFocused());
    Watch();
    PressTheRunnersKeys();
    EXPECT_EQ(field->text(), "wasd");
    EXPECT_TRUE(field->isFocused()) << "the arrows kept to the field";
    EXPECT_EQ(events().currentSelected(), field->gameObject());
    EXPECT_EQ(watch_.moves, 0);
    EXPECT_EQ(watch_.jumps, 0);
    EXPECT_EQ(watch_.ducks, 0);
    EXPECT_FALSE(watch_.jumped);
    EXPECT_FALSE(watch_.slid);
    EXPECT_LT(watch_.sideways(), 0.01f);

    // Enter ends the editing: from then on the same keys reach the runner again.
    Play({"key Return"}, 2);
    ASSERT_FALSE(field->isFocused());
    events().SetSelected(nullptr);
    Play({"key Up"}, 50);
    EXPECT_GT(watch_.jumps, 0);
    EXPECT_EQ(field->text(), "wasd");
}

// The message box of the race canvas, shown as the game shows a notice: its OK becomes the focus
// target and takes the focus; every way a player can press it closes the box. A server's error,
// since confirming a lost connection leaves the race for the menu.
TEST_F(OutsideRaceTest, TheMessageBoxsOkTakesTheFocusAndEveryDeviceClosesTheBox) {
    StartTheRace();
    engine::GameObject* box = canvas_->FindDescendant("Screen - Message Box");
    engine::GameObject* text = canvas_->FindDescendant("Server Error - Text");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(text, nullptr);
    const engine::DrawingSurface surface = engine::RenderServer::Of(*engine_).surface();
    struct Case {
        const char* device;
        // The lines that press OK; "@" stands for OK's centre on the screen.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"keyboard", {"key Return"}},
        {"gamepad", {"pad a"}},
        {"mouse", {"click @"}},
        {"touch", {"touch down @", "touch up @"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        rampion::UIUtils::ShowMessage(text);
        engine::GameObject* ok = rampion::UIUtils::messageOkButton();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->name(), "Button OK");
        EXPECT_EQ(rampion::UIUtils::FocusTarget(), ok);
        // Shown and settled: its show animation has ended where a pointer finds it.
        Run(60);
        ASSERT_TRUE(box->activeInHierarchy());
        ASSERT_TRUE(ok->activeInHierarchy());
        EXPECT_EQ(events().currentSelected(), ok);
        const std::optional<engine::ScreenRect> drawn = engine::OverlaySystem::DrawnRect(*ok, surface);
        ASSERT_TRUE(drawn);
        const glm::vec2 centre = drawn->center() * surface.pixelsPerPoint();
        EXPECT_EQ(events().ControlAt(drawn->center()), ok->GetComponent<engine::Selectable>());
        const std::string at = std::to_string(static_cast<int>(centre.x)) + " " + std::to_string(static_cast<int>(centre.y));
        std::vector<std::string> lines;
        for (std::string line : c.lines) {
            if (const auto mark = line.find('@'); mark != std::string::npos) line.replace(mark, 1, at);
            lines.push_back(line);
        }
        for (const std::string& line : lines) Play({line}, 0);
        Run(120);
        EXPECT_FALSE(box->activeInHierarchy()) << "OK closed the box";
    }
}

}  // namespace
