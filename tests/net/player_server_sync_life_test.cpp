// The race link's life: opening (and failing to), the watchdog on a silent server, switching off
// after the race, the app going to the background, destruction, and its place on the runner.
#include "content/runner/RunnerTemplates.h"
#include "engine/scene/Engine.h"
#include "game/runner/PlayerController.h"
#include "net/SyncFixture.h"

namespace net_test {
namespace {

using SyncLifeTest = SyncTest;

struct SilenceCase {
    const char* name;
    int updatesBeforeSilence;
};

class SyncTimeoutTest : public SyncTest, public testing::WithParamInterface<SilenceCase> {
protected:
    // Coarser, so that twenty seconds pass in few frames; still exact in binary.
    SyncTimeoutTest() : SyncTest(1.0f / 16.0f) {}
};

// The watchdog hears only the server: datagrams going out keep nothing alive.
TEST_P(SyncTimeoutTest, ServerSilentFor20SecondsIsATimeoutAlthoughSendingGoesOn) {
    Open();
    for (int i = 0; i < GetParam().updatesBeforeSilence; ++i) {
        Frames(8);
        Deliver(Update(1 + i, 100 * i));
    }
    const float lastHeard = engine::Time::time();
    const uint32_t firstSilent = sync->NextSequence();
    // Reading along keeps the server's buffer from overflowing.
    RunUntil(lastHeard, PlayerServerSync::worldUpdateTimeout - 0.25f, [&] { server.Drain(); });
    EXPECT_TRUE(bus.All<NetworkErrorEvent>().empty()) << "too early";
    // One datagram a frame all along, and they reach the server.
    const uint32_t lastSilent = sync->NextSequence() - 1;
    EXPECT_GE(lastSilent - firstSilent, 300u);
    EXPECT_TRUE(server.Reached(lastSilent));
    RunUntil(lastHeard, PlayerServerSync::worldUpdateTimeout + 0.25f);
    const std::vector<NetworkErrorEvent> errors = bus.All<NetworkErrorEvent>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorMessage, "Server timeout!");
    EXPECT_TRUE(log.Contains("nextWorldUpdateTimeout"));
    EXPECT_EQ(Sync(), nullptr);
    // The race goes on without the link, and without its reports; the match controller no
    // longer takes world updates.
    Frames(10);
    EXPECT_EQ(bus.All<NetworkErrorEvent>().size(), 1u);
    bus.Watch<PlayerUpdateEvent>();
    Publish(WorldUpdateEvent(std::make_shared<const WorldUpdate>(Update(9, 9000))));
    EXPECT_TRUE(bus.All<PlayerUpdateEvent>().empty());
}

INSTANTIATE_TEST_SUITE_P(Silence, SyncTimeoutTest,
                         testing::Values(SilenceCase{"ServerNeverAnswers", 0}, SilenceCase{"ServerFallsSilent", 3}),
                         [](const testing::TestParamInfo<SilenceCase>& info) { return std::string(info.param.name); });

struct BadEndpointCase {
    const char* name;
    const char* host;
    const char* port;
    const char* saysWhat;  // a word the error's text must contain
};

class SyncBadEndpointTest : public SyncTest, public testing::WithParamInterface<BadEndpointCase> {};

TEST_P(SyncBadEndpointTest, AnUnusableServerAddressIsANetworkErrorWithoutAThread) {
    const BadEndpointCase& bad = GetParam();
    Join(LinkSettings::Server(bad.host, bad.port));
    Publish(SceneLoadedEvent("Planet"));
    EXPECT_FALSE(sync->LinkOpen());
    EXPECT_FALSE(sync->Receiving());
    Frames(2);
    const std::vector<NetworkErrorEvent> errors = bus.All<NetworkErrorEvent>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ErrorMessage.find(bad.saysWhat), std::string::npos) << errors[0].ErrorMessage;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, bad.saysWhat));
    EXPECT_EQ(Sync(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Endpoints, SyncBadEndpointTest,
    testing::Values(BadEndpointCase{"Letters", "127.0.0.1", "port", "port"},
                    BadEndpointCase{"Empty", "127.0.0.1", "", "port"},
                    BadEndpointCase{"TrailingJunk", "127.0.0.1", "9000x", "port"},
                    BadEndpointCase{"Negative", "127.0.0.1", "-9000", "port"},
                    BadEndpointCase{"Blank", "127.0.0.1", " 9000", "port"},
                    BadEndpointCase{"TooLarge", "127.0.0.1", "65536", "port"},
                    BadEndpointCase{"Zero", "127.0.0.1", "0", "port"},
                    BadEndpointCase{"UnknownHost", "no-such-host.invalid", "9000", "resolve"},
                    BadEndpointCase{"NoHost", "", "9000", "host"}),
    [](const testing::TestParamInfo<BadEndpointCase>& info) { return std::string(info.param.name); });

TEST_F(SyncLifeTest, OneSecondAfterAllRunnersFinishedNothingIsSentOrDeliveredAndNoWatchdogFires) {
    Open();
    Publish(AllPlayersFinishedEvent());
    const float finishedAt = engine::Time::time();
    RunUntil(finishedAt, 0.9f);
    EXPECT_TRUE(sync->enabled());
    EXPECT_GT(sync->NextSequence(), 15u);
    RunUntil(finishedAt, 1.1f);
    EXPECT_FALSE(sync->enabled());
    EXPECT_FALSE(sync->Receiving());
    const uint32_t sent = sync->NextSequence();
    ASSERT_TRUE(server.Reached(sent - 1));
    server.Send(Update(1, 100));
    RunUntil(finishedAt, 1.1f + PlayerServerSync::worldUpdateTimeout * 2.0f);
    EXPECT_EQ(sync->NextSequence(), sent);
    EXPECT_EQ(server.HighestUntilQuiet(), std::optional<uint32_t>(sent - 1));
    EXPECT_TRUE(bus.All<NetworkErrorEvent>().empty());
    EXPECT_TRUE(bus.All<WorldUpdateEvent>().empty());
}

TEST_F(SyncLifeTest, PausingTheAppDisconnectsOnceAndRemovesTheLinkForGood) {
    Open();
    // The frame that removes the link may still send this one.
    const uint32_t lastAllowed = sync->NextSequence();
    engine().SetPaused(true);
    EXPECT_EQ(bus.All<PlayerDisconnectEvent>().size(), 1u);
    Frames(1);
    EXPECT_EQ(Sync(), nullptr);
    engine().SetPaused(false);
    engine().SetPaused(true);
    Frames(5);
    EXPECT_EQ(bus.All<PlayerDisconnectEvent>().size(), 1u);
    EXPECT_TRUE(bus.All<NetworkErrorEvent>().empty());
    Frames(10);
    EXPECT_LE(server.HighestUntilQuiet().value_or(0), lastAllowed) << "sent after the link was removed";
}

TEST_F(SyncLifeTest, DestroyingTheRunnerWakesAndJoinsTheBlockedReceiver) {
    Open();
    Deliver(Update(1, 40));
    const uint32_t lastAllowed = sync->NextSequence();
    engine::Destroy(runner);
    Frames(1);  // destroyed at the end of this frame; returning at all means the receiver was woken
    runner = nullptr;
    Frames(10);
    EXPECT_LE(server.HighestUntilQuiet().value_or(0), lastAllowed);
}

class ShippedRunnerTest : public SyncTest {
protected:
    ~ShippedRunnerTest() override { RunnerHooks::Current() = {}; }

    const engine::GameObject* Template(const char* prefix) {
        content::runner::RegisterRunnerTemplates(engine());
        return engine().LoadTemplate(PlayerController::TemplatePath(kRunnerTemplateFolder, prefix, "Tamarek",
                                                                    content::runner::OutfitNames().front()));
    }
};

// Offline the spawner switches the link off before it starts, so it never opens.
TEST_F(ShippedRunnerTest, TheLocalRunnerTemplateCarriesTheLinkAndTheSpawnerCanSwitchItOff) {
    const engine::GameObject* opponent = Template(kNpcTemplatePrefix);
    ASSERT_NE(opponent, nullptr);
    EXPECT_TRUE(opponent->GetComponentsInChildren<PlayerServerSync>(true).empty());
    const engine::GameObject* local = Template(kPlayerTemplatePrefix);
    ASSERT_NE(local, nullptr);
    engine::GameObject* player = engine().Instantiate(*local);
    PlayerServerSync* link = player->GetComponent<PlayerServerSync>();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(RunnerHooks::Current().disableRealTimeSync);
    RunnerHooks::Current().disableRealTimeSync(*player);
    JoinMatch();
    Frames(1);
    Publish(SceneLoadedEvent("Planet"));
    Frames(5);
    EXPECT_FALSE(link->enabled());
    EXPECT_FALSE(link->LinkOpen());
    EXPECT_FALSE(server.ReceiveRaw(std::chrono::milliseconds(50)).has_value());
}

// Online the runner's own parts hear the lost link too (the runner stops); the link still goes.
TEST_F(ShippedRunnerTest, OnlineTheShippedRunnerTalksToTheServerUntilTheLinkIsLost) {
    const engine::GameObject* local = Template(kPlayerTemplatePrefix);
    ASSERT_NE(local, nullptr);
    JoinMatch();
    runner = engine().Instantiate(*local);
    sync = Sync();
    ASSERT_NE(sync, nullptr);
    Frames(1);
    Publish(SceneLoadedEvent("Planet"));
    Frames(1);
    ASSERT_TRUE(server.Receive().has_value());
    Deliver(Update(0, -5000));
    EXPECT_EQ(bus.All<WorldUpdateEvent>().size(), 1u);
    server.SendRaw(Bytes{0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(WaitUntil([&] { return sync->FailedReceives() == 1; }));
    Frames(2);
    EXPECT_EQ(bus.All<NetworkErrorEvent>().size(), 1u);
    EXPECT_EQ(Sync(), nullptr);
    EXPECT_FALSE(runner->activeSelf());
}

}  // namespace
}  // namespace net_test
