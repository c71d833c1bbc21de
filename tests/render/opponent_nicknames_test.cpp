// The opponents of a race carry their nicknames above their heads, the local runner none: a race
// on the shipped scenes, seen through the null renderer's 2D layer.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/WorldLabel.h"
#include "game/foundation/NotificationCenter.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/Player.h"
#include "shared/match/LevelType.h"
#include "shared/net/LobbyMessages.h"
#include "support/GameScenesFixture.h"

namespace {

class OpponentNicknamesTest : public testing_support::GameScenesTest {
protected:
    OpponentNicknamesTest() : GameScenesTest("render") {}

    // myIndex 2 makes PINN, nicknamed "Me", the local runner, which leaves the entries 0, 1 and 3
    // as opponents. "Jörg ß" takes a nickname beyond ASCII through the same path.
    static std::shared_ptr<const rampion::JoinMatchMessage> Race() {
        return Assignment({.id = "nicknames", .tileCount = 20, .myIndex = 2,
                           .players = {Runner(0, "ZWACKY", "Outfit 1", "Blitz"), Runner(1, "ANSGAR", "Outfit 1", "Jörg ß"),
                                       Runner(2, "PINN", "Outfit 1", "Me"), Runner(3, "GOESTA", "Outfit 1", "Lisa")}});
    }
};

TEST_F(OpponentNicknamesTest, EachOpponentShowsItsNicknameAndTheLocalRunnerNone) {
    if (!engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Bold)) GTEST_SKIP() << "no DejaVu fonts";
    BootToMenu();
    TakeOverTheLobby();
    Frames(1);
    // The search names the same character and outfit as entry 2 of Race(), and it is published
    // before the match that answers it.
    rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "PINN", "Outfit 1"));
    rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(Race()));
    Frames(60);
    // Fatal, because the label checks below mean nothing unless the race scene has become the
    // active one.
    ASSERT_EQ(engine_->activeScene()->name(), "Wildwest");

    std::vector<std::string> labelled;
    for (engine::WorldLabel* label : engine_->FindObjectsOfType<engine::WorldLabel>()) {
        labelled.push_back(label->text);
        // The search climbs the label's parents, so a label hung anywhere beneath the local
        // runner's Player would be caught.
        EXPECT_EQ(label->gameObject()->GetComponentInParent<rampion::Player>(), nullptr) << "not on the local runner";
    }
    // Compares order and count as well as text: the labels must come in the order of the players,
    // with entry 2 left out, and an extra or doubled label fails.
    EXPECT_EQ(labelled, (std::vector<std::string>{"Blitz", "Jörg ß", "Lisa"}));
    // Beside the local runner at the start, all three stand in the picture.
    auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
    ASSERT_NE(null, nullptr);
    for (const char* nickname : {"Blitz", "Jörg ß", "Lisa"}) EXPECT_NE(null->FindText(nickname), nullptr) << nickname;
    // The loop above looked at the label objects; this looks at what was drawn, so the local
    // nickname must not reach the picture by another way either.
    EXPECT_EQ(null->FindText("Me"), nullptr);
}

}  // namespace
