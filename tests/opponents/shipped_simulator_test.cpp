// The boot scene's simulator object, as the game ships it.
#include <gtest/gtest.h>

#include "support/TestDataDir.h"

#include <filesystem>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/SpeedController.h"

namespace opponents_test {
namespace {

// Called at both ends of the test, so that the engine starts with fresh singletons and the next
// test in the process does not meet this one's.
void ResetSingletons() {
    rampion::SceneController::ResetForTests();
    rampion::GameController::ResetForTests();
    rampion::ServerSimulator::ResetForTests();
    rampion::StorageManager::ResetForTests();
    rampion::StorageController::ResetForTests();
}

TEST(ShippedSimulatorTest, ScriptedFirstRacesThenThreeOpponentsWithTheLocalRunnersSpeedModel) {
    engine::log::SetConsoleEnabled(false);
    ResetSingletons();
    const std::string dataDir = testing_support::TestDataDir("opponents-shipped");
    // Files left by an earlier run would otherwise be there when the scene loads.
    std::filesystem::remove_all(dataDir);
    engine::Platform::SetDataDirectory(dataDir);
    {
        // The inner scope destroys the engine before the data directory and the singletons are
        // reset below it.
        engine::Engine engine;
        content::RegisterScenes(engine);
        ASSERT_TRUE(engine.LoadScene(content::kBootScene));
        engine.Frame();
        engine::GameObject* object = engine.Find("Server Simulator");
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(object, nullptr);
        const auto* simulator = object->GetComponent<rampion::ServerSimulator>();
        ASSERT_NE(simulator, nullptr);
        EXPECT_FALSE(simulator->forceTestScene);
        EXPECT_EQ(simulator->npcCount, 3);
        EXPECT_FALSE(simulator->autoStart);
        // Two null pointers would also compare equal, so the check after this one is needed to
        // prove that the component exists.
        EXPECT_EQ(simulator->speedController, object->GetComponent<rampion::SpeedController>());
        EXPECT_NE(simulator->speedController, nullptr);
        // The singleton must be the scene's own component, not a second simulator.
        EXPECT_EQ(rampion::ServerSimulator::Instance(), simulator);
    }
    engine::Platform::SetDataDirectory("");
    ResetSingletons();
}

}  // namespace
}  // namespace opponents_test
