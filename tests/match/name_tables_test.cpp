/*
 * Pins the tables that translate level and character names between the server's and the client's
 * form. The expected pairs are written out here a second time, and the tests walk them by position
 * through both directions, the index lookup and the raw dictionaries. An unknown name or index
 * gives the first entry of the table, with no warning or error logged. The last test covers the
 * dictionary underneath, which keeps insertion order and the first value of a repeated key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"

using namespace rampion;

namespace {
// One row of a table: the same level or character in both forms.
struct NamePair {
    const char* server;
    const char* client;
};

// The order is part of what is tested. A position here is the index passed to
// GetClientTypeByIndex, and the first row is what unknown names fall back to.
const std::vector<NamePair> kLevels = {
    {"WILD_WEST", "Wildwest"}, {"NEW_YORK", "Wallstreet"}, {"PLANET", "Planet"},
    {"CASTLE", "Schloss"},     {"ZONE", "Zone"},
};

// Ten rows, so index 9 is the last valid one. Adding or moving a character means changing this
// list in the same place, and the index tests below with it.
const std::vector<NamePair> kCharacters = {
    {"TAMAREK", "Tamarek"}, {"BIG_TUMBLEWEED", "Big Tumbleweed"}, {"HAEBERLE", "Haeberle"},
    {"ANSGAR", "Ansgar"},   {"PINN", "Pinn"},                     {"ZWACKY", "Zwacky"},
    {"MALTE", "Malte"},     {"GOESTA", "Goesta"},                 {"LISETTE", "Lisette"},
    {"SEPPERL", "Sepperl"},
};
}  // namespace

TEST(LevelType, TranslatesEveryEntryBothWaysAndByPosition) {
    for (size_t i = 0; i < kLevels.size(); ++i) {
        const auto& [server, client] = kLevels[i];
        EXPECT_EQ(LevelType::GetClientType(server), client);
        EXPECT_EQ(LevelType::GetServerType(client), server);
        // Feeding one lookup into the other shows that no two names share a translation on the way
        // there and back. The fallback alone could only pass this for the first row.
        EXPECT_EQ(LevelType::GetClientType(LevelType::GetServerType(client)), client);
        EXPECT_EQ(LevelType::GetClientTypeByIndex(static_cast<int>(i)), client);
    }
}

TEST(LevelType, BothDictionariesKeepTheTableOrder) {
    const auto& forward = LevelType::serverToClientDictionary().Entries();
    const auto& inverse = LevelType::clientToServerDictionary().Entries();
    // Asserted, not just expected: with a shorter dictionary the loop below would index past its
    // end.
    ASSERT_EQ(forward.size(), kLevels.size());
    ASSERT_EQ(inverse.size(), kLevels.size());
    for (size_t i = 0; i < kLevels.size(); ++i) {
        EXPECT_EQ(forward[i].first, kLevels[i].server);
        EXPECT_EQ(forward[i].second, kLevels[i].client);
        EXPECT_EQ(inverse[i].first, kLevels[i].client);
        EXPECT_EQ(inverse[i].second, kLevels[i].server);
    }
}

TEST(LevelType, UnknownNamesFallBackToTheFirstLevelWithoutComplaint) {
    engine::log::SetConsoleEnabled(false);
    // Collects what is logged from here on, so the counts at the end cover every lookup in this
    // test.
    engine::LogCapture capture;
    // Names of the other form, wrong case, empty and partial names are all "not in the table".
    for (const char* name : {"Wildwest", "Wallstreet", "wild_west", "Zone ", "", "NEW", "NEW_YORK\n"}) {
        // The name is printed in quotes so that an empty one or a trailing space can be seen in a
        // failure message.
        EXPECT_EQ(LevelType::GetClientType(name), "Wildwest") << '"' << name << '"';
    }
    // Lookups in this direction are just as exact: server names, a lower-case client name and a
    // client name with an extra character all miss.
    for (const char* name : {"WILD_WEST", "ZONE", "schloss", "", "Planet2"}) {
        EXPECT_EQ(LevelType::GetServerType(name), "WILD_WEST") << '"' << name << '"';
    }
    // With five levels the valid indices are 0 to 4, so 5 is the first one past the end. The
    // extremes guard against index arithmetic that overflows.
    for (int index : {-1, 5, 6, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(LevelType::GetClientTypeByIndex(index), "Wildwest") << index;
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
}

TEST(PlayerType, TranslatesEveryEntryBothWaysAndByPosition) {
    for (size_t i = 0; i < kCharacters.size(); ++i) {
        const auto& [server, client] = kCharacters[i];
        EXPECT_EQ(PlayerType::GetClientType(server), client);
        EXPECT_EQ(PlayerType::GetServerType(client), server);
        EXPECT_EQ(PlayerType::GetClientType(PlayerType::GetServerType(client)), client);
        EXPECT_EQ(PlayerType::GetClientTypeByIndex(static_cast<int>(i)), client);
    }
}

TEST(PlayerType, BothDictionariesKeepTheTableOrder) {
    const auto& forward = PlayerType::serverToClientDictionary().Entries();
    const auto& inverse = PlayerType::clientToServerDictionary().Entries();
    ASSERT_EQ(forward.size(), kCharacters.size());
    // The inverse dictionary has as many entries as the forward one only if no client name occurs
    // twice, since a repeated key is not added again.
    ASSERT_EQ(inverse.size(), kCharacters.size());
    for (size_t i = 0; i < kCharacters.size(); ++i) {
        EXPECT_EQ(forward[i].first, kCharacters[i].server);
        EXPECT_EQ(inverse[i].first, kCharacters[i].client);
        EXPECT_EQ(inverse[i].second, kCharacters[i].server);
    }
}

TEST(PlayerType, UnknownNamesFallBackToTheFirstCharacterWithoutComplaint) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture capture;
    // The spelling has to match exactly: a space in place of the underscore, lower case or a
    // trailing space is enough to miss, and so is a name already in the client's form.
    for (const char* name : {"Tamarek", "Big Tumbleweed", "BIG TUMBLEWEED", "pinn", "", "SEPPERL "}) {
        EXPECT_EQ(PlayerType::GetClientType(name), "Tamarek") << '"' << name << '"';
    }
    for (const char* name : {"TAMAREK", "BIG_TUMBLEWEED", "Big_Tumbleweed", "big tumbleweed", ""}) {
        EXPECT_EQ(PlayerType::GetServerType(name), "TAMAREK") << '"' << name << '"';
    }
    // Index 10 is the first one past the ten characters.
    for (int index : {-1, 10, 11, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(PlayerType::GetClientTypeByIndex(index), "Tamarek") << index;
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
}

TEST(PlayerType, ClientValuesAreANewListInTableOrder) {
    std::vector<std::string> values = PlayerType::GetClientValues();
    ASSERT_EQ(values.size(), kCharacters.size());
    for (size_t i = 0; i < kCharacters.size(); ++i) EXPECT_EQ(values[i], kCharacters[i].client);

    // The caller owns its list: changing it leaves the table and the next list alone.
    values[0] = "Changed";
    values.pop_back();
    // A new call must show neither the changed first name nor the removed last one, and the lookup
    // by name must be unaffected too.
    EXPECT_EQ(PlayerType::GetClientValues().front(), "Tamarek");
    EXPECT_EQ(PlayerType::GetClientValues().size(), kCharacters.size());
    EXPECT_EQ(PlayerType::GetClientType("TAMAREK"), "Tamarek");
}

// The second Add for A is ignored: the size stays 2, A keeps the value 1 and B stays at position
// 1. Find returns a pointer, null for a key that is absent, and tells upper from lower case.
TEST(NameDictionary, KeepsTheFirstValueOfARepeatedKeyAndItsPosition) {
    NameDictionary dictionary;
    dictionary.Add("A", "1");
    dictionary.Add("B", "2");
    dictionary.Add("A", "3");
    ASSERT_EQ(dictionary.Size(), 2u);
    EXPECT_EQ(*dictionary.Find("A"), "1");
    EXPECT_EQ(dictionary.Entries()[1].first, "B");
    EXPECT_EQ(dictionary.Find("a"), nullptr);
}
