// The race protocol's codec: exact bytes of the encoder, the decoding rules, the errors, the
// scrambling and the two datagram helpers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "net/ProtocolSamples.h"
#include "shared/net/ProtocolCodec.h"

namespace {

using namespace rampion;
using protocol_samples::Concat;
using protocol_samples::Hex;
using protocol_samples::ToHex;

const ProtocolModel& Model() { return ProtocolModel::Instance(); }

// A length-delimited field of one of the protocol's small field numbers.
Bytes LengthField(uint32_t field, const Bytes& body) {
    // The tag is written as a single byte, so the field number must be 15 or less: field 4 gives 4
    // << 3 | 2 = 0x22, but 16 would give 0x82, whose high bit tells a reader that the tag goes on
    // in the next byte.
    Bytes bytes{static_cast<uint8_t>(field << 3 | 2)};
    // The length goes out seven bits at a time, lowest first, with the high bit set on each byte
    // but the last: 300 becomes ac 02. The exit test comes after the push, so an empty body still
    // gets its one length byte, 00.
    for (size_t length = body.size(); ; length >>= 7) {
        bytes.push_back(static_cast<uint8_t>(length >= 0x80 ? (length & 0x7f) | 0x80 : length));
        if (length < 0x80) break;
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// One field of every wire type a reader must step over, with numbers no record knows.
Bytes UnknownFields() {
    // Field numbers from 16 up need a tag of two bytes: a0 06 is 0x20 + 6 * 128 = 800, which is
    // 100 << 3 with wire type 0. So a reader has to take the tag itself as a varint before it can
    // skip the value.
    return Hex("a0 06 96 01"                  // field 100, varint 150
               "a9 06 01 02 03 04 05 06 07 08"  // field 101, 64-bit
               "7a 03 0a 0b 0c"                 // field 15, three bytes
               "4d 11 22 33 44");               // field 9, 32-bit
}

TEST(ProtocolEncoding, WritesTheExactBytes) {
    struct Case {
        const char* what;
        Bytes encoded;
        const char* expected;
    };
    Event stumble;
    stumble.Type = PlayerEventType::Stumble;
    stumble.Payload = StumblePayload(-1);

    // Only what is set here can appear as an optional field: Direction is there with its two zero
    // floats, while the default event has neither Position nor Payload and shrinks to four bytes,
    // 08 00 18 00.
    PlayerUpdate runner;
    runner.Index = 3;
    runner.Direction = Vector3(0.0f, 0.0f, 2.0f);
    runner.Events.emplace_back();

    WorldUpdate countdown;
    countdown.Duration = -6000;

    // AckField is a fixed 32-bit value in little-endian order, so -2 is fe ff ff ff behind its tag
    // 25. The other integers are varints, such as Ack 300 as ac 02, which is why a negative one
    // grows to ten bytes.
    const Case cases[] = {
        // Every scalar is written even when 0; AckField takes four bytes: 2 + 2 + 5 + 2 + 2.
        {"empty Message", Model().Encode(Message()), "10 00 18 00 25 00 00 00 00 28 00 30 00"},
        {"Message with Id and Data",
         Model().Encode(Message("ab", 1, 300, -2, 0, 0, Hex("01"))),
         "0a 02 61 62 10 01 18 ac 02 25 fe ff ff ff 28 00 30 00 3a 01 01"},
        {"Vector3", Model().Encode(Vector3(1.5f, -2.0f, 30.0f)), "0d 00 00 c0 3f 15 00 00 00 c0 1d 00 00 f0 41"},
        // A Stumble without a known obstacle: -1 as four bytes.
        {"Stumble of obstacle -1", Model().Encode(stumble), "08 02 18 00 22 04 ff ff ff ff"},
        // No Position, so straight from field 1 to field 3; the event is its own length-delimited entry.
        {"PlayerUpdate", Model().Encode(runner),
         "08 03 1a 0f 0d 00 00 00 00 15 00 00 00 00 1d 00 00 00 40 22 04 08 00 18 00"},
        // A negative int32 is sign-extended to ten bytes.
        {"WorldUpdate at -6000", Model().Encode(countdown), "08 00 10 90 d1 ff ff ff ff ff ff ff 01 18 00"},
        {"PlayerMessage", Model().Encode(PlayerMessage(-1, 0, std::nullopt, std::nullopt, {})),
         "08 ff ff ff ff ff ff ff ff ff 01 10 00"},
    };
    // The expected text is parsed and printed again, so its spacing doesn't matter, and a mismatch
    // is shown as hex on both sides.
    for (const Case& c : cases) EXPECT_EQ(ToHex(c.encoded), ToHex(Hex(c.expected))) << c.what;
}

TEST(ProtocolEncoding, EveryRecordReadsBackAsWritten) {
    const PlayerMessage message = protocol_samples::BusyPlayerMessage();
    EXPECT_EQ(Model().DecodePlayerMessage(Model().Encode(message)), message);

    const WorldUpdate update = protocol_samples::FourRunnerWorldUpdate();
    EXPECT_EQ(Model().DecodeWorldUpdate(Model().Encode(update)), update);
    // Nested records are also encoded and decoded on their own, so an error in one of them shows
    // up without the record around it.
    EXPECT_EQ(Model().DecodePlayerUpdate(Model().Encode(update.Players[2])), update.Players[2]);
    EXPECT_EQ(Model().DecodeEvent(Model().Encode(message.Events[1])), message.Events[1]);

    // 0.0f and -0.0f compare equal, so a lost sign would slip through the comparison of the
    // vectors; the separate signbit check catches it.
    const float extremes[] = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()};
    for (const float value : extremes) {
        const Vector3 decoded = Model().DecodeVector3(Model().Encode(Vector3(value, -value, value)));
        EXPECT_EQ(std::signbit(decoded.X), std::signbit(value));
        EXPECT_EQ(decoded, Vector3(value, -value, value));
    }
    // A NaN keeps its bits, payload and all.
    const float nan = std::bit_cast<float>(0x7fc01234u);
    // A NaN is unequal even to itself, so only the bit patterns can be compared.
    EXPECT_EQ(std::bit_cast<uint32_t>(Model().DecodeVector3(Model().Encode(Vector3(nan, 0, 0))).X), 0x7fc01234u);

    // The first two differ only in absent against present but empty Id and Data, a difference that
    // must survive the trip. The third has an Ack above the int32 maximum, the lowest AckField,
    // and 300 bytes of Data, whose length no longer fits one varint byte.
    const Message envelopes[] = {
        Message(),
        Message("", 0, 0, 0, 0, 0, Bytes()),
        Message("Zoë-7f3a", std::numeric_limits<uint32_t>::max(), 4000000000u, std::numeric_limits<int32_t>::min(),
                1, 2, Bytes(300, 0xab)),
        Message(std::nullopt, 5, 4, -1, 0, 0, std::nullopt),
    };
    for (const Message& envelope : envelopes) EXPECT_EQ(Model().DecodeMessage(Model().Encode(envelope)), envelope);
}

TEST(ProtocolDecoding, MissingFieldsStayAbsentOrEmpty) {
    const PlayerUpdate runner = Model().DecodePlayerUpdate(Hex("08 02"));
    EXPECT_EQ(runner.Index, 2);
    EXPECT_FALSE(runner.Position);
    EXPECT_FALSE(runner.Direction);
    EXPECT_TRUE(runner.Events.empty());

    // The encoder writes scalars even when they are 0, so its shortest Message has 13 bytes. The
    // decoder must nevertheless take no bytes at all as a record of defaults.
    const Message envelope = Model().DecodeMessage(Bytes());
    EXPECT_EQ(envelope, Message());
    EXPECT_FALSE(envelope.Id);
    EXPECT_FALSE(envelope.Data);

    // Present but empty is not absent.
    const Event event = Model().DecodeEvent(Hex("12 00 22 00"));
    ASSERT_TRUE(event.Position);
    EXPECT_EQ(*event.Position, Vector3());
    ASSERT_TRUE(event.Payload);
    EXPECT_TRUE(event.Payload->empty());
}

TEST(ProtocolDecoding, CollectEventsAreDecodedForTheConsumersToIgnore) {
    // Type 3 and Duration e8 07, which is 0x68 + 7 * 128 = 1000. This event is wrapped twice with
    // field 4, first as an entry of a runner's Events, then as that runner in the update's
    // Players.
    const Bytes collect = LengthField(4, Hex("08 03 18 e8 07"));
    const WorldUpdate update = Model().DecodeWorldUpdate(Concat({Hex("08 05"), LengthField(4, collect)}));
    ASSERT_EQ(update.Players.size(), 1u);
    ASSERT_EQ(update.Players[0].Events.size(), 1u);
    EXPECT_EQ(update.Players[0].Events[0].Type, PlayerEventType::Collect);
    EXPECT_EQ(update.Players[0].Events[0].Duration, 1000);
}

TEST(ProtocolDecoding, RepeatedFieldsAppendVectorsMergeBytesConcatenate) {
    // Position twice: the second sets Y and Z over the first's X and Y.
    const Bytes first = LengthField(2, Hex("0d 00 00 80 3f 15 00 00 00 40"));
    const Bytes second = LengthField(2, Hex("15 00 00 a0 40 1d 00 00 40 40"));
    // The expected values tell merging from replacing: if the second Position replaced the first,
    // X would be 0 instead of 1, and a replaced Payload would hold only 00 00. The other fields in
    // between show that the pieces need not be neighbours.
    const Event event = Model().DecodeEvent(Concat({first, Hex("22 02 2c 01"), second, Hex("08 02 22 02 00 00")}));
    EXPECT_EQ(event.Position, Vector3(1.0f, 5.0f, 3.0f));
    EXPECT_EQ(event.Type, PlayerEventType::Stumble);
    EXPECT_EQ(event.Payload, Hex("2c 01 00 00"));

    // Data in two pieces, Id twice (the second wins, as for any single field), Events interleaved.
    const Message envelope = Model().DecodeMessage(Hex("3a 02 01 02 0a 01 61 10 07 3a 01 03 0a 01 62"));
    EXPECT_EQ(envelope.Data, Hex("01 02 03"));
    EXPECT_EQ(envelope.Id, "b");
    EXPECT_EQ(envelope.Sequence, 7u);

    const Bytes jump = LengthField(5, Hex("08 00 18 01"));
    const Bytes duck = LengthField(5, Hex("08 01 18 02"));
    // Sequence stands between the events, and the same jump comes twice: the list must keep
    // arrival order and drop no duplicates. Events are field 5 here, but field 4 in a
    // PlayerUpdate.
    const PlayerMessage message = Model().DecodePlayerMessage(Concat({jump, Hex("08 09"), duck, jump}));
    ASSERT_EQ(message.Events.size(), 3u);
    EXPECT_EQ(message.Events[1].Type, PlayerEventType::Duck);
    EXPECT_EQ(message.Sequence, 9);
}

TEST(ProtocolDecoding, UnknownFieldsOfEveryWireTypeAreSkippedAtEveryLevel) {
    const Bytes unknown = UnknownFields();
    // X and Z are given and Y is not, so the result is (1.5, 0, 30). Unknown fields stand before,
    // between and after them, because a wrong step over any of these would misread the next tag.
    const Bytes vector = Concat({unknown, Hex("0d 00 00 c0 3f"), unknown, Hex("1d 00 00 f0 41"), unknown});
    // The unknown fields take 24 bytes a time, which makes the vector 82 bytes and this event 137.
    // Its length therefore needs two varint bytes, 89 01, and so does that of the runner around
    // it.
    const Bytes event = Concat({Hex("08 04"), unknown, LengthField(2, vector), Hex("22 01 01"), unknown});
    const Bytes runner = Concat({unknown, Hex("08 01"), LengthField(3, vector), LengthField(4, event), unknown});
    const WorldUpdate update =
        Model().DecodeWorldUpdate(Concat({unknown, Hex("08 02"), LengthField(4, runner), unknown, Hex("10 7f")}));

    Event expectedEvent;
    expectedEvent.Type = PlayerEventType::Punch;
    expectedEvent.Position = Vector3(1.5f, 0.0f, 30.0f);
    expectedEvent.Payload = Hex("01");
    PlayerUpdate expectedRunner;
    expectedRunner.Index = 1;
    expectedRunner.Direction = Vector3(1.5f, 0.0f, 30.0f);
    expectedRunner.Events = {expectedEvent};
    WorldUpdate expected;
    expected.Tick = 2;
    // Duration is the last field of the input, behind a runner and more unknown fields, so 127
    // arrives only if the reader resumed at exactly the right byte.
    expected.Duration = 127;
    expected.Players = {expectedRunner};
    EXPECT_EQ(update, expected);

    EXPECT_EQ(Model().DecodeMessage(Concat({unknown, Hex("10 05"), unknown})).Sequence, 5u);
    EXPECT_EQ(Model().DecodePlayerMessage(Concat({Hex("08 03"), unknown})).Sequence, 3);
}

TEST(ProtocolDecoding, BrokenInputIsAnErrorThatSaysWhatAndWhere) {
    using Decode = std::function<void(ByteView)>;
    // The lambdas drop the differing return types, so that one table can hold decoders for
    // different records.
    const Decode message = [](ByteView b) { Model().DecodeMessage(b); };
    const Decode world = [](ByteView b) { Model().DecodeWorldUpdate(b); };
    const Decode event = [](ByteView b) { Model().DecodeEvent(b); };
    const Decode vector = [](ByteView b) { Model().DecodeVector3(b); };
    struct Case {
        const char* bytes;
        Decode decode;
        const char* expected;
    };
    // The expected text names the innermost record that failed. In 22 03 12 05 0d the outer length
    // 3 fits, but within those three bytes a field claims 5 with one left, so PlayerUpdate is
    // named: a nested length is bounded by its own record, not by the whole input. Most rows give
    // only the telling part of the text.
    const Case cases[] = {
        {"10", message, "Message: varint cut off by the end of the bytes (field at byte 0)"},
        {"10 80", message, "varint cut off"},
        {"10 80 80 80 80 80 80 80 80 80 80 00", message, "Message: varint longer than 10 bytes"},
        {"80 80 80 80 80 01", message, "beyond 32 bits"},
        {"08 01 22 05 08 01", world, "WorldUpdate: length 5 runs past the end of the bytes (2 left) (field at byte 2)"},
        {"22 03 12 05 0d", world, "PlayerUpdate: length 5 runs past the end"},
        {"0d 00 00 80", vector, "Vector3: 32-bit value cut off"},
        {"41 00 00 00", message, "64-bit value cut off"},
        // Groups are no part of the protocol, known field number or not.
        {"4b 08 01 4c", vector, "Vector3: unexpected group start (wire type 3)"},
        {"4c", message, "unexpected group end (wire type 4)"},
        {"0b", vector, "Vector3.X: field 1 has wire type 3 (group start), expected 5 (32-bit)"},
        {"0e", message, "wire type 6 of field 1 does not exist"},
        {"17", message, "wire type 7"},
        {"00 00", message, "field number 0"},
        {"08 00", vector, "Vector3.X: field 1 has wire type 0 (varint), expected 5 (32-bit)"},
        {"3d 00 00 00 00", message, "Message.Data: field 7 has wire type 5"},
        {"08 01 08 07", event, "Event.Type: 7 is not a PlayerEventType (0 to 6) (field at byte 2)"},
        {"08 ff ff ff ff ff ff ff ff ff 01", event, "Event.Type: -1 is not a PlayerEventType"},
        {"22 04 22 02 08 07", world, "Event.Type: 7 is not a PlayerEventType"},
    };
    for (const Case& c : cases) {
        try {
            c.decode(Hex(c.bytes));
            // Reached only when nothing was thrown. Only ProtocolDecodeError is caught below, so
            // an exception of another type fails the test as well.
            ADD_FAILURE() << c.bytes << " decoded without an error";
        } catch (const ProtocolDecodeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.bytes << ": " << error.what();
        }
    }
}

TEST(ProtocolScrambling, RepeatsTheKeyAndUndoesItself) {
    // Zero bytes XORed with the key give the key itself, which makes its repetition directly
    // visible.
    Bytes bytes = Hex("00 00 00 00 00");
    Scramble(bytes, Hex("01 02"));
    EXPECT_EQ(bytes, Hex("01 02 01 02 01"));

    const Bytes original = Model().Encode(protocol_samples::FourRunnerWorldUpdate());
    // The sample must be longer than three keys, or the loop below would hardly test the wrapping.
    ASSERT_GT(original.size(), protocol_samples::SampleKey().size() * 3);
    Bytes scrambled = original;
    Scramble(scrambled, protocol_samples::SampleKey());
    // Without this check a Scramble that did nothing would pass the round trip at the end.
    EXPECT_NE(scrambled, original);
    for (size_t i = 0; i < original.size(); ++i) {
        const uint8_t keyByte = protocol_samples::SampleKey()[i % protocol_samples::SampleKey().size()];
        ASSERT_EQ(scrambled[i], original[i] ^ keyByte) << "byte " << i;
    }
    Scramble(scrambled, protocol_samples::SampleKey());
    EXPECT_EQ(scrambled, original);

    // A key as long as the data, or longer, is used from its first byte and never wraps.
    Bytes shortData = Hex("f0 0f");
    // f0 ^ 0f and 0f ^ f0 are both ff; the third key byte, aa, has no data byte to meet.
    Scramble(shortData, Hex("0f f0 aa"));
    EXPECT_EQ(shortData, Hex("ff ff"));

    Bytes untouched = original;
    // With an empty key the rule i mod length would divide by zero, so this case has to leave the
    // data as it is.
    Scramble(untouched, ByteView());
    EXPECT_EQ(untouched, original);
}

TEST(ProtocolScrambling, AgreesWithTheByteByByteRuleForEveryKeyAndDataLength) {
    // Short keys are widened and long data goes eight bytes at a time: every seam between key
    // repeats, words and tails must still give byte i XOR key[i mod length].
    for (const size_t keyLength : {1u, 2u, 7u, 8u, 9u, 63u, 64u, 65u, 128u, 255u}) {
        Bytes key(keyLength);
        // 0x9d is odd, so its multiples modulo 256 don't repeat within 256 steps: the bytes of
        // each key here are all different (35, d2, 6f, ...). A key index that is off by any amount
        // within the key thus changes the result.
        for (size_t i = 0; i < keyLength; ++i) key[i] = static_cast<uint8_t>(0x9d * i + 0x35);
        // The lengths lie on and around multiples of eight and include none at all; 1021 is 127
        // words and a tail of five bytes.
        for (const size_t dataLength : {0u, 1u, 7u, 63u, 64u, 65u, 200u, 1021u}) {
            Bytes data(dataLength);
            for (size_t i = 0; i < dataLength; ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
            Bytes expected = data;
            for (size_t i = 0; i < dataLength; ++i) expected[i] ^= key[i % keyLength];
            Scramble(data, key);
            ASSERT_EQ(data, expected) << "key " << keyLength << ", data " << dataLength;
        }
    }
}

TEST(ProtocolDatagrams, ClientDatagramIsTheScrambledMessageInsideTheEnvelope) {
    const PlayerMessage message = protocol_samples::BusyPlayerMessage();
    const Bytes key = protocol_samples::SampleKey();
    // At 32 characters the Id is too long for the in-place buffer of the common std::string
    // implementations, so it is held on the heap.
    const Bytes datagram = BuildClientDatagram("match-id-that-is-longer-than-sso", 1234, message, key);

    Bytes scrambled = Model().Encode(message);
    Scramble(scrambled, key);
    // The order matters: the message is encoded, then scrambled, then wrapped. Only Data is
    // scrambled, so the Id and the Sequence can be read without the key, and the four numbers
    // after the Sequence are 0.
    EXPECT_EQ(datagram, Model().Encode(Message("match-id-that-is-longer-than-sso", 1234, 0, 0, 0, 0, scrambled)));

    Message envelope = Model().DecodeMessage(datagram);
    ASSERT_TRUE(envelope.Data);
    Scramble(*envelope.Data, key);
    EXPECT_EQ(Model().DecodePlayerMessage(*envelope.Data), message);
}

TEST(ProtocolDatagrams, ServerDatagramIsReadBackOrRefusedWithAReason) {
    const WorldUpdate update = protocol_samples::FourRunnerWorldUpdate();
    const Bytes key = protocol_samples::SampleKey();
    Bytes data = Model().Encode(update);
    Scramble(data, key);
    // Built by hand, since BuildClientDatagram wraps a PlayerMessage and not a WorldUpdate. The
    // numbers differ from one another, so fields that were swapped would show.
    const Bytes datagram = Model().Encode(Message("server", 88, 1233, 0x7ffffffe, 3, 0, data));

    const ServerDatagram read = ReadServerDatagram(datagram, key);
    EXPECT_EQ(read.update, update);
    EXPECT_EQ(read.envelope.Sequence, 88u);
    EXPECT_EQ(read.envelope.Ack, 1233u);
    EXPECT_EQ(read.envelope.AckField, 0x7ffffffe);
    // The envelope comes back with its Data already unscrambled; scrambling it once more with the
    // key would garble it again.
    EXPECT_EQ(read.envelope.Data, Model().Encode(update));

    // Input that is accepted yields "no error", which matches none of the expectations below, so a
    // missing refusal fails them too.
    const auto errorOf = [&](const Bytes& bytes) -> std::string {
        try {
            ReadServerDatagram(bytes, key);
        } catch (const ProtocolDecodeError& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(errorOf(Model().Encode(Message("server", 1, 0, 0, 0, 0, std::nullopt))), "Message: no Data");
    // Sequence 1, then Data that claims nine bytes with only one left: the envelope itself is
    // broken, so the error comes before any unscrambling.
    EXPECT_NE(errorOf(Hex("10 01 3a 09 00")).find("Message: length 9"), std::string::npos);
    // Data that was never scrambled: unscrambling turns it into bytes that are no WorldUpdate.
    EXPECT_NE(errorOf(Model().Encode(Message("server", 1, 0, 0, 0, 0, Model().Encode(update)))).find("WorldUpdate"),
              std::string::npos);
}

TEST(ProtocolModelThreads, MainAndReceiveThreadShareTheOneModel) {
    // The receive thread decodes world updates while the main thread builds datagrams; the
    // thread sanitizer build watches this for shared state.
    const Bytes key = protocol_samples::SampleKey();
    Bytes data = Model().Encode(protocol_samples::FourRunnerWorldUpdate());
    Scramble(data, key);
    const Bytes serverDatagram = Model().Encode(Message("server", 1, 0, 0, 0, 0, data));
    const PlayerMessage message = protocol_samples::BusyPlayerMessage();
    const Bytes clientDatagram = BuildClientDatagram("spoj", 3, message, key);

    // A plain bool is enough: only the receiver touches it while it runs, and join() orders its
    // last write before the read in the main thread. The assertions wait until then as well.
    bool receivedAll = true;
    std::thread receiver([&] {
        for (int i = 0; i < 500; ++i)
            receivedAll = receivedAll && ReadServerDatagram(serverDatagram, key).update.Players.size() == 4;
    });
    bool sentAll = true;
    // Comparing whole datagrams with the one built before the thread started would reveal any byte
    // disturbed by the decoding that runs alongside.
    for (int i = 0; i < 500; ++i) sentAll = sentAll && BuildClientDatagram("spoj", 3, message, key) == clientDatagram;
    receiver.join();
    EXPECT_TRUE(receivedAll);
    EXPECT_TRUE(sentAll);
}

}  // namespace
