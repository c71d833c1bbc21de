// The lobby's JSON messages: the exact text that goes out, what comes back in, and the errors of
// bad input.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/foundation/JsonFieldError.h"
#include "shared/net/LobbyMessages.h"
#include "shared/net/LoginMessages.h"

using namespace rampion;

namespace {

// The tests turn lobby messages into JSON text and back, and compare the exact text, the decoded
// records and the wording of decode errors. A message is encoded on its own and then placed as a
// string in the payload of a ServerMessage, so reading it takes two steps: the envelope first,
// then its payload. For bad input, the helper here runs a decode and returns the text of the
// JsonFieldError. It returns an empty string if nothing was thrown, which matches no expected
// error, and lets other exceptions through so that they fail the test.
std::string ErrorOf(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const JsonFieldError& error) {
        return error.what();
    }
    return "";
}

// The port is text while the seeds and counts are numbers, and seed1 is negative, so a decoder
// that read seeds as unsigned would fail. The updateInterval of 50 differs from the 0 that a
// missing key leaves, and futureField stands for a key this decoder does not know.
const char* const kAssignment = R"({
  "id": "c-42", "host": "203.0.113.9", "port": "9050", "secret": "AQIDBP////8F",
  "levelProperties": {"type": "PLANET", "seed1": -7, "seed2": 99, "obstacleProbability": 60,
                      "collectibleProbability": 55, "tileCount": 70, "maxHeightLevel": 4},
  "myIndex": 1,
  "players": [{"type": "TAMAREK", "outfit": "Outfit 1", "nickname": "Ann", "index": 0},
              {"type": "PINN", "outfit": "Outfit 2", "nickname": "Bo", "index": 1}],
  "updateInterval": 50,
  "futureField": {"ignored": true}
})";

TEST(LobbyMessagesJson, TheFindMatchRequestTravelsAsTextInsideTheEnvelope) {
    const FindMatchMessage request("1.4.2", "German", "WILD_WEST", "BIG_TUMBLEWEED", "Outfit 2", 12);
    // The constructor takes a single level name, but the message holds a list, so it becomes a
    // list of one.
    EXPECT_EQ(request.levels, std::vector<std::string>{"WILD_WEST"});
    // Comparing the whole text also fixes the order of the keys, which a round trip would not
    // notice.
    EXPECT_EQ(request.ToJson(),
              R"({"version":"1.4.2","locale":"German","levels":["WILD_WEST"],"playerType":"BIG_TUMBLEWEED",)"
              R"("playerOutfit":"Outfit 2","infoSequence":12})");

    const ServerMessage envelope(request);
    // The payload is a JSON string, not a nested object. Dumping the inner text as a string adds
    // the quotes and escapes that the envelope must contain.
    EXPECT_EQ(envelope.ToJson(), R"({"type":"FindMatchMessage","payload":)" +
                                     nlohmann::json(request.ToJson()).dump() + "}");
    const ServerMessage back = ServerMessage::FromJson(envelope.ToJson());
    EXPECT_EQ(back.type, "FindMatchMessage");
    EXPECT_EQ(FindMatchMessage::FromJson(back.payload), request);
}

// A nickname or locale that is not UTF-8 (a damaged save) still goes out, with U+FFFD in place of
// the broken bytes, instead of the JSON writer throwing and the request never leaving.
TEST(LobbyMessagesJson, TextThatIsNotUtf8IsSentWithReplacementCharacters) {
    // These three bytes are U+FFFD in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    // The byte F6 is "ö" in Latin-1 but cannot occur in UTF-8.
    const AnonymousRequest login("1", "J\xF6rg");
    EXPECT_EQ(AnonymousRequest::FromJson(login.ToJson()).nickname, "J" + replacement + "rg");

    // C3 opens a two-byte character that the end of the text cuts off, so the damage sits at the
    // very end instead of in the middle.
    const FindMatchMessage request("1.4.2", "Deutsch\xC3", "WILD_WEST", "PINN", "Outfit 1", 0);
    const ServerMessage envelope(request);
    const ServerMessage back = ServerMessage::FromJson(envelope.ToJson());
    // The text went through two encodings and two decodings, and still has just one replacement
    // character.
    EXPECT_EQ(FindMatchMessage::FromJson(back.payload).locale, "Deutsch" + replacement);
}

TEST(LobbyMessagesJson, TheAssignmentReadsEveryFieldAndIgnoresUnknownKeys) {
    const JoinMatchMessage join = JoinMatchMessage::FromJson(kAssignment);
    EXPECT_EQ(join.id, "c-42");
    EXPECT_EQ(join.host, "203.0.113.9");
    EXPECT_EQ(join.port, "9050");
    EXPECT_EQ(join.secret, "AQIDBP////8F");
    // The level is optional. Without this assertion, the lines below would read an empty optional
    // if decoding had dropped it.
    ASSERT_TRUE(join.levelProperties.has_value());
    EXPECT_EQ(join.levelProperties->type, "PLANET");
    EXPECT_EQ(join.levelProperties->seed1, -7);
    EXPECT_EQ(join.levelProperties->tileCount, 70);
    EXPECT_EQ(join.myIndex, 1);
    ASSERT_EQ(join.players.size(), 2u);
    EXPECT_EQ(join.players[1].nickname, "Bo");
    EXPECT_EQ(join.players[1].index, 1);
    EXPECT_EQ(join.updateInterval, 50);
    // The unknown key is not carried along, but every field of the record survives being written
    // and read again.
    EXPECT_EQ(JoinMatchMessage::FromJson(join.ToJson()), join);
}

TEST(LobbyMessagesJson, MissingKeysKeepTheDefaultsAndALevelMayBeAbsent) {
    // A missing level and an explicit null must end the same way, as an empty optional.
    for (const char* text : {R"({"myIndex": 2})", R"({"myIndex": 2, "levelProperties": null})"}) {
        SCOPED_TRACE(text);
        const JoinMatchMessage join = JoinMatchMessage::FromJson(text);
        EXPECT_EQ(join.myIndex, 2);
        EXPECT_FALSE(join.levelProperties.has_value());
        EXPECT_TRUE(join.players.empty());
        EXPECT_EQ(join.secret, "");
        EXPECT_EQ(join.updateInterval, 0);
    }
    JoinMatchMessage none;
    // The encoder writes null for an absent level instead of leaving the key out, and the decoder
    // has to accept that for the round trip below.
    EXPECT_NE(none.ToJson().find(R"("levelProperties":null)"), std::string::npos);
    EXPECT_EQ(JoinMatchMessage::FromJson(none.ToJson()), none);
}

TEST(LobbyMessagesJson, TheServerNoticesRoundTripWithTheirKeys) {
    ServerErrorMessage error;
    error.message = "full";
    error.code = 503;
    error.timestamp = "2024-05-01T10:00:00Z";
    error.id = "e1";
    EXPECT_EQ(error.ToJson(), R"({"message":"full","code":503,"timestamp":"2024-05-01T10:00:00Z","id":"e1"})");
    EXPECT_EQ(ServerErrorMessage::FromJson(error.ToJson()), error);

    ServerInfoMessage info;
    info.message = "Neues Level!";
    info.sequence = 8;
    info.timestamp = "t";
    EXPECT_EQ(info.ToJson(), R"({"message":"Neues Level!","sequence":8,"timestamp":"t"})");
    EXPECT_EQ(ServerInfoMessage::FromJson(info.ToJson()), info);

    ServerLockDownMessage lockDown;
    lockDown.message = "closed";
    lockDown.level = 2;
    lockDown.timestamp = "t";
    EXPECT_EQ(lockDown.ToJson(), R"({"message":"closed","level":2,"timestamp":"t"})");
    EXPECT_EQ(ServerLockDownMessage::FromJson(lockDown.ToJson()), lockDown);

    // The message has no fields: it writes an empty object, and when read it ignores whatever keys
    // are there.
    EXPECT_EQ(NoMatchFoundMessage().ToJson(), "{}");
    EXPECT_NO_THROW(NoMatchFoundMessage::FromJson(R"({"anything": 1})"));

    // The names are asked for through base pointers, so the override of each message has to
    // answer. They are the strings an envelope carries as its type.
    const std::vector<const LobbyMessage*> all = {&error, &info, &lockDown};
    EXPECT_STREQ(all[0]->TypeName(), "ServerErrorMessage");
    EXPECT_STREQ(all[1]->TypeName(), "ServerInfoMessage");
    EXPECT_STREQ(all[2]->TypeName(), "ServerLockDownMessage");
}

TEST(LobbyMessagesJson, BadInputNamesTheRecordAndTheField) {
    struct Case {
        std::function<void()> decode;
        std::string error;
    };
    // An error starts with the outer record and field, and a nested record adds its own part. In
    // the second case, players[1] counts from zero and is the second entry, followed by
    // PlayerProperties.index. The sequence 4294967296 is 2^32: cut down to 32 bits it would
    // silently become 0, so it must be refused.
    const std::vector<Case> cases = {
        {[] { JoinMatchMessage::FromJson(R"({"myIndex": "1"})"); },
         "JoinMatchMessage.myIndex: expected an integer, got string"},
        {[] { JoinMatchMessage::FromJson(R"({"players": [{"index": 0}, {"index": "x"}]})"); },
         "JoinMatchMessage.players[1]: PlayerProperties.index: expected an integer, got string"},
        {[] { JoinMatchMessage::FromJson(R"({"levelProperties": 5})"); },
         "JoinMatchMessage.levelProperties: LevelProperties: expected an object, got number"},
        {[] { FindMatchMessage::FromJson(R"({"levels": "WILD_WEST"})"); },
         "FindMatchMessage.levels: expected an array, got string"},
        {[] { ServerInfoMessage::FromJson(R"({"sequence": 4294967296})"); },
         "ServerInfoMessage.sequence: 4294967296 does not fit a 32-bit integer"},
        {[] { ServerMessage::FromJson(R"(["JoinMatchMessage"])"); }, "ServerMessage: expected an object, got array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ErrorOf(c.decode), c.error);
    }
    const std::string notJson = ErrorOf([] { ServerErrorMessage::FromJson("{\"message\": "); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // What follows is the parser's own wording, which the test leaves open.
    EXPECT_EQ(notJson.rfind("ServerErrorMessage: not valid JSON", 0), 0u) << notJson;
    // A number no double can hold is refused by the parser itself, with the same kind of error.
    const std::string overflow = ErrorOf([] { ServerInfoMessage::FromJson(R"({"sequence": 1e400})"); });
    // A double ends near 1.8e308, so 1e400 is refused before the range check for 32-bit integers
    // is reached.
    EXPECT_EQ(overflow.rfind("ServerInfoMessage: not valid JSON", 0), 0u) << overflow;
    // Here the number stands where a string belongs, yet the parser's error comes first, because
    // fields are checked only after the whole text has been parsed.
    const std::string envelope = ErrorOf([] { ServerMessage::FromJson(R"({"type": -1e400})"); });
    EXPECT_EQ(envelope.rfind("ServerMessage: not valid JSON", 0), 0u) << envelope;
}

}  // namespace
