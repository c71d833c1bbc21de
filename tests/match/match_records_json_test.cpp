/*
 * Checks how level and player records turn into JSON and back, always through the conversions that
 * nlohmann::json picks up for the two types. The sample builders supply records in which every
 * field differs from its default, so a field dropped on the way shows up as a mismatch. Writing is
 * compared as exact text, reading as whole records, and refused input by the exact message of the
 * JsonFieldError. Reading is all or nothing: it starts from a new record, fills in the keys it
 * finds, and reaches the caller's object only on success.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/foundation/JsonFieldError.h"
#include "shared/match/LevelProperties.h"
#include "shared/match/PlayerProperties.h"

using namespace rampion;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {
LevelProperties SampleLevel() {
    LevelProperties level;
    level.type = "NEW_YORK";
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal either. The two seeds cover both ends of the 32-bit range.
    level.seed1 = -2147483647 - 1;
    level.seed2 = 2147483647;
    level.obstacleProbability = 35;
    level.collectibleProbability = 60;
    level.tileCount = 42;
    level.maxHeightLevel = 3;
    return level;
}

PlayerProperties SamplePlayer() {
    PlayerProperties player;
    player.type = "BIG_TUMBLEWEED";
    player.outfit = "Outfit 2";
    // The quotes force escaping and the umlaut a multi-byte character, so a nickname must survive
    // both on its way through text.
    player.nickname = "Kurt \"der Schnelle\" Müller";
    player.index = 3;
    return player;
}

// Returns the message of the field error, or an empty string if the read went through, so an
// unexpected success fails the comparison instead of passing unnoticed. Exceptions of other types
// are not caught and fail the test.
std::string ErrorOf(const json& value, auto read) {
    try {
        read(value);
    } catch (const JsonFieldError& error) {
        return error.what();
    }
    return "";
}
}  // namespace

TEST(MatchRecordsJson, NewRecordsAreEmpty) {
    const LevelProperties level;
    EXPECT_EQ(level.type, "");
    EXPECT_EQ(level.seed1, 0);
    EXPECT_EQ(level.seed2, 0);
    EXPECT_EQ(level.obstacleProbability, 0);
    EXPECT_EQ(level.collectibleProbability, 0);
    EXPECT_EQ(level.tileCount, 0);
    EXPECT_EQ(level.maxHeightLevel, 0);
    const PlayerProperties player;
    EXPECT_EQ(player.type, "");
    EXPECT_EQ(player.outfit, "");
    EXPECT_EQ(player.nickname, "");
    EXPECT_EQ(player.index, 0);
}

TEST(MatchRecordsJson, KeysAreTheLobbyKeysInFieldOrder) {
    // ordered_json keeps keys in the order they were added, while plain json sorts them. Only the
    // ordered form can show the order in which the conversion writes the fields.
    const ordered_json level = SampleLevel();
    EXPECT_EQ(level.dump(),
              R"({"type":"NEW_YORK","seed1":-2147483648,"seed2":2147483647,"obstacleProbability":35,)"
              R"("collectibleProbability":60,"tileCount":42,"maxHeightLevel":3})");
    const ordered_json player = SamplePlayer();
    EXPECT_EQ(player.dump(),
              R"({"type":"BIG_TUMBLEWEED","outfit":"Outfit 2","nickname":"Kurt \"der Schnelle\" Müller","index":3})");
}

TEST(MatchRecordsJson, RoundTripKeepsEveryField) {
    const LevelProperties level = SampleLevel();
    const PlayerProperties player = SamplePlayer();
    // Dumping and parsing again makes the values pass through real text. Both JSON flavours are
    // tried because the conversions have to work for either one.
    EXPECT_EQ(json::parse(json(level).dump()).get<LevelProperties>(), level);
    EXPECT_EQ(ordered_json::parse(ordered_json(level).dump()).get<LevelProperties>(), level);
    EXPECT_EQ(json::parse(json(player).dump()).get<PlayerProperties>(), player);
    EXPECT_EQ(ordered_json::parse(ordered_json(player).dump()).get<PlayerProperties>(), player);

    const std::vector<PlayerProperties> players = {SamplePlayer(), PlayerProperties{"PINN", "Outfit 1", "Bot", 0}};
    EXPECT_EQ(json::parse(json(players).dump()).get<std::vector<PlayerProperties>>(), players);
}

TEST(MatchRecordsJson, MissingKeysKeepTheDefaultsAndUnknownKeysAreIgnored) {
    const auto level = json::parse(R"({"tileCount":12,"difficulty":"hard","type":"ZONE"})").get<LevelProperties>();
    LevelProperties expected;
    expected.type = "ZONE";
    expected.tileCount = 12;
    EXPECT_EQ(level, expected);

    EXPECT_EQ(json::parse("{}").get<PlayerProperties>(), PlayerProperties{});

    // Reading into a used record starts from a new one, not from what was there.
    PlayerProperties reused = SamplePlayer();
    json::parse(R"({"nickname":"Ann"})").get_to(reused);
    EXPECT_EQ(reused, (PlayerProperties{"", "", "Ann", 0}));
}

TEST(MatchRecordsJson, WrongTypesAreErrorsThatNameTheField) {
    const auto readLevel = [](const json& j) { (void)j.get<LevelProperties>(); };
    const auto readPlayer = [](const json& j) { (void)j.get<PlayerProperties>(); };
    struct Case {
        const char* text;
        bool level;
        const char* error;
    };
    // The range cases sit just outside what 32 bits hold: 4294967296 would become 0 if it were cut
    // down, and -2147483649 is one below the smallest value. An error on the whole value names the
    // record alone, without a field.
    const std::vector<Case> cases = {
        {R"({"seed1":"12"})", true, "LevelProperties.seed1: expected an integer, got string"},
        {R"({"tileCount":12.5})", true, "LevelProperties.tileCount: expected an integer, got number"},
        {R"({"seed2":4294967296})", true, "LevelProperties.seed2: 4294967296 does not fit a 32-bit integer"},
        {R"({"seed2":-2147483649})", true, "LevelProperties.seed2: -2147483649 does not fit a 32-bit integer"},
        {R"({"type":7})", true, "LevelProperties.type: expected a string, got number"},
        {R"([1,2])", true, "LevelProperties: expected an object, got array"},
        {R"({"index":true})", false, "PlayerProperties.index: expected an integer, got boolean"},
        {R"({"nickname":null})", false, "PlayerProperties.nickname: expected a string, got null"},
        {R"("PINN")", false, "PlayerProperties: expected an object, got string"},
    };
    for (const Case& c : cases) {
        const json value = json::parse(c.text);
        // The flag picks the record type to read into; the input text is printed on failure
        // because the cases have no names.
        EXPECT_EQ(c.level ? ErrorOf(value, readLevel) : ErrorOf(value, readPlayer), c.error) << c.text;
    }
}

TEST(MatchRecordsJson, AFailedReadLeavesTheTargetUntouched) {
    LevelProperties level = SampleLevel();
    // The type is valid and only tileCount fails, so a reader that wrote straight into the target
    // could leave it with ZONE and the old tile count.
    EXPECT_THROW(json::parse(R"({"type":"ZONE","tileCount":"many"})").get_to(level), JsonFieldError);
    EXPECT_EQ(level, SampleLevel());
}
