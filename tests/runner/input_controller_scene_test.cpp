// The game's scenes hold exactly one input controller from the boot scene on: the menu hears the
// back key and the level scene the runner's input, and no scene load ever doubles or drops a frame's
// messages.
#include <gtest/gtest.h>

#include "support/GameScenesFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/SceneEvents.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/InputController.h"
#include "runner/InputMessageLog.h"

using testing_support::InputMessageLog;

namespace {

class InputControllerSceneTest : public testing_support::GameScenesTest {
protected:
    InputControllerSceneTest() : GameScenesTest("input-controller-scene") {
        scripted_ = &engine::InputService::Of(*engine_).UseScriptedSource();
    }
    size_t Controllers() const { return engine_->FindObjectsOfType<rampion::InputController>(true).size(); }
    std::string ActiveScene() const { return engine_->activeScene() ? engine_->activeScene()->name() : ""; }

    InputMessageLog log_;
    engine::ScriptedInput* scripted_ = nullptr;
};

TEST_F(InputControllerSceneTest, OneControllerServesTheMenuAndTheLevelAcrossTheLoad) {
    engine_->LoadScene(content::kBootScene);
    // The menu waits for the save file, which is read on a worker thread: give it real time, but
    // never wait forever.
    for (int i = 0; i < 10000 && ActiveScene() != content::kMenuScene; ++i) {
        engine_->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ActiveScene(), content::kMenuScene);
    EXPECT_EQ(Controllers(), 1u);
    log_.Take();

    scripted_->Press("Cancel");
    engine_->Frame();
    EXPECT_EQ(log_.Take(), "Cancel") << "the menu's back key";

    // A stick held up jumps in every frame: exactly once per frame, all through the level's load.
    const std::string level = content::LevelSceneNames().front();
    scripted_->SetAxis("Vertical", 1);
    rampion::NotificationCenter::Publish(rampion::LoadSceneEvent(level));
    for (int frame = 0; frame < 60; ++frame) {
        engine_->Frame();
        EXPECT_EQ(log_.Take(), "Jump") << "frame " << frame << " of the load";
        EXPECT_EQ(Controllers(), 1u) << "frame " << frame << " of the load";
    }
    EXPECT_EQ(ActiveScene(), level);
}

}  // namespace
