// The race link's side of sending: the pace of its datagrams, their sequences and contents, the
// record of sent datagrams, and how long an event rides along.
#include <cmath>

#include "net/SyncFixture.h"

namespace net_test {
namespace {

// A step fine enough to see the pace to within a millisecond (and exact in binary).
constexpr float kFineStep = 1.0f / 1024.0f;

// updateInterval is in milliseconds but expectedInterval in seconds, so Asked100 pairs 100 with
// 0.1f. The name becomes the suffix of the generated test's name and must be unique in the list.
struct PaceCase {
    const char* name;
    int32_t updateInterval;
    bool finished;  // the local runner has crossed the finish line
    float expectedInterval;
};

// Hands the fine step to SyncTest in place of its default, because the gaps below are allowed to
// vary by just one frame.
class SyncPaceTest : public SyncTest, public testing::WithParamInterface<PaceCase> {
protected:
    SyncPaceTest() : SyncTest(kFineStep) {}
};

TEST_P(SyncPaceTest, SendsAtTheAssignedIntervalButNeverFasterThan40Milliseconds) {
    const PaceCase& pace = GetParam();
    Open(LinkSettings::Interval(pace.updateInterval));
    // Published ahead of the measured frames, so the loop runs wholly at the pace that follows the
    // finish.
    if (pace.finished) Publish(GameFinishedEvent());
    // Each datagram carries the engine time of the frame before it as its meters, so the pace
    // can be read off the datagrams however late they are read.
    for (int i = 0; i < 1500; ++i) {
        // Must come before Frames(1), so that the meters are in place when that frame sends. 1500
        // frames of 1/1024 s make about 1.46 s, room for some 7 datagrams even at 0.2 s apart.
        Publish(CurrentMeterEvent(engine::Time::time()));
        Frames(1);
    }
    const uint32_t sent = sync->NextSequence();
    // Sequence 0 is not read back, so 5 sent leaves at least 4 stamps and 3 gaps. With fewer, the
    // loops below could pass while comparing next to nothing.
    ASSERT_GE(sent, 5u);
    std::vector<float> stamps;
    for (uint32_t sequence = 1; sequence < sent; ++sequence) {
        std::optional<ClientDatagram> datagram = server.ReceiveSequence(sequence);
        ASSERT_TRUE(datagram.has_value());
        stamps.push_back(datagram->message.Position->Z);
    }
    for (size_t i = 1; i < stamps.size(); ++i) {
        const float gap = stamps[i] - stamps[i - 1];
        // Sending happens on whole frames: 0.04 s is 40.96 frames, so a datagram leaves after 41,
        // or 0.04004 s, inside the one-frame allowance. A sender that carried the fraction over
        // would at times leave after 40 frames, 0.03906 s, and fail here. The 1e-5f only absorbs
        // float rounding.
        EXPECT_GE(gap, pace.expectedInterval - 1e-5f) << "between datagrams " << i << " and " << i + 1;
        EXPECT_LE(gap, pace.expectedInterval + kFineStep + 1e-5f) << "between datagrams " << i << " and " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Intervals, SyncPaceTest,
                         testing::Values(PaceCase{"Asked20", 20, false, 0.04f}, PaceCase{"Asked40", 40, false, 0.04f},
                                         PaceCase{"Asked100", 100, false, 0.1f},
                                         PaceCase{"AfterTheFinish", 40, true, 0.2f}),
                         [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

using SyncSendTest = SyncTest;

TEST_F(SyncSendTest, SendsNothingBeforeTheLevelHasLoaded) {
    Join();
    Frames(30);
    EXPECT_FALSE(sync->LinkOpen());
    EXPECT_EQ(sync->NextSequence(), 0u);
    // The counter shows that no sequence was used up; waiting 50 ms on the server's side shows
    // that nothing went out uncounted either.
    EXPECT_FALSE(server.ReceiveRaw(std::chrono::milliseconds(50)).has_value());
}

TEST_F(SyncSendTest, FirstDatagramCarriesTheIdentityTheRunnerAndTheSteering) {
    Join();
    // Both events come before the scene has loaded, so the first datagram must carry state
    // gathered while nothing could be sent yet.
    Publish(CurrentMeterEvent(42.5f));
    Publish(InputMoveEvent(glm::vec2(-0.75f, 0.3f)));
    Publish(SceneLoadedEvent("Planet"));
    Frames(1);
    std::optional<ClientDatagram> datagram = server.Receive();
    ASSERT_TRUE(datagram.has_value());
    const Message& envelope = datagram->envelope;
    EXPECT_EQ(envelope.Id, std::optional<std::string>("client-7"));
    EXPECT_EQ(envelope.Sequence, 0u);
    EXPECT_EQ(envelope.Ack, 0u);
    EXPECT_EQ(envelope.AckField, 0);
    EXPECT_EQ(envelope.AckWait, 0u);
    EXPECT_EQ(envelope.Code, 0u);
    const PlayerMessage& message = datagram->message;
    EXPECT_EQ(message.Sequence, 0);
    EXPECT_EQ(message.Duration, 0);
    EXPECT_EQ(message.Position, std::optional<Vector3>(Vector3(0.5f, 1.25f, 42.5f)));
    // Only the x of the steering input travels; its y of 0.3 is dropped and Direction has 0 there.
    EXPECT_EQ(message.Direction, std::optional<Vector3>(Vector3(-0.75f, 0.0f, 0.0f)));
    EXPECT_TRUE(message.Events.empty());
}

TEST_F(SyncSendTest, SequencesRiseByOneAndTheRecordKeepsTheLast32) {
    Open();
    while (sync->NextSequence() < 40) Frames(1);
    for (uint32_t sequence = 1; sequence < 40; ++sequence) {
        std::optional<ClientDatagram> datagram = server.ReceiveSequence(sequence);
        ASSERT_TRUE(datagram.has_value());
        EXPECT_EQ(datagram->message.Sequence, static_cast<int32_t>(sequence));
    }
    EXPECT_EQ(server.HighestUntilQuiet(), std::optional<uint32_t>(39u)) << "more datagrams than sequences";
    std::vector<uint32_t> expected;
    // Sequences 0 to 39 have been used, so a record of 32 starts at 39 - 31 = 8 and lists them in
    // rising order.
    for (uint32_t sequence = 8; sequence <= 39; ++sequence) expected.push_back(sequence);
    EXPECT_EQ(sync->SentSequences(), expected);
    // An empty optional means the sequence has left the record, which is a different answer from a
    // recorded but unacknowledged one.
    EXPECT_FALSE(sync->IsAcknowledged(7).has_value());
}

// An event recorded at match time 5000 rides along until the match time has gone 1000 ms on.
TEST_F(SyncSendTest, AnEventRidesAlongForOneSecondOfMatchTime) {
    Open();
    Deliver(Update(1, 5000));
    Publish(PlayerJumpEvent(glm::vec3(0.0f, 0.0f, 0.0f)));
    struct Step {
        int32_t matchTime;
        bool included;
    };
    for (const Step step : {Step{5000, true}, Step{5500, true}, Step{5999, true}, Step{6000, false}, Step{6500, false}}) {
        // The match time already stands at 5000 for the first step, so that step needs no new
        // update.
        if (step.matchTime != 5000) Deliver(Update(2, step.matchTime));
        std::optional<ClientDatagram> datagram = NextDatagram();
        ASSERT_TRUE(datagram.has_value());
        // The limit is exclusive: at 5999 the event is 999 ms old and still sent, at 6000 it is
        // 1000 ms old and gone. ASSERT, because the next check indexes Events[0].
        ASSERT_EQ(datagram->message.Events.size(), step.included ? 1u : 0u) << "at match time " << step.matchTime;
        if (step.included) {
            EXPECT_EQ(datagram->message.Events[0].Duration, 5000);
        }
    }
    // The expired event must leave the pending list too, not merely be left out of the datagram.
    EXPECT_TRUE(sync->PendingEvents().empty());
}

TEST_F(SyncSendTest, RunnerEventsGoOutOldestFirstWithTheirPositionsStampsAndPayloads) {
    Open();
    Deliver(Update(1, 1200));
    const glm::vec3 at(1.0f, 0.5f, 3.0f);
    Publish(PlayerJumpEvent(at));
    Publish(PlayerDuckEvent(0, at));
    Publish(PlayerStumbleEvent(0, at, -1));
    Publish(PlayerStumbleEvent(0, at, 0x01020304));
    Publish(PlayerPunchDirectionEvent(at, true));
    // Moves the match time between two groups of events. The first five must keep the stamp 1200,
    // and at 100 ms old they still share one datagram with the last two.
    Deliver(Update(2, 1300));
    Publish(PlayerPunchDirectionEvent(at, false));
    Publish(PlayerCollectedSpeedBuffEvent(0, at));

    struct Expected {
        PlayerEventType type;
        int32_t stamp;
        std::optional<std::vector<uint8_t>> payload;
    };
    // Stumble sends its obstacle number as four bytes, lowest first, so 0x01020304 becomes 04 03
    // 02 01. Punch sends its flag as one byte. The others must have no payload at all, which
    // differs from an empty one.
    const std::vector<Expected> expected = {
        {PlayerEventType::Jump, 1200, std::nullopt},
        {PlayerEventType::Duck, 1200, std::nullopt},
        {PlayerEventType::Stumble, 1200, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}},
        {PlayerEventType::Stumble, 1200, std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}},
        {PlayerEventType::Punch, 1200, std::vector<uint8_t>{1}},
        {PlayerEventType::Punch, 1300, std::vector<uint8_t>{0}},
        {PlayerEventType::Speed, 1300, std::nullopt},
    };
    std::optional<ClientDatagram> datagram = NextDatagram();
    ASSERT_TRUE(datagram.has_value());
    const std::vector<Event>& events = datagram->message.Events;
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(events[i].Type, expected[i].type);
        EXPECT_EQ(events[i].Duration, expected[i].stamp);
        EXPECT_EQ(events[i].Payload, expected[i].payload);
        EXPECT_EQ(events[i].Position, std::optional<Vector3>(Vector3(1.0f, 0.5f, 3.0f)));
    }
}

}  // namespace
}  // namespace net_test
