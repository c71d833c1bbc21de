// The offline match assignment: scripted rosters for the tutorial races, random ones afterwards.
#include <algorithm>
#include <set>

#include "opponents/OpponentsFixture.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"

namespace opponents_test {
namespace {

using RosterTest = OfflineRaceTest;

// The first two fields set up the request; the others are what the assignment must then contain,
// in client names rather than the server's.
struct ScriptedRoster {
    int32_t finishedRaces;
    bool forceTestScene;
    const char* level;
    const char* character;
    const char* outfit;
    const char* npcCharacter;
    const char* npcNickname;
    int32_t tileCount;
};

TEST_F(RosterTest, TheTutorialRacesAndTheTestSceneHaveTheirScriptedRosters) {
    // These choices differ from the scripted values on purpose of telling them apart: the tutorial
    // rows expect the script's character and outfit, the forced rows the player's own, and every
    // row the player's nickname.
    data.PlayerName = "Sepperl";
    data.OutfitName = "Outfit 3";
    data.NickName = "Zed";
    simulator->testSceneName = "Zone";
    // The two forced rows differ only in finished races, 0 against 5, and in tiles, 30 against 80,
    // so the track length follows the race count and not the forced scene. The first and fourth
    // rows have the same opponent character under different nicknames.
    const ScriptedRoster cases[] = {
        {0, false, "Wildwest", "Tamarek", "Outfit 1", "Big Tumbleweed", "Gefährte", 30},
        {1, false, "Wallstreet", "Haeberle", "Outfit 1", "Ansgar", "Ansgar", 30},
        {2, false, "Planet", "Pinn", "Outfit 1", "Zwacky", "Zwacky", 30},
        {0, true, "Zone", "Sepperl", "Outfit 3", "Big Tumbleweed", "Big Tumbleweed", 30},
        {5, true, "Zone", "Sepperl", "Outfit 3", "Big Tumbleweed", "Big Tumbleweed", 80},
    };
    for (const ScriptedRoster& c : cases) {
        SCOPED_TRACE(std::to_string(c.finishedRaces) + (c.forceTestScene ? " forced" : ""));
        simulator->forceTestScene = c.forceTestScene;
        // The cases share one simulator and controller, so each request must also replace what the
        // previous assignment left behind, such as the scene name checked at the end.
        const auto assignment = RequestMatch(c.finishedRaces);
        ASSERT_NE(assignment, nullptr);
        ASSERT_TRUE(assignment->levelProperties);
        // The assignment carries server type names, so they are translated back before they are
        // compared with the table.
        EXPECT_EQ(LevelType::GetClientType(assignment->levelProperties->type), c.level);
        EXPECT_EQ(assignment->levelProperties->tileCount, c.tileCount);
        EXPECT_EQ(assignment->levelProperties->obstacleProbability, 70);
        EXPECT_EQ(assignment->levelProperties->maxHeightLevel, 50);
        EXPECT_EQ(assignment->myIndex, 0);
        EXPECT_EQ(assignment->id, "spoj");
        EXPECT_EQ(assignment->port, "8972");
        EXPECT_EQ(assignment->updateInterval, 40);
        EXPECT_EQ(assignment->secret.size(), 12u);  // 9 bytes in Base64
        ASSERT_EQ(assignment->players.size(), 2u);
        const PlayerProperties& local = assignment->players[0];
        EXPECT_EQ(PlayerType::GetClientType(local.type), c.character);
        EXPECT_EQ(local.outfit, c.outfit);
        EXPECT_EQ(local.nickname, "Zed");
        EXPECT_EQ(local.index, 0);
        const PlayerProperties& npc = assignment->players[1];
        EXPECT_EQ(PlayerType::GetClientType(npc.type), c.npcCharacter);
        EXPECT_EQ(npc.nickname, c.npcNickname);
        EXPECT_EQ(npc.outfit, "Outfit 1");
        EXPECT_EQ(npc.index, 1);
        EXPECT_EQ(simulator->sceneName, c.level);
    }
}

TEST_F(RosterTest, FromTheFourthRaceOpponentsAreDistinctOthersOfTheFirstSixCharacters) {
    data.PlayerName = "Haeberle";
    data.OutfitName = "Outfit 2";
    simulator->npcCount = 3;
    // The local runner's Haeberle is one of these six, so five characters remain for the three
    // opponents.
    const std::vector<std::string> firstSix = {"Tamarek", "Big Tumbleweed", "Haeberle", "Ansgar", "Pinn", "Zwacky"};
    const std::vector<std::string> randomLevels = {LevelType::GetClientTypeByIndex(0), LevelType::GetClientTypeByIndex(1),
                                                   LevelType::GetClientTypeByIndex(2)};
    std::set<std::string> levelsSeen;
    // Races 3 to 14 are requested. The rosters are random, so the loop checks rules that must hold
    // for any draw instead of fixed names.
    for (int race = 0; race < 12; ++race) {
        SCOPED_TRACE(race);
        const auto assignment = RequestMatch(3 + race);
        ASSERT_NE(assignment, nullptr);
        const std::string level = LevelType::GetClientType(assignment->levelProperties->type);
        EXPECT_NE(std::find(randomLevels.begin(), randomLevels.end(), level), randomLevels.end()) << level;
        levelsSeen.insert(level);
        EXPECT_EQ(assignment->levelProperties->tileCount, 80);
        ASSERT_EQ(assignment->players.size(), 4u);
        EXPECT_EQ(PlayerType::GetClientType(assignment->players[0].type), "Haeberle");
        EXPECT_EQ(assignment->players[0].outfit, "Outfit 2");
        std::set<std::string> characters;
        for (size_t i = 1; i < assignment->players.size(); ++i) {
            const PlayerProperties& npc = assignment->players[i];
            const std::string character = PlayerType::GetClientType(npc.type);
            // An opponent's index equals its place in the list, with the local runner at 0.
            EXPECT_EQ(npc.index, static_cast<int32_t>(i));
            EXPECT_NE(character, "Haeberle");
            EXPECT_NE(std::find(firstSix.begin(), firstSix.end(), character), firstSix.end()) << character;
            EXPECT_EQ(npc.nickname, ServerSimulator::NpcNickname(character));
            EXPECT_EQ(npc.outfit, "Outfit 1");
            characters.insert(character);
        }
        // A set drops duplicates, so three entries for three opponents means that no character was
        // drawn twice.
        EXPECT_EQ(characters.size(), 3u);
    }
    // With an even, independent draw from three levels, twelve equal results would come up about
    // once in 177147 runs.
    EXPECT_GT(levelsSeen.size(), 1u);
    // Two characters have a nickname of their own spelling and Zwacky keeps its name. Goesta is
    // not among the first six, so the loop above cannot reach that case.
    EXPECT_EQ(ServerSimulator::NpcNickname("Tamarek"), "Anführer");
    EXPECT_EQ(ServerSimulator::NpcNickname("Goesta"), "Gösta");
    EXPECT_EQ(ServerSimulator::NpcNickname("Zwacky"), "Zwacky");
}

// Asking for more opponents than there are characters to give them would draw for ever.
TEST_F(RosterTest, MoreOpponentsThanCharactersAreCutToThoseAvailable) {
    struct Case {
        const char* character;
        size_t opponents;  // the first six, less the local runner's when it is one of them
    };
    // Nine is more than either case can supply, so both requests have to be cut.
    simulator->npcCount = 9;
    // Tamarek is one of the first six, which leaves five opponents; Sepperl is not, so all six
    // remain. The player list is one longer because it includes the local runner.
    for (const Case& c : {Case{"Tamarek", 5}, Case{"Sepperl", 6}}) {
        SCOPED_TRACE(c.character);
        data.PlayerName = c.character;
        const auto assignment = RequestMatch(4);
        ASSERT_NE(assignment, nullptr);
        EXPECT_EQ(assignment->players.size(), c.opponents + 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "npcCount 9 exceeds"));
        std::set<std::string> characters;
        for (size_t i = 1; i < assignment->players.size(); ++i) characters.insert(assignment->players[i].type);
        EXPECT_EQ(characters.size(), c.opponents);
        // The set holds server type names, so the local character is translated the same way
        // before it is looked up.
        EXPECT_EQ(characters.count(PlayerType::GetServerType(c.character)), 0u);
    }
}

TEST_F(RosterTest, OnlineTheSimulatorLeavesTheRequestToTheLobby) {
    data.LevelFinishedCount = 3;
    // The event is published directly because RequestMatch would follow it with NoMatchFoundEvent,
    // which stands for an empty lobby and lets the offline assignment go ahead.
    Publish(StartGameEvent());
    ASSERT_TRUE(controller->MultiPlayer());
    // Forty frames of 1/32 s give the simulator 1.25 s in which an unwanted assignment could
    // appear.
    Frames(40);
    EXPECT_EQ(bus.Count<JoinMatchEvent>(), 0u);
}

}  // namespace
}  // namespace opponents_test
