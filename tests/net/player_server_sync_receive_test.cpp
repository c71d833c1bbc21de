// The race link's side of receiving: world updates handed to the game on the main thread in
// arrival order, acknowledgements, strangers kept out, and failed receives reported once.
#include "net/SyncFixture.h"

namespace net_test {
namespace {

using SyncReceiveTest = SyncTest;

std::vector<int32_t> PublishedDurations(const BusLog& bus) {
    std::vector<int32_t> durations;
    for (const WorldUpdateEvent& event : bus.All<WorldUpdateEvent>()) durations.push_back(event.Update->Duration);
    return durations;
}

TEST_F(SyncReceiveTest, UpdatesThatArriveBetweenTwoFramesAreAllPublishedInTheNextInOrder) {
    Open();
    bus.Watch<GameStartedEvent>();
    ServerSends({Update(0, -3000), Update(0, -2000), Update(1, 40)});
    EXPECT_TRUE(bus.All<WorldUpdateEvent>().empty()) << "published off the main thread";
    Frames(1);
    EXPECT_EQ(PublishedDurations(bus), (std::vector<int32_t>{-3000, -2000, 40}));
    EXPECT_EQ(sync->duration, 40);
    EXPECT_EQ(sync->QueuedWorldUpdates(), 0u);
    // The match controller has taken the first update with a tick above 0 as the start.
    EXPECT_EQ(bus.All<GameStartedEvent>().size(), 1u);
    Frames(1);
    EXPECT_EQ(PublishedDurations(bus).size(), 3u);
}

TEST_F(SyncReceiveTest, TheServersAcknowledgementsMarkTheSentRecords) {
    Open();
    while (sync->NextSequence() < 10) Frames(1);
    // 9 received, and of the ones before it 8 (bit 0) and 6 (bit 2); 7 and 5 are missing.
    server.Send(Update(1, 100), 9, 0b101);
    ASSERT_TRUE(WaitUntil([&] { return sync->IsAcknowledged(9) == std::optional<bool>(true); }));
    for (const auto& [sequence, acknowledged] :
         std::vector<std::pair<uint32_t, bool>>{{9, true}, {8, true}, {7, false}, {6, true}, {5, false}, {0, false}})
        EXPECT_EQ(sync->IsAcknowledged(sequence), std::optional<bool>(acknowledged)) << "sequence " << sequence;
}

TEST_F(SyncReceiveTest, DatagramsFromAnotherSenderNeverReachTheGame) {
    Open();
    LoopbackSocket stranger;
    // A well-formed update with the right key, only from the wrong address.
    stranger.SendTo(server.Datagram(Update(1, 111)), *server.client());
    ServerSends({Update(1, 222), Update(2, 333)});
    Frames(1);
    EXPECT_EQ(PublishedDurations(bus), (std::vector<int32_t>{222, 333}));
    EXPECT_EQ(sync->FailedReceives(), 0u);
}

// Each bad datagram is one failed receive; the game hears of the lost link once.
TEST_F(SyncReceiveTest, FailedReceivesAreReportedOnceAndTheLinkIsRemoved) {
    Open();
    WorldUpdate badEvent = Update(1, 100);
    Event collect;
    collect.Type = static_cast<PlayerEventType>(9);
    badEvent.Players[0].Events.push_back(collect);
    const rampion::ProtocolModel& model = rampion::ProtocolModel::Instance();
    const std::vector<Bytes> bad = {
        Bytes{0xFF, 0xFF, 0xFF},                                                   // no envelope at all
        model.Encode(Message(std::nullopt, 0, 0, 0, 0, 0, std::nullopt)),          // an envelope without Data
        server.Datagram(badEvent),                                                 // an update that cannot be
    };
    for (const Bytes& datagram : bad) server.SendRaw(datagram);
    ASSERT_TRUE(WaitUntil([&] { return sync->FailedReceives() == bad.size(); }));
    Frames(3);
    const std::vector<NetworkErrorEvent> errors = bus.All<NetworkErrorEvent>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].ErrorMessage.empty());
    EXPECT_EQ(Sync(), nullptr);
    EXPECT_TRUE(bus.All<WorldUpdateEvent>().empty());
}

TEST_F(SyncReceiveTest, ASocketErrorIsAReceiveErrorToo) {
    // Nobody listens at the port: the system refuses the first datagram.
    std::string closedPort;
    {
        TestUdpServer gone;
        closedPort = gone.portText();
    }
    Join(LinkSettings::Server("127.0.0.1", closedPort));
    Publish(SceneLoadedEvent("Planet"));
    Frames(1);
    // No frame runs, so nothing is sent that could take the refusal before the receiver does.
    ASSERT_TRUE(WaitUntil([&] { return sync->FailedReceives() >= 1; }));
    Frames(1);
    const std::vector<NetworkErrorEvent> errors = bus.All<NetworkErrorEvent>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ErrorMessage.find("refused"), std::string::npos) << errors[0].ErrorMessage;
    EXPECT_EQ(Sync(), nullptr);
}

}  // namespace
}  // namespace net_test
