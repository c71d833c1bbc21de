// Attaching the bot: it needs the input to come from a scripted source, and it must not take away
// one that another driver (of the menus, say) installed and still holds.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "game/autoplay/AutoplayBot.h"
#include "runner/RunnerTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

class AutoplayAttachTest : public testing_support::EngineTest {
protected:
    AutoplayAttachTest() : EngineTest(1.0f / 60.0f) {}
    engine::InputService& service() { return engine::InputService::Of(engine()); }
};

TEST_F(AutoplayAttachTest, InstallsAScriptedSourceWhenThereIsNone) {
    GameObject* runner = runner_test::MakeRunner(0);
    rampion::AttachAutoplayBot(*runner);
    EXPECT_NE(dynamic_cast<engine::ScriptedInput*>(&service().source()), nullptr);
    EXPECT_NE(runner->GetComponent<rampion::AutoplayBot>(), nullptr);
}

TEST_F(AutoplayAttachTest, KeepsTheScriptedSourceAlreadyThereAndAddsOneBotOnly) {
    // What its owner set on it before the bot came must still arrive: a replaced source would be
    // gone with it (and its owner left holding a dangling reference).
    service().UseScriptedSource().SetAxis("Vertical", 0.7f);
    GameObject* runner = runner_test::MakeRunner(0);
    rampion::AttachAutoplayBot(*runner);
    rampion::AttachAutoplayBot(*runner);
    EXPECT_EQ(runner->GetComponentsInChildren<rampion::AutoplayBot>().size(), 1u);
    Frames(1);
    EXPECT_FLOAT_EQ(service().GetAxis("Vertical"), 0.7f);
}

TEST_F(AutoplayAttachTest, WaitsWithOneWarningWhenTheSourceIsNoLongerScripted) {
    engine::LogCapture log;
    GameObject* runner = runner_test::MakeRunner(0);
    rampion::AttachAutoplayBot(*runner);
    Frames(1);
    rampion::NotificationCenter::Publish(rampion::GameStartedEvent());
    service().SetSource(nullptr);  // the null source: the scripted one is gone
    Frames(5);
    EXPECT_EQ(log.CountContaining("AutoplayBot"), 1u);
}

}  // namespace
