// rampion-tool proto encode / decode, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/ProtocolSamples.h"
#include "shared/net/ProtocolCodec.h"
#include "support/RunCommand.h"

using testing_support::CommandResult;
using testing_support::RunBuiltProgram;

namespace {

// The list is taken by value because the subcommand is put in front of it, which leaves the
// caller's list as it was.
CommandResult Proto(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "proto");
    return RunBuiltProgram("tools/rampion-tool", arguments);
}

std::string Hex(const rampion::Bytes& bytes) {
    std::string text = protocol_samples::ToHex(bytes);
    // The tool prints its hex without spaces, so they are taken out of the sample text before the
    // two are compared.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// What the tool printed, without the line's end; the run must have succeeded quietly.
std::string Output(const CommandResult& result) {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.ends_with("\n")) << result.out;
    // These are EXPECT checks, so this line also runs after a failed one. With empty output,
    // size() - 1 wraps to the largest size_t and substr still returns an empty string.
    return result.out.substr(0, result.out.size() - 1);
}

TEST(ProtoTool, EncodesJsonToTheProtocolsBytes) {
    struct Case {
        const char* type;
        const char* json;
        const char* hex;
    };
    // Worked through for the second record: 0a 02 6162 is field 1 with two bytes, "ab"; 18 ac02 is
    // field 3 with the varint 300 (0x2c with the continuation bit, then 2); 25 feffffff is field
    // 4, -2 as four little-endian bytes. Sequence and Code are not given but still written as 0.
    // In WorldUpdate the negative Duration is widened to 64 bits, so its varint takes ten bytes.
    // An enum alone is a bare varint without a field tag.
    const Case cases[] = {
        {"Message", "{}", "10001800250000000028003000"},
        {"Message", R"({"Id":"ab","Ack":300,"AckField":-2,"Data":"01"})", "0a026162100018ac0225feffffff280030003a0101"},
        {"WorldUpdate", R"({"Duration":-6000})", "08001090d1ffffffffffffff011800"},
        {"Event", R"({"Type":"Stumble","Payload":"FFffFFff"})", "080218002204ffffffff"},
        {"Vector3", R"({"X":"nan","Y":"inf","Z":"-inf"})", "0d0000c07f150000807f1d000080ff"},
        {"PlayerEventType", R"("Speed")", "06"},
    };
    for (const Case& c : cases) EXPECT_EQ(Output(Proto({"encode", c.type, c.json})), c.hex) << c.type << " " << c.json;
}

// The values sit at the edges on purpose: the full range of the 32-bit fields, a non-ASCII Id,
// -0.0, which must keep its sign, and 1e-45, which reads as the smallest positive float and must
// not turn into 0.
TEST(ProtoTool, DecodesToJsonWithEveryScalarAndNoAbsentOptional) {
    // Each line is what decode prints, so encoding it and decoding again gives the same line.
    const std::pair<const char*, const char*> records[] = {
        {"Message", R"({"Sequence":0,"Ack":0,"AckField":0,"AckWait":0,"Code":0})"},
        {"Message",
         R"({"Id":"Zoë","Sequence":4294967295,"Ack":1,"AckField":-2147483648,"AckWait":2,"Code":3,"Data":"00ff"})"},
        {"Vector3", R"({"X":0.1,"Y":-0.0,"Z":1e-45})"},
        {"Event", R"({"Type":"Collect","Duration":-40})"},
        {"PlayerMessage",
         R"({"Sequence":7,"Duration":0,"Position":{"X":1.5,"Y":0,"Z":812.75},"Direction":{"X":-0.75,"Y":0,"Z":0},)"
         R"("Events":[{"Type":"Punch","Position":{"X":1,"Y":2,"Z":3},"Duration":41500,"Payload":"01"}]})"},
        {"PlayerUpdate", R"({"Index":3,"Direction":{"X":0,"Y":0,"Z":21.5},"Events":[]})"},
        {"WorldUpdate",
         R"({"Tick":1,"Duration":20,"PlayerIndex":0,"Players":[{"Index":0,"Events":[]},)"
         R"({"Index":1,"Position":{"X":"nan","Y":"inf","Z":"-inf"},"Events":[{"Type":"Hit","Duration":0,"Payload":"00"}]}]})"},
        {"PlayerEventType", R"("Jump")"},
    };
    for (const auto& [type, json] : records) {
        const std::string hex = Output(Proto({"encode", type, json}));
        // The comparison is of text, so field order, number format and the absence of spaces all
        // count, not just equal values.
        EXPECT_EQ(Output(Proto({"decode", type, hex})), json) << type << " " << hex;
    }
    // Missing fields in the input: scalars come out 0, lists empty, optionals absent.
    EXPECT_EQ(Output(Proto({"decode", "PlayerUpdate", "0802"})), R"({"Index":2,"Events":[]})");
}

TEST(ProtoTool, TheKeyScramblesAndUnscramblesMessageData) {
    const rampion::PlayerMessage message = protocol_samples::BusyPlayerMessage();
    const rampion::Bytes key = protocol_samples::SampleKey();
    const std::string plain = Hex(rampion::ProtocolModel::Instance().Encode(message));
    // Decoding must give back this very text, so it lists every scalar, zeros included, in the
    // order in which decode prints them.
    const std::string json = R"({"Id":"spoj","Sequence":12,"Ack":0,"AckField":0,"AckWait":0,"Code":0,"Data":")" +
                             plain + "\"}";

    const std::string datagram = Output(Proto({"encode", "Message", json, "--key", Hex(key)}));
    // Id, sequence, message and key are the same as in the JSON, so the tool's bytes must equal
    // those of the shared library's datagram builder.
    EXPECT_EQ(datagram, Hex(rampion::BuildClientDatagram("spoj", 12, message, key)));
    // The same key restores the plain Data, and the other fields come back unchanged.
    EXPECT_EQ(Output(Proto({"decode", "Message", datagram, "--key", Hex(key)})), json);
    // Without the key the scrambled bytes show as they travel.
    EXPECT_EQ(Output(Proto({"decode", "Message", datagram})).find(plain), std::string::npos);
}

TEST(ProtoTool, EveryFailureIsOneLineAndExitCodeOne) {
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    // The inputs are cut down to one problem each. In 0807 the tag 08 is field 1 and 7 lies just
    // past Speed, which is 6. A lone 10 is a tag without its varint. 2205 announces five bytes and
    // none follow. 2147483648 is one more than an int32 holds, and its message gives the full path
    // to the field, list index included.
    const Case cases[] = {
        {{"decode", "Event", "0807"}, "Event.Type: 7 is not a PlayerEventType"},
        {{"decode", "Message", "10"}, "Message: varint cut off"},
        {{"decode", "WorldUpdate", "2205"}, "length 5 runs past the end"},
        {{"decode", "PlayerEventType", "07"}, "7 is not a PlayerEventType"},
        {{"decode", "PlayerEventType", "0101"}, "more bytes after the varint"},
        {{"decode", "Vector3", "0d0"}, "HEX: an odd number of hex digits"},
        {{"decode", "Vector3", "0x0d"}, "HEX: 'x' is not a hex digit"},
        {{"encode", "Vector3", "{\"X\":"}, "not valid JSON"},
        {{"encode", "Vector3", R"({"W":1})"}, "Vector3: no field \"W\""},
        {{"encode", "Vector3", R"({"X":1e39})"}, "Vector3.X: 1e+39 is beyond a float's range"},
        {{"encode", "Event", R"({"Type":"Fly"})"}, "Event.Type: expected one of Jump, Duck"},
        {{"encode", "Event", R"({"Payload":"0g"})"}, "Event.Payload: 'g' is not a hex digit"},
        {{"encode", "WorldUpdate", R"({"Players":[{"Index":2147483648}]})"},
         "WorldUpdate.Players[0].Index: 2147483648 is outside -2147483648 to 2147483647"},
        {{"encode", "Message", R"({"Sequence":-1})"}, "Message.Sequence: -1 is outside 0 to 4294967295"},
        {{"encode", "Message", R"({"Id":5})"}, "Message.Id: expected a string, got number"},
        {{"encode", "Event", "{}", "--key", "01"}, "--key applies to the type Message only"},
        {{"encode", "Atlas", "{}"}, "unknown type \"Atlas\""},
    };
    for (const Case& c : cases) {
        const CommandResult result = Proto(c.arguments);
        // Names the case in every failure below, since all of them share the same checks.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(result.exitCode, 1);
        // Nothing may reach stdout on failure, so a caller that captures it never gets half a
        // result.
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("error: ")) << result.err;
        // The count covers the whole of stderr, so an extra line of any kind, such as a usage
        // text, fails the case.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    }
}

}  // namespace
