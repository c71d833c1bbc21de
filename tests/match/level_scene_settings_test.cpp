// What a level scene is built for, and where its parts find it: in their own scene first, then
// in the loaded level scene, and only for a scene built without it from the match controller.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameControllerFixture.h"
#include "game/match/LevelSceneSettings.h"

namespace match_test {
namespace {

class LevelSceneSettingsTest : public GameControllerTest {
protected:
    // A scene as the scene builder leaves it, for a match of its own.
    engine::GameObject* LevelScene(const char* name, int32_t tileCount) {
        engine().CreateScene(name);
        auto* holder = engine::GameObject::Create(kLevelSceneSettingsObject)->AddComponent<LevelSceneSettingsHolder>();
        holder->settings.track.tileCount = tileCount;
        holder->settings.assignment = std::make_shared<JoinMatchMessage>();
        holder->settings.key = {static_cast<uint8_t>(tileCount)};
        return engine::GameObject::Create(std::string("Runner in ") + name);
    }
};

TEST_F(LevelSceneSettingsTest, TheControllerHandsItsSettingsTheAssignmentItselfAndTheKey) {
    controller->tileCount = 44;
    controller->speedCatchUpFactor = 1.25f;
    LevelSceneSettings before = controller->SettingsForLevelScene();
    EXPECT_EQ(before.assignment, nullptr);
    EXPECT_FALSE(before.track.level);
    EXPECT_EQ(before.track.tileCount, 44);

    Join({Player(0), Player(1)});
    const LevelSceneSettings settings = controller->SettingsForLevelScene();
    EXPECT_EQ(settings.assignment, controller->JoinMatch());  // the same record, not a copy
    ASSERT_TRUE(settings.track.level);
    EXPECT_EQ(settings.track.level->type, "Planet");
    EXPECT_EQ(settings.track.level->seed1, 11);
    EXPECT_EQ(settings.track.level->seed2, 22);
    EXPECT_FLOAT_EQ(settings.track.speedCatchUpFactor, 1.25f);
    EXPECT_EQ(settings.key, controller->encData);
    EXPECT_EQ(settings.key.size(), 5u);

    // An assignment without a level has no seeds to build a track from.
    auto levelless = std::make_shared<JoinMatchMessage>(*Assignment({Player(0)}, 0));
    levelless->levelProperties.reset();
    Publish(JoinMatchEvent(levelless));
    EXPECT_NE(controller->SettingsForLevelScene().assignment, nullptr);
    EXPECT_FALSE(controller->SettingsForLevelScene().track.level);
}

TEST_F(LevelSceneSettingsTest, PartsReadTheirOwnScenesSettingsBeforeAnyOther) {
    Join({Player(0)});
    controller->tileCount = 12;
    engine::GameObject* menuObject = engine::GameObject::Create("Menu object");
    // Without any level scene settings: the controller's, as they are now.
    EXPECT_EQ(LevelSceneSettingsFor(menuObject).track.tileCount, 12);
    EXPECT_EQ(LevelSceneSettingsFor(nullptr).assignment, controller->JoinMatch());

    engine::GameObject* first = LevelScene("Wildwest", 30);
    engine::GameObject* second = LevelScene("Zone", 40);
    // A later match does not reach into a scene built for an earlier one.
    controller->tileCount = 13;
    Join({Player(0), Player(1)});
    const LevelSceneSettings ofFirst = LevelSceneSettingsFor(first);
    EXPECT_EQ(ofFirst.track.tileCount, 30);
    EXPECT_EQ(ofFirst.key, std::vector<uint8_t>{30});
    EXPECT_NE(ofFirst.assignment, controller->JoinMatch());
    EXPECT_EQ(LevelSceneSettingsFor(second).track.tileCount, 40);
}

}  // namespace
}  // namespace match_test
