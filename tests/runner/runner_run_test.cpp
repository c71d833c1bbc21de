// A scripted run over a generated level track: the track scrolls under the local runner at race
// speed while a small driver, looking at the obstacles ahead the way a player would, jumps what
// can be jumped, slides under bars and changes lanes around blocks, and once it has done each of
// these lets the runner run into the next obstacle in its lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/runner/PlayerInputMachine.h"
#include "content/runner/RunnerMotion.h"
#include "engine/physics/Collider.h"
#include "game/foundation/FsmUtils.h"
#include "game/track/Tile.h"
#include "runner/RunnerTestSupport.h"
#include "track/TrackSceneTestSupport.h"

using engine::GameObject;
using rampion::NotificationCenter;
namespace parts = content::runner;

namespace {

enum class Action { None, Jump, Slide, Steer, RunInto };

// What stands in a lane: the obstacle pieces' boxes there, as heights above the track.
struct LaneView {
    bool blocked = false;    // something in the way of a standing runner
    bool jumpable = true;    // all of it low enough to jump
    bool slidable = true;    // all of it high enough to slide under
    int firstPieceId = -1;   // the piece a runner standing in the lane runs into
};

struct Placement {
    GameObject* root = nullptr;
    float nearZ = 0.0f;  // where its nearest box starts
    LaneView lanes[3];
};

class RunnerRunTest : public track_test::TrackSceneTest {
protected:
    static constexpr float kStandingTop = 1.9f;
    static constexpr float kStandingBottom = 0.1f;

    Placement View(GameObject* obstacle) const {
        Placement placement;
        placement.root = obstacle;
        placement.nearZ = 1e9f;
        const float ground = obstacle->transform().position().y;
        for (auto* box : obstacle->GetComponentsInChildren<engine::BoxCollider>()) {
            if (!box->enabled()) continue;
            const engine::Bounds b = box->bounds();
            placement.nearZ = std::min(placement.nearZ, b.min.z);
            for (int lane = 0; lane < 3; ++lane) {
                const float x = rampion::kLaneCenterX[lane];
                if (b.max.x <= x - parts::kCapsuleRadius || b.min.x >= x + parts::kCapsuleRadius) continue;
                const float bottom = b.min.y - ground;
                const float top = b.max.y - ground;
                if (bottom >= kStandingTop || top <= kStandingBottom) continue;
                LaneView& view = placement.lanes[lane];
                if (!view.blocked) view.firstPieceId = box->gameObject()->GetComponent<rampion::Obstacle>()->id;
                view.blocked = true;
                view.jumpable = view.jumpable && top <= 1.2f;
                view.slidable = view.slidable && bottom >= 0.9f;
            }
        }
        return placement;
    }

    std::vector<Placement> ObstaclesAhead(const rampion::TileController& track) const {
        std::vector<Placement> ahead;
        for (const engine::WeakRef& ref : track.currentTiles) {
            GameObject* tile = ref.Get();
            if (!tile) continue;
            GameObject* obstacle = tile->GetComponent<rampion::Tile>()->obstacle.Get();
            if (!obstacle || !obstacle->activeInHierarchy()) continue;
            Placement placement = View(obstacle);
            if (placement.nearZ > -3.0f && placement.nearZ < 1e8f) ahead.push_back(placement);
        }
        return ahead;
    }

    static int LaneIndex(int lane) { return lane + 1; }

    // The level's track of one match, the runner on it, the countdown run and the race started.
    void StartRun(const std::string& level = "Wildwest") {
        track = Build(track_test::SharedLevel(level), track_test::Assigned(11, 22, 80));
        ASSERT_GT(track->totalMeters, 0);
        runner = runner_test::MakeRunner(0);
        Tick(1);
        machine = rampion::FsmUtils::FindFsmOnObject(runner, rampion::kPlayerInputControllerFsm);
        NotificationCenter::Publish(rampion::CountDownStartedEvent());
        Tick(30);
        NotificationCenter::Publish(rampion::GameStartedEvent());
        ASSERT_EQ(machine->ActiveStateName(), parts::kRunningState);
    }

    runner_test::RunnerMessages seen;
    rampion::TileController* track = nullptr;
    GameObject* runner = nullptr;
    engine::StateMachine* machine = nullptr;
};

class RunnerLevelRunTest : public RunnerRunTest, public testing::WithParamInterface<const char*> {};

TEST_P(RunnerLevelRunTest, TheRunnerJumpsSlidesSteersCollectsItsLanesCoinsAndStumblesOverWhatItIgnores) {
    StartRun(GetParam());

    std::map<GameObject*, Action> decided;
    std::map<Action, int> done;
    int victimId = -2;
    // Scheduled inputs: steering pushes (with a neutral frame between two), a jump or a slide.
    std::vector<std::optional<float>> pushes;
    GameObject* pendingObstacle = nullptr;  // the jump or slide waits for this obstacle to come close
    Action pendingAction = Action::None;

    struct CoinPass {
        bool mustBeCollected = false;
        bool mustNotBeCollected = false;
    };
    std::map<GameObject*, float> coinZ;
    std::map<GameObject*, CoinPass> passed;

    int framesAfterVictim = -1;
    for (int frame = 0; frame < 60 * 90 && framesAfterVictim < 120 && !track->Finished(); ++frame) {
        const int lane = machine->GetInt(parts::kLaneVariable);
        for (const Placement& p : ObstaclesAhead(*track)) {
            if (decided.count(p.root) || p.nearZ > 24.0f) continue;
            const LaneView& here = p.lanes[LaneIndex(lane)];
            Action action = Action::None;
            if (!here.blocked) {
                action = Action::None;
            } else if (victimId == -2 && done[Action::Jump] > 0 && done[Action::Slide] > 0 && done[Action::Steer] > 0) {
                action = Action::RunInto;
                victimId = here.firstPieceId;
            } else if (here.jumpable) {
                action = Action::Jump;
            } else if (here.slidable) {
                action = Action::Slide;
            } else {
                action = Action::Steer;
                int best = 99;
                for (int to = -1; to <= 1; ++to)
                    if (!p.lanes[LaneIndex(to)].blocked && std::abs(to - lane) < std::abs(best - lane)) best = to;
                ASSERT_NE(best, 99) << "no way past " << p.root->name();
                for (int step = 0; step < std::abs(best - lane); ++step) {
                    pushes.push_back(best > lane ? 1.0f : -1.0f);
                    pushes.push_back(std::nullopt);
                }
            }
            decided[p.root] = action;
            if (action == Action::Jump || action == Action::Slide) {
                pendingObstacle = p.root;
                pendingAction = action;
            }
            if (action != Action::None && action != Action::RunInto) ++done[action];
        }
        if (pendingObstacle) {
            const float nearZ = View(pendingObstacle).nearZ;
            if (pendingAction == Action::Jump && nearZ <= 8.4f) {
                NotificationCenter::Publish(rampion::InputJumpEvent());
                pendingObstacle = nullptr;
            } else if (pendingAction == Action::Slide && nearZ <= 6.0f) {
                NotificationCenter::Publish(rampion::InputDuckEvent());
                pendingObstacle = nullptr;
            }
        }
        if (!pushes.empty()) {
            if (pushes.front()) NotificationCenter::Publish(rampion::InputMoveEvent({*pushes.front(), 0.0f}));
            pushes.erase(pushes.begin());
        }

        Tick(1);

        // Coins passing the runner: those in its lane at standing height, while it runs on the
        // ground, must be taken; those a lane away must be left.
        const glm::vec3 at = runner->transform().position();
        const bool onFoot = machine->ActiveStateName() == parts::kRunningState && runner_test::Lift(runner) == 0.0f;
        for (const engine::WeakRef& ref : track->currentTiles) {
            GameObject* tile = ref.Get();
            GameObject* collectible = tile ? tile->GetComponent<rampion::Tile>()->collectible.Get() : nullptr;
            if (!collectible) continue;
            for (size_t i = 0; i < collectible->childCount(); ++i) {
                GameObject* coin = collectible->child(i);
                if (!coin->CompareTag(rampion::kCollectibleTag)) continue;
                const glm::vec3 c = coin->transform().position();
                const auto last = coinZ.find(coin);
                if (last != coinZ.end() && last->second >= 0.0f && c.z < 0.0f && !passed.count(coin)) {
                    CoinPass pass;
                    const float dx = std::fabs(c.x - at.x);
                    const float height = c.y - at.y;
                    pass.mustBeCollected = onFoot && dx < 0.3f && height > 0.3f && height < 1.7f;
                    pass.mustNotBeCollected = dx > 1.5f;
                    passed[coin] = pass;
                }
                coinZ[coin] = c.z;
            }
        }
        if (victimId != -2 && !seen.stumbles.empty() && framesAfterVictim < 0) framesAfterVictim = 0;
        if (framesAfterVictim >= 0) ++framesAfterVictim;
    }

    EXPECT_GT(done[Action::Jump], 0);
    EXPECT_GT(done[Action::Slide], 0);
    EXPECT_GT(done[Action::Steer], 0);
    EXPECT_EQ(seen.jumps.size(), static_cast<size_t>(done[Action::Jump]));
    EXPECT_EQ(seen.ducks.size(), static_cast<size_t>(done[Action::Slide]));
    ASSERT_GE(victimId, 0) << "no obstacle left to run into";
    // Only the ignored obstacle tripped the runner, and the stumble names it.
    ASSERT_EQ(seen.stumbles.size(), 1u);
    EXPECT_EQ(seen.stumbles[0].ObstacleId, victimId);
    EXPECT_EQ(seen.stumbles[0].PlayerIndex, 0);
    EXPECT_EQ(machine->ActiveStateName(), parts::kRunningState);

    int mustBe = 0;
    int mustNot = 0;
    int collected = 0;
    for (const auto& [coin, z] : coinZ)
        if (!coin->activeSelf()) ++collected;
    for (const auto& [coin, pass] : passed) {
        if (pass.mustBeCollected) {
            ++mustBe;
            EXPECT_FALSE(coin->activeSelf()) << "a coin of the runner's lane was left";
        }
        if (pass.mustNotBeCollected) {
            ++mustNot;
            EXPECT_TRUE(coin->activeSelf()) << "a coin of another lane was taken";
        }
    }
    EXPECT_GT(mustBe, 0);
    EXPECT_GT(mustNot, 0);
    // Every coin taken was counted once, in order.
    ASSERT_FALSE(seen.coins.empty());
    for (size_t i = 0; i < seen.coins.size(); ++i) ASSERT_EQ(seen.coins[i], static_cast<int>(i) + 1);
    EXPECT_EQ(seen.coins.back(), collected);
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerLevelRunTest,
                         testing::Values("Wildwest", "Wallstreet", "Planet", "Schloss", "Zone"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// An opponent that ran into an obstacle destroys it on this client too: its "Obstacle Controller"
// takes it apart, and the local runner runs through where it stood.
TEST_F(RunnerRunTest, AnObstacleAnOpponentDestroyedNoLongerTripsTheRunner) {
    StartRun();
    GameObject* destroyed = nullptr;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (!destroyed)
            for (const Placement& p : ObstaclesAhead(*track)) {
                const LaneView& middle = p.lanes[LaneIndex(0)];
                if (!middle.blocked || p.nearZ > 24.0f) continue;
                NotificationCenter::Publish(rampion::DestroyObstacleEvent(middle.firstPieceId));
                for (auto* obstacle : p.root->GetComponentsInChildren<rampion::Obstacle>())
                    if (obstacle->id == middle.firstPieceId) destroyed = obstacle->gameObject();
                ASSERT_NE(destroyed, nullptr);
                EXPECT_FALSE(destroyed->FindChildByPath(content::kObstacleModel)->activeSelf());
                EXPECT_TRUE(destroyed->FindChildByPath(content::kObstacleDestruction)->activeSelf());
                break;
            }
        Tick(1);
        if (destroyed && destroyed->transform().position().z < -20.0f) break;
    }
    ASSERT_NE(destroyed, nullptr);
    EXPECT_LT(destroyed->transform().position().z, -20.0f);
    EXPECT_TRUE(seen.stumbles.empty());
    EXPECT_EQ(machine->ActiveStateName(), parts::kRunningState);
}

}  // namespace
