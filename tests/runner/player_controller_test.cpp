// The runner spawner in a level scene of its own: the runners of a match assignment made from
// their templates and lined up, the race cameras pointed at the local runner, the template
// fallback and what it does to the assignment, where punches go, and the seams to the runners'
// sync and driver components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/race/RaceCameras.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "match/GameControllerFixture.h"
#include "game/presentation/CameraBlendingController.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "support/EngineFixture.h"

namespace runner_test {
namespace {

using match_test::BusLog;
using rampion::GameController;
using rampion::PlayerController;
using rampion::PlayerProperties;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Stand-ins for the components other parts of the game put on the runner templates.
class FakeOpponent : public engine::ComponentOf<FakeOpponent> {
public:
    // No runner in these tests has the match index -1, so a value that still reads -1 means
    // nothing has written the opponent's index.
    int32_t index = -1;
};
// This and FakeDriver hold no data of their own: the tests look only at whether the spawner left
// them enabled.
class FakeSync : public engine::ComponentOf<FakeSync> {};
class FakeDriver : public engine::ComponentOf<FakeDriver> {};

// The type is in capitals as an assignment carries it, while template names spell it "Tamarek".
// With the defaults, a runner matches the templates of AddTamarekTemplates without any fallback.
PlayerProperties Runner(int32_t index, std::string type = "TAMAREK", std::string outfit = "Outfit 1") {
    PlayerProperties player;
    player.type = std::move(type);
    player.outfit = std::move(outfit);
    player.nickname = "Runner " + std::to_string(index);
    player.index = index;
    return player;
}

// Each test registers its templates first, then calls Spawn, which makes the match assignment and
// the spawner. A test with several cases destroys the spawner's object before the next Spawn,
// while the scene, match and cameras stay.
class PlayerControllerTest : public testing_support::EngineTest {
protected:
    PlayerControllerTest() {
        // The match controller and the hooks keep state outside the fixture, so both are cleared
        // here as well as in the destructor; a test then never starts with what an earlier one
        // left.
        GameController::ResetForTests();
        rampion::RunnerHooks::Current() = {};
        engine().CreateScene("Wildwest");
        engine::GameObject::Create("Server Simulator");
        engine::GameObject::Create("Server Communication");
        match = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        // The source hands out a reference to the fixture's own data, not a copy, so the
        // LevelFinishedCount that Spawn sets later is what the match reads.
        match->SetGameDataSource([this]() -> rampion::GameData& { return data; });
        auto* mainCamera = engine::GameObject::Create("Main Camera");
        mainCamera->SetTag("MainCamera");
        mainCamera->AddComponent<engine::Camera>();
        mainCamera->AddComponent<engine::CameraBrain>();
        cameras = content::race::BuildRaceCameras();
    }
    ~PlayerControllerTest() override {
        // A destructor's body runs before the members are destroyed, so the engine goes down while
        // `data`, which the match's data source refers to, and the two logs still exist.
        engine_.reset();
        GameController::ResetForTests();
        rampion::RunnerHooks::Current() = {};
    }

    // A runner template of the simplest kind: the root and its animated "Model"; the local
    // runner's also has its Player, an opponent's the stand-in of its representation.
    void AddTemplate(const char* prefix, const std::string& character, const std::string& outfit,
                     bool animated = true) {
        // A path such as "Runners/Player Tamarek - Outfit 1" is the key of the template; the part
        // after the slash becomes the root's name, which the tests later use to tell which
        // template a runner came from.
        const std::string path = PlayerController::TemplatePath(rampion::kRunnerTemplateFolder, prefix, character, outfit);
        auto root = engine::GameObject::CreateDetached(path.substr(path.find('/') + 1));
        engine::GameObject* model = engine::GameObject::Create("Model", root.get());
        // The child is called "Model" either way. Leaving out its Animator is how a test gets a
        // runner whose model is there but offers the cameras no target.
        if (animated) model->AddComponent<engine::Animator>();
        // One side is made a std::string so that the characters are compared; two plain char
        // pointers would be compared by address.
        if (std::string(prefix) == rampion::kPlayerTemplatePrefix) {
            root->AddComponent<rampion::Player>();
            root->AddComponent<FakeSync>();
        } else {
            root->AddComponent<FakeOpponent>();
            root->AddComponent<FakeDriver>();
        }
        // Ownership passes to the engine here, so the children and components have to be on the
        // root before this line; `root` is empty afterwards.
        engine().RegisterTemplate(path, std::move(root));
    }
    // One local and one opponent template are registered, both Tamarek in "Outfit 1". Any other
    // character or outfit in an assignment therefore goes through the fallback unless the test
    // adds more.
    void AddTamarekTemplates() {
        AddTemplate(rampion::kPlayerTemplatePrefix, "Tamarek", "Outfit 1");
        AddTemplate(rampion::kNpcTemplatePrefix, "Tamarek", "Outfit 1");
    }

    // The match is joined (offline in the tutorial, online after it) and the spawner starts.
    void Spawn(std::vector<PlayerProperties> players, int32_t myIndex, bool online = false) {
        // Set before the events go out, because this count decides between the two modes: 0
        // finished levels gives an offline match and 3 an online one, as the check on MultiPlayer
        // below confirms.
        data.LevelFinishedCount = online ? 3 : 0;
        rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        rampion::NotificationCenter::Publish(
            rampion::JoinMatchEvent(Assignment(std::move(players), myIndex)));
        // A failed ASSERT returns from Spawn at once, which is why Spawn returns void; no spawner
        // is made for a match in the wrong mode.
        ASSERT_EQ(match->MultiPlayer(), online);
        // The match has been joined by now, and the cameras are set before the first frame runs.
        // After that frame the callers can read the finished list of runners.
        spawner = engine::GameObject::Create("Player Controller")->AddComponent<PlayerController>();
        spawner->cameraBlendingController = cameras;
        Frames(1);
    }

    static std::shared_ptr<const rampion::JoinMatchMessage> Assignment(std::vector<PlayerProperties> players,
                                                                      int32_t myIndex) {
        // Filled while it is still mutable and returned as a pointer to const. Each call makes a
        // new message, so entries changed by a fallback in one case don't reach the next.
        auto message = std::make_shared<rampion::JoinMatchMessage>();
        message->secret = "AQIDBP////8F";
        rampion::LevelProperties level;
        level.type = "WILD_WEST";
        message->levelProperties = level;
        // This is a match index, not a position in `players`: with runners 3 and 1 and myIndex 1,
        // the local runner is the second entry.
        message->myIndex = myIndex;
        message->players = std::move(players);
        return message;
    }

    // `k` is the position in the spawner's list, which can differ from the match index. A position
    // beyond the list throws, and a runner already destroyed comes back as null.
    engine::GameObject* RunnerAt(size_t k) const { return spawner->players.at(k).Get(); }
    // Gives the x positions in list order and checks on the way that the runners stand at height 4
    // on the starting line z = 0. It reads through every reference, so call it only while the
    // runners exist.
    std::vector<float> LineUp() const {
        std::vector<float> xs;
        for (const engine::WeakRef& runner : spawner->players) {
            const glm::vec3 at = runner.Get()->transform().position();
            EXPECT_FLOAT_EQ(at.y, 4.0f);
            EXPECT_FLOAT_EQ(at.z, 0.0f);
            xs.push_back(at.x);
        }
        return xs;
    }
    // Keeps the order of the controller's own list; the network error test relies on "Idle" being
    // at position 2.
    std::vector<engine::VirtualCamera*> Cameras() const {
        std::vector<engine::VirtualCamera*> found;
        for (const auto& ref : cameras->virtualCameras) found.push_back(ref.Get());
        return found;
    }

    rampion::GameData data;
    GameController* match = nullptr;
    rampion::CameraBlendingController* cameras = nullptr;
    // Replaced by each Spawn and not owned here. Once a case has destroyed the spawner's object,
    // the pointer must not be used until the next Spawn.
    PlayerController* spawner = nullptr;
    engine::LogCapture log;
    BusLog bus;
};

TEST_F(PlayerControllerTest, RunnersAreMadeInTheAssignmentsOrderAndLinedUpOneMeterApart) {
    AddTamarekTemplates();
    struct Case {
        std::vector<PlayerProperties> players;
        int32_t myIndex;
        // The row is centered on 0, so runner k of n stands at k - (n - 1) / 2: for four runners
        // the first is at 0 - 1.5 = -1.5 and the last at 3 - 1.5 = 1.5.
        std::vector<float> xs;
        size_t local;  // position of the local runner in `players`
    };
    const std::vector<Case> cases = {
        {{Runner(0)}, 0, {0.0f}, 0},
        {{Runner(3), Runner(1)}, 1, {-0.5f, 0.5f}, 1},  // the local runner listed second
        {{Runner(0), Runner(1), Runner(2)}, 2, {-1.0f, 0.0f, 1.0f}, 2},
        {{Runner(0), Runner(1), Runner(2), Runner(3)}, 0, {-1.5f, -0.5f, 0.5f, 1.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players.size());
        Spawn(c.players, c.myIndex);
        ASSERT_EQ(spawner->players.size(), c.players.size());
        // Exact comparison works here because whole and half meters have exact float values.
        EXPECT_THAT(LineUp(), ElementsAreArray(c.xs));
        for (size_t k = 0; k < c.players.size(); ++k) {
            engine::GameObject* runner = RunnerAt(k);
            if (k == c.local) {
                ASSERT_NE(runner->GetComponent<rampion::Player>(), nullptr);
                // Checked against myIndex rather than k: in the second case the local runner is at
                // position 1 of a list that starts with match index 3.
                EXPECT_EQ(runner->GetComponent<rampion::Player>()->index, c.myIndex);
                EXPECT_EQ(runner->name(), "Player Tamarek - Outfit 1");
            } else {
                EXPECT_EQ(runner->GetComponent<rampion::Player>(), nullptr);
                EXPECT_EQ(runner->name(), "NPC Tamarek - Outfit 1");
            }
        }
        // The cameras follow and watch the local runner's animated model.
        engine::GameObject* model = RunnerAt(c.local)->FindDescendant("Model");
        EXPECT_EQ(spawner->cameraTarget.Get(), model);
        for (engine::VirtualCamera* camera : Cameras()) {
            EXPECT_EQ(camera->follow.Get(), model) << camera->name();
            EXPECT_EQ(camera->lookAt.Get(), model) << camera->name();
        }
        // Its runners go with the spawner.
        const std::vector<engine::WeakRef> made = spawner->players;
        // The weak references were copied beforehand because the spawner's own list goes with it.
        // Clearing the runners away also leaves the scene free for the next case.
        engine::Destroy(spawner->gameObject());
        Frames(2);
        for (const engine::WeakRef& runner : made) EXPECT_EQ(runner.Get(), nullptr);
    }
}

TEST_F(PlayerControllerTest, WithoutAnAnimatedModelTheCamerasFollowTheRunnerItself) {
    AddTemplate(rampion::kPlayerTemplatePrefix, "Tamarek", "Outfit 1", false);
    Spawn({Runner(0)}, 0);
    // The target is found by its Animator, not by the name "Model", so it stays null here and the
    // cameras take the runner's root instead.
    EXPECT_EQ(spawner->cameraTarget.Get(), nullptr);
    for (engine::VirtualCamera* camera : Cameras()) {
        EXPECT_EQ(camera->follow.Get(), RunnerAt(0)) << camera->name();
        EXPECT_EQ(camera->lookAt.Get(), RunnerAt(0)) << camera->name();
    }
}

// A missing local template for Haeberle in a second outfit: Haeberle's "Outfit 1" is tried next,
// then Tamarek's. The assignment's own entry is changed, so the finished screen shows the runner
// that raced.
TEST_F(PlayerControllerTest, AMissingTemplateFallsBackToOutfit1ThenToTamarekAndTheResultShowsIt) {
    AddTamarekTemplates();
    AddTemplate(rampion::kNpcTemplatePrefix, "Pinn", "Outfit 1");
    bus.Watch<rampion::ShowFinishedScreenEvent, rampion::UpdateFinishedScreenEvent>();
    // The first runner needs both steps of the fallback, since no Haeberle template exists. The
    // second needs one, because Pinn has an opponent template in "Outfit 1".
    Spawn({Runner(0, "HAEBERLE", "Outfit 2"), Runner(1, "PINN", "Outfit 3")}, 0);

    std::vector<std::string> lines;
    // Only lines that name a template path are kept, so other log output can't disturb the exact
    // order compared below.
    for (const engine::LogEntry& entry : log.Entries())
        if (entry.text.find("Runners/") != std::string::npos) lines.push_back(entry.text);
    EXPECT_THAT(lines, ElementsAre("Runners/Player Haeberle - Outfit 2 not found!",
                                   "Falling back to Runners/Player Haeberle - Outfit 1",
                                   "Runners/Player Haeberle - Outfit 1 not found!",
                                   "Falling back to Runners/Player Tamarek - Outfit 1",
                                   "Runners/NPC Pinn - Outfit 3 not found!",
                                   "Falling back to Runners/NPC Pinn - Outfit 1"));
    // The list above compares texts alone; these two lines check that a miss is logged as an error
    // and the step to the next template as a warning.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Runners/Player Haeberle - Outfit 2 not found!"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Falling back to Runners/Player Tamarek - Outfit 1"));
    ASSERT_EQ(spawner->players.size(), 2u);
    EXPECT_EQ(RunnerAt(0)->name(), "Player Tamarek - Outfit 1");
    EXPECT_EQ(RunnerAt(1)->name(), "NPC Pinn - Outfit 1");

    const auto& assigned = match->JoinMatch()->players;
    EXPECT_EQ(assigned[0].type, "Tamarek");
    EXPECT_EQ(assigned[0].outfit, "Outfit 1");
    // Pinn stays Pinn, yet the entry changes from "PINN" to "Pinn": the fallback writes the
    // spelling of the template name as well as the outfit.
    EXPECT_EQ(assigned[1].type, "Pinn");
    EXPECT_EQ(assigned[1].outfit, "Outfit 1");

    // The opponent finishes first, then the local runner.
    const auto world = [&](int32_t tick, float z0, float z1) {
        // Every call builds a new update with the z position of both runners. The indices 0 and 1
        // are match indices, which here equal the positions in the assignment.
        auto update = std::make_shared<rampion::WorldUpdate>();
        update->Tick = tick;
        for (const auto& [index, z] : {std::pair{0, z0}, std::pair{1, z1}}) {
            rampion::PlayerUpdate entry;
            entry.Index = index;
            entry.Position = rampion::Vector3(0.0f, 0.0f, z);
            update->Players.push_back(entry);
        }
        rampion::NotificationCenter::Publish(rampion::WorldUpdateEvent(update));
    };
    // The first number is the distance at which a runner finishes. Tick 2 takes the opponent to
    // 100 with the local runner at 50, and tick 3 brings the local runner to 100, so they finish
    // in the order 1, 0.
    rampion::NotificationCenter::Publish(rampion::TotalDistanceEvent(100, 60));
    world(1, 0.0f, 0.0f);
    world(2, 50.0f, 100.0f);
    world(3, 100.0f, 101.0f);
    const auto shown = bus.All<rampion::ShowFinishedScreenEvent>();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].FinishedPlayers->size(), 2u);
    // Finishing order is the reverse of the assignment's order, so each type here must have been
    // looked up by match index, in the entry the fallback changed.
    EXPECT_EQ((*shown[0].FinishedPlayers)[0].type, "Pinn");
    EXPECT_EQ((*shown[0].FinishedPlayers)[0].outfit, "Outfit 1");
    EXPECT_EQ((*shown[0].FinishedPlayers)[1].type, "Tamarek");
    EXPECT_EQ((*shown[0].FinishedPlayers)[1].outfit, "Outfit 1");
}

TEST_F(PlayerControllerTest, ARunnerWithoutAnyTemplateIsLeftOutAndTheRestRace) {
    AddTemplate(rampion::kPlayerTemplatePrefix, "Tamarek", "Outfit 1");  // no opponent templates at all
    // Runner 1 tries Zwacky in both outfits and then Tamarek, while runner 2 starts at Tamarek in
    // "Outfit 1"; each ends without a template.
    Spawn({Runner(0), Runner(1, "ZWACKY", "Outfit 2"), Runner(2)}, 0);
    ASSERT_EQ(spawner->players.size(), 1u);
    EXPECT_EQ(RunnerAt(0)->name(), "Player Tamarek - Outfit 1");
    // The row is laid out for the runners that were made, not for those assigned: three would have
    // put the first at x = -1, one alone stands at 0.
    EXPECT_FLOAT_EQ(RunnerAt(0)->transform().position().x, 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Runners/NPC Tamarek - Outfit 1 not found!"));
    // The entry is rewritten as the fallback goes along, so it names Tamarek even though that
    // template was missing too and no runner came of it.
    EXPECT_EQ(match->JoinMatch()->players[1].type, "Tamarek");
}

TEST_F(PlayerControllerTest, PunchRangeReachesTwoMetersAheadOneBehindAndOneAndAHalfToTheSide) {
    struct Case {
        // Offsets from the runner, positive z being ahead. They are added to the runner's position
        // in the check below.
        float npcX, npcZ;
        bool within;
    };
    // The limits themselves count as in range: 2.0 m ahead hits and 2.01 m doesn't. In the last
    // case z is just allowed, so the sideways 1.6 m alone rules it out. The edge values add up
    // exactly in floats, so rounding can't tip them over.
    for (const Case c : {Case{0.0f, 2.0f, true}, Case{0.0f, -1.0f, true}, Case{0.0f, 2.01f, false},
                         Case{0.0f, -1.01f, false}, Case{1.5f, 0.0f, true}, Case{-1.5f, 1.0f, true},
                         Case{-1.51f, 0.0f, false}, Case{1.6f, 2.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.npcX) + ", " + std::to_string(c.npcZ));
        // The runner at (0.25, 10): the bounds hold away from the origin too.
        EXPECT_EQ(PlayerController::PlayerIsWithinRange(0.25f, 10.0f, 0.25f + c.npcX, 10.0f + c.npcZ), c.within);
    }
}

// The puncher (the first runner) at (0, 4, 0); opponents at match indices 5 and 7.
TEST_F(PlayerControllerTest, APunchHitsTheNearestOpponentInRangeOfflineAndTurnsTowardsItsTarget) {
    AddTamarekTemplates();
    struct Spot {
        float x, z;
    };
    struct Case {
        const char* what;
        bool online;
        std::vector<Spot> opponents;
        int hit;  // the match index hit, or -1
        // True when the nearest opponent's x is below the puncher's; the same x counts as right.
        // The nearest one sets the side even when out of range: of (1, 5) and (-1, 4), about 5.1
        // and 4.1 m away, the second gives left. With no opponent the side is left.
        bool left;
    };
    bus.Watch<rampion::OtherPlayerHitEvent, rampion::PlayerPunchDirectionEvent>();
    const std::vector<Case> cases = {
        {"nearer of two in range, same lane", false, {{-1.0f, 1.5f}, {0.0f, 0.5f}}, 7, false},
        {"the only one 3 m ahead, to the left", false, {{-1.0f, 3.0f}}, -1, true},
        {"exactly 2 m ahead", false, {{0.5f, 2.0f}}, 5, false},
        {"exactly 1 m behind", false, {{-0.5f, -1.0f}}, 5, true},
        {"2.01 m ahead", false, {{0.5f, 2.01f}}, -1, false},
        {"out of range one is nearer than none", false, {{1.0f, 5.0f}, {-1.0f, 4.0f}}, -1, true},
        {"tie: the first in the list", false, {{1.0f, 0.0f}, {-1.0f, 0.0f}}, 5, false},
        {"online: nobody is hit here", true, {{-1.0f, 1.5f}, {0.0f, 0.5f}}, -1, false},
        {"alone", false, {}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PlayerProperties> players = {Runner(0)};
        // Match indices 5 and 7 differ from the list positions 1 and 2, so a hit reported by
        // position would fail the test. This numbering suits at most two opponents.
        for (size_t k = 0; k < c.opponents.size(); ++k) players.push_back(Runner(k == 0 ? 5 : 7));
        Spawn(players, 0, c.online);
        for (size_t k = 0; k < c.opponents.size(); ++k)
            RunnerAt(k + 1)->transform().SetPosition({c.opponents[k].x, 4.0f, c.opponents[k].z});
        RunnerAt(0)->transform().SetPosition({0.0f, 4.0f, 0.0f});
        // Cleared after the spawning and placing, so the counts and the order below cover the
        // punch alone.
        bus.Clear();

        // Subscribers run inside Publish, so the results can be read at once, before any frame
        // moves the runners.
        rampion::NotificationCenter::Publish(rampion::PlayerPunchEvent());

        const auto hits = bus.All<rampion::OtherPlayerHitEvent>();
        if (c.hit < 0) {
            EXPECT_TRUE(hits.empty());
        } else {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].IndexOfPlayer, c.hit);
            EXPECT_EQ(hits[0].IndexOfPuncher, 0);
        }
        const auto directions = bus.All<rampion::PlayerPunchDirectionEvent>();
        // One direction goes out for every punch, whether or not somebody was hit, and also
        // online.
        ASSERT_EQ(directions.size(), 1u);
        EXPECT_EQ(directions[0].Direction, c.left);
        EXPECT_EQ(directions[0].Position, glm::vec3(0.0f, 4.0f, 0.0f));
        if (c.hit >= 0) {
            // The hit is announced before the turn; IndexOf gives the place of an event in the
            // recorded sequence.
            EXPECT_LT(bus.IndexOf<rampion::OtherPlayerHitEvent>(), bus.IndexOf<rampion::PlayerPunchDirectionEvent>());
        }

        // The old spawner has to be gone before the next case, or it would answer that case's
        // punch as well.
        engine::Destroy(spawner->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerControllerTest, ANetworkErrorBlendsToTheIdleCamera) {
    AddTamarekTemplates();
    Spawn({Runner(0)}, 0, true);
    Frames(2);
    engine::VirtualCamera* idle = Cameras().at(2);
    ASSERT_EQ(idle->name(), "Idle");
    // Makes sure the later check means something: the cameras must not already be heading for
    // "Idle" before the error arrives.
    EXPECT_NE(cameras->cameraTo.Get(), idle);

    rampion::NotificationCenter::Publish(rampion::NetworkErrorEvent("timeout"));
    Frames(1);
    EXPECT_EQ(cameras->cameraTo.Get(), idle);
    // An active blend shows that the view moves over to the camera rather than cutting to it.
    EXPECT_TRUE(cameras->mActiveBlend != nullptr);
    EXPECT_FALSE(log.Contains("camera Idle not found!"));
}

TEST_F(PlayerControllerTest, SendGameStartedAnnouncesTheCountdownAndThenTheStart) {
    AddTamarekTemplates();
    Spawn({Runner(0)}, 0);
    // Watching starts after Spawn, so the countdown and the start are expected at places 0 and 1
    // of the record, with no frame in between.
    bus.Watch<rampion::CountDownStartedEvent, rampion::GameStartedEvent>();
    spawner->SendGameStarted();
    EXPECT_EQ(bus.IndexOf<rampion::CountDownStartedEvent>(), 0);
    EXPECT_EQ(bus.IndexOf<rampion::GameStartedEvent>(), 1);
}

TEST_F(PlayerControllerTest, OfflineTheSyncIsSwitchedOffOnlineTheDrivers) {
    // The hooks tell the spawner which component types play these parts. They have to be set
    // before Spawn, and the fixture clears them again afterwards.
    rampion::RunnerHooks::UseOpponent<FakeOpponent>();
    rampion::RunnerHooks::UseRealTimeSync<FakeSync>();
    rampion::RunnerHooks::UseComputerDriver<FakeDriver>();
    AddTamarekTemplates();
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // The local runner is in the middle of the list, so the opponents are at positions 0 and 2
        // with match indices 4 and 9; neither index can be mistaken for a position.
        Spawn({Runner(4), Runner(2), Runner(9)}, 2, online);
        ASSERT_EQ(spawner->players.size(), 3u);
        // The two switches are opposites: online the local runner's sync is on and the opponents'
        // drivers are off, offline the other way round.
        EXPECT_EQ(RunnerAt(1)->GetComponent<FakeSync>()->enabled(), online);
        for (size_t k : {0u, 2u}) {
            EXPECT_EQ(RunnerAt(k)->GetComponent<FakeDriver>()->enabled(), !online);
            EXPECT_EQ(RunnerAt(k)->GetComponent<FakeOpponent>()->index, k == 0 ? 4 : 9);
        }
        engine::Destroy(spawner->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace runner_test
