// The bot punches an opponent within reach through the punch button, and leaves one out of reach
// alone.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/runner/InputController.h"
#include "game/runner/PlayerController.h"
#include "runner/RunnerTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using rampion::NotificationCenter;

namespace {

class AutoplayPunchTest : public testing_support::EngineTest {
protected:
    AutoplayPunchTest() : EngineTest(1.0f / 60.0f) {}

    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine().Frame();
            NotificationCenter::Publish(rampion::UpdateEvent(engine::Time::time(), engine::Time::deltaTime()));
        }
    }

    runner_test::RunnerMessages seen;
};

TEST_F(AutoplayPunchTest, PunchesAnOpponentInReachAndNotOneOutOfReach) {
    runner_test::MakeGround();
    GameObject::Create("Input")->AddComponent<rampion::InputController>();
    GameObject* runner = runner_test::MakeRunner(0);
    rampion::AttachAutoplayBot(*runner);
    GameObject* opponent = GameObject::Create("Opponent");
    opponent->transform().localPosition = {1.0f, 0.0f, 1.0f};
    auto* spawner = GameObject::Create("Player Controller")->AddComponent<rampion::PlayerController>();
    Tick(1);
    // As the spawner would have made them: the local runner first.
    spawner->players = {runner, opponent};
    NotificationCenter::Publish(rampion::CountDownStartedEvent());
    Tick(5);
    NotificationCenter::Publish(rampion::GameStartedEvent());

    // The runner allows no punch in the first second; the bot keeps trying, once a second.
    Tick(50);
    EXPECT_EQ(seen.punches, 0);
    Tick(80);
    EXPECT_GE(seen.punches, 1);
    EXPECT_LE(seen.punches, 2);

    opponent->transform().localPosition = {1.0f, 0.0f, 2.5f};  // too far ahead
    const int before = seen.punches;
    Tick(180);
    EXPECT_EQ(seen.punches, before);
    opponent->transform().localPosition = {-1.6f, 0.0f, 0.0f};  // too far to the side
    Tick(180);
    EXPECT_EQ(seen.punches, before);
}

}  // namespace
