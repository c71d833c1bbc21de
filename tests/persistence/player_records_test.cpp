/*
 * Checks the settings and player records, the holder that lends them out and their JSON form. The
 * holder tests compare addresses, because holder and saved state share records through shared
 * pointers; the JSON tests compare contents, because reading builds new records. SampleState
 * supplies a state with changed fields for the round trip and restore tests, and ReadError turns a
 * refused document into its message. Each test builds its own objects, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/StorageController.h"
#include "shared/foundation/JsonFieldError.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"
#include "shared/persistence/StorageData.h"

using namespace rampion;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {
// The same three names stand in the JSON text of DefaultsWriteTheSaveFileLayout, so a change of
// the defaults has to reach both places.
const std::vector<std::string> kDefaultOutfits = {"Tamarek - Outfit 1", "Haeberle - Outfit 1", "Pinn - Outfit 1"};

// Every field away from its default, outfits out of alphabetical order so that a sorted or
// reversed list shows.
StorageData SampleState() {
    StorageData data;
    data.SettingsData->Sound = false;
    data.SettingsData->Music = false;
    data.SettingsData->Voice = false;
    data.SettingsData->Language = "English";
    GameData& game = *data.GameData;
    game.PlayerName = "Big Tumbleweed";
    game.OutfitName = "Outfit 3";
    game.NickName = "Zoë \"Blitz\"";
    game.LevelFinishedCount = 17;
    game.DiamondCount = 2147483647;
    game.PointCount = -5;
    game.ShowAds = false;
    game.AvailableOutfits = {"Tamarek - Outfit 1", "Haeberle - Outfit 1", "Pinn - Outfit 1",
                             "Zwacky - Outfit 2", "Ansgar - Outfit 4", "Big Tumbleweed - Outfit 3"};
    game.InfoSequence = 9;
    return data;
}

// Converts the text to T and returns the message of the JsonFieldError this raises. An empty
// result means that the conversion went through; an exception of another type is not caught here
// and fails the test.
template <class T>
std::string ReadError(const char* text) {
    try {
        (void)ordered_json::parse(text).get<T>();
    } catch (const JsonFieldError& error) {
        return error.what();
    }
    return "";
}
}  // namespace

TEST(PlayerRecords, ANewHolderHoldsTheDefaults) {
    const StorageController holder;
    const SettingsData& settings = holder.SettingsData();
    EXPECT_TRUE(settings.Sound);
    EXPECT_TRUE(settings.Music);
    EXPECT_TRUE(settings.Voice);
    EXPECT_EQ(settings.Language, "German");
    const GameData& game = holder.GameData();
    EXPECT_EQ(game.PlayerName, "Tamarek");
    EXPECT_EQ(game.OutfitName, "Outfit 1");
    EXPECT_EQ(game.NickName, "Player");
    EXPECT_EQ(game.LevelFinishedCount, 0);
    EXPECT_EQ(game.DiamondCount, 0);
    EXPECT_EQ(game.PointCount, 0);
    EXPECT_TRUE(game.ShowAds);
    EXPECT_EQ(game.AvailableOutfits, kDefaultOutfits);
    EXPECT_EQ(game.InfoSequence, 0);

    // The two sides own different records, so this holds only when equality looks at the contents
    // behind the pointers.
    EXPECT_EQ(StorageData{}, (StorageData{std::make_shared<SettingsData>(), std::make_shared<GameData>()}));
}

TEST(PlayerRecords, HolderAndStateShareTheLiveRecords) {
    StorageController holder;
    StorageData saved;
    // SaveState replaces the records that `saved` was created with by the holder's own.
    holder.SaveState(saved);
    EXPECT_EQ(saved.GameData.get(), &holder.GameData());
    EXPECT_EQ(saved.SettingsData.get(), &holder.SettingsData());

    // A change through the holder is seen through every reference at once.
    holder.GameData().DiamondCount += 25;
    holder.GameData().AvailableOutfits.push_back("Malte - Outfit 2");
    EXPECT_EQ(saved.GameData->DiamondCount, 25);
    EXPECT_EQ(saved.GameData->AvailableOutfits.back(), "Malte - Outfit 2");

    // A completed restore replaces both references; an empty reference keeps the current record.
    const StorageData restored = SampleState();
    holder.RestoreState(restored);
    EXPECT_EQ(&holder.GameData(), restored.GameData.get());
    EXPECT_EQ(&holder.SettingsData(), restored.SettingsData.get());
    // With SettingsData cleared, the state still has its own new GameData, so one restore shows
    // both rules: the empty reference is skipped and the other is taken.
    StorageData partial;
    partial.SettingsData = nullptr;
    holder.RestoreState(partial);
    EXPECT_EQ(&holder.SettingsData(), restored.SettingsData.get());
    EXPECT_EQ(&holder.GameData(), partial.GameData.get());
}

TEST(PlayerRecords, DefaultsWriteTheSaveFileLayout) {
    // ordered_json writes keys in the order they were added, so this fixes the field order as well
    // as the names; plain json would sort them.
    const ordered_json written = StorageData{};
    EXPECT_EQ(written.dump(),
              R"({"SettingsData":{"Sound":true,"Music":true,"Voice":true,"Language":"German"},)"
              R"("GameData":{"PlayerName":"Tamarek","OutfitName":"Outfit 1","NickName":"Player",)"
              R"("LevelFinishedCount":0,"DiamondCount":0,"PointCount":0,"ShowAds":true,)"
              R"("AvailableOutfits":["Tamarek - Outfit 1","Haeberle - Outfit 1","Pinn - Outfit 1"],)"
              R"("InfoSequence":0}})");
}

TEST(PlayerRecords, RoundTripKeepsEveryFieldAndTheOutfitOrder) {
    const StorageData original = SampleState();
    const auto viaOrdered = ordered_json::parse(ordered_json(original).dump()).get<StorageData>();
    // Plain json sorts its keys, so this path also shows that reading does not depend on the order
    // of the fields.
    const auto viaPlain = json::parse(json(original).dump()).get<StorageData>();
    for (const StorageData* read : {&viaOrdered, &viaPlain}) {
        EXPECT_EQ(*read->SettingsData, *original.SettingsData);
        EXPECT_EQ(*read->GameData, *original.GameData);
        EXPECT_EQ(read->GameData->AvailableOutfits, original.GameData->AvailableOutfits);
        // Reading makes new records; it does not share the writer's.
        EXPECT_NE(read->GameData.get(), original.GameData.get());
    }
    // The binary form of the same document reads back equally.
    const auto viaCbor = ordered_json::from_cbor(ordered_json::to_cbor(ordered_json(original))).get<StorageData>();
    EXPECT_EQ(viaCbor, original);
}

TEST(PlayerRecords, MissingFieldsTakeTheirDefaults) {
    const auto empty = ordered_json::parse("{}").get<StorageData>();
    EXPECT_EQ(empty, StorageData{});

    // Unknown keys, here Extra and Version, are ignored. The listed outfits replace the three
    // defaults instead of being added to them.
    const auto partial = ordered_json::parse(
                             R"({"GameData":{"DiamondCount":40,"AvailableOutfits":["Pinn - Outfit 1"],"Extra":1},)"
                             R"("SettingsData":{"Music":false},"Version":"2.0"})")
                             .get<StorageData>();
    SettingsData settings;
    settings.Music = false;
    GameData game;
    game.DiamondCount = 40;
    game.AvailableOutfits = {"Pinn - Outfit 1"};
    EXPECT_EQ(*partial.SettingsData, settings);
    EXPECT_EQ(*partial.GameData, game);

    // An empty list stays empty: a present key is taken as it is.
    EXPECT_TRUE(ordered_json::parse(R"({"AvailableOutfits":[]})").get<GameData>().AvailableOutfits.empty());
}

TEST(PlayerRecords, WrongTypesAreErrorsThatNameTheField) {
    EXPECT_EQ(ReadError<SettingsData>(R"({"Sound":1})"), "SettingsData.Sound: expected a boolean, got number");
    EXPECT_EQ(ReadError<SettingsData>(R"({"Language":["German"]})"),
              "SettingsData.Language: expected a string, got array");
    EXPECT_EQ(ReadError<GameData>(R"({"DiamondCount":"100"})"),
              "GameData.DiamondCount: expected an integer, got string");
    EXPECT_EQ(ReadError<GameData>(R"({"PointCount":1.5})"), "GameData.PointCount: expected an integer, got number");
    // 3000000000 is above the limit of 2147483647. A plain conversion would wrap it to
    // -1294967296, so the reader has to refuse it before narrowing.
    EXPECT_EQ(ReadError<GameData>(R"({"LevelFinishedCount":3000000000})"),
              "GameData.LevelFinishedCount: 3000000000 does not fit a 32-bit integer");
    EXPECT_EQ(ReadError<GameData>(R"({"ShowAds":"false"})"), "GameData.ShowAds: expected a boolean, got string");
    EXPECT_EQ(ReadError<GameData>(R"({"AvailableOutfits":"Pinn - Outfit 1"})"),
              "GameData.AvailableOutfits: expected an array, got string");
    EXPECT_EQ(ReadError<GameData>(R"({"AvailableOutfits":["Pinn - Outfit 1",2]})"),
              "GameData.AvailableOutfits[1]: expected a string, got number");
    // A null is a present value of the wrong type, unlike a missing key, which takes the default.
    EXPECT_EQ(ReadError<GameData>(R"({"NickName":null})"), "GameData.NickName: expected a string, got null");
    // The outer record puts its own field in front of the inner message, giving the path from the
    // outside in.
    EXPECT_EQ(ReadError<StorageData>(R"({"GameData":{"InfoSequence":false}})"),
              "StorageData.GameData: GameData.InfoSequence: expected an integer, got boolean");
    EXPECT_EQ(ReadError<StorageData>(R"({"SettingsData":[]})"),
              "StorageData.SettingsData: SettingsData: expected an object, got array");
    EXPECT_EQ(ReadError<StorageData>(R"("save")"), "StorageData: expected an object, got string");
}

TEST(PlayerRecords, AFailedReadLeavesTheTargetUntouched) {
    StorageData data = SampleState();
    const auto* gameBefore = data.GameData.get();
    // The settings part is valid and the fault sits in the game part, so a reader that stored
    // parts as it went could already have replaced the settings.
    EXPECT_THROW(ordered_json::parse(R"({"SettingsData":{},"GameData":{"ShowAds":0}})").get_to(data),
                 JsonFieldError);
    // The pointer check shows that the record was not swapped, the comparison after it that
    // nothing was changed in place.
    EXPECT_EQ(data.GameData.get(), gameBefore);
    EXPECT_EQ(data, SampleState());
}

TEST(PlayerRecords, WritingARecordWithoutItsPartsIsAnError) {
    StorageData data;
    // A missing part stops the write, so no document with a null record comes out.
    data.GameData = nullptr;
    EXPECT_THROW((void)ordered_json(data), std::invalid_argument);
}
