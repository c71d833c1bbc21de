// The bot plays whole generated tracks of every level: the track scrolls under the local runner
// at race speed, the bot drives the scripted input source, the input controller turns that into
// input messages, and the runner's own state machine moves it. What counts is what a race
// counts: the runner's stumbles and the coins it collects.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "content/runner/PlayerInputMachine.h"
#include "engine/fsm/StateMachine.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/foundation/FsmUtils.h"
#include "game/runner/InputController.h"
#include "runner/RunnerTestSupport.h"
#include "track/TrackSceneTestSupport.h"

using engine::GameObject;
using rampion::NotificationCenter;

namespace {

struct RunResult {
    float meters = 0.0f;
    int stumbles = 0;
    int coins = 0;
    int coinsOnTrack = 0;
    bool finished = false;
};

class AutoplayRunTest : public track_test::TrackSceneTest,
                        public testing::WithParamInterface<std::tuple<const char*, float, float>> {
protected:
    AutoplayRunTest() : TrackSceneTest(std::get<1>(GetParam())) {}

    // A fresh engine for each run: nothing of one track's scene is left for the next.
    void FreshEngine() {
        engine_.reset();
        engine::EngineConfig config;
        config.fixedDeltaTime = std::get<1>(GetParam());
        config.seed = 1234u;
        engine_ = std::make_unique<engine::Engine>(config);
    }

    static int CoinsOn(const rampion::TileController& track) {
        int coins = 0;
        for (const engine::WeakRef& ref : track.collectibleList)
            if (const GameObject* collectible = ref.Get())
                for (size_t i = 0; i < collectible->childCount(); ++i)
                    if (collectible->child(i)->CompareTag(rampion::kCollectibleTag)) ++coins;
        return coins;
    }

    // `hitEvery` seconds (none when 0) the runner takes a punch: for its 0.6 s it can neither
    // steer, jump nor slide, and the bot's inputs of that time are lost.
    RunResult Run(const std::string& level, int seed1, int seed2, float hitEvery = 0.0f) {
        FreshEngine();
        runner_test::RunnerMessages seen;
        rampion::TileController* track = Build(track_test::SharedLevel(level), track_test::Assigned(seed1, seed2, 40));
        GameObject* input = GameObject::Create("Input");
        input->AddComponent<rampion::InputController>();
        GameObject* runner = runner_test::MakeRunner(0);
        rampion::AttachAutoplayBot(*runner);
        Tick(1);
        NotificationCenter::Publish(rampion::CountDownStartedEvent());
        Tick(10);
        NotificationCenter::Publish(rampion::GameStartedEvent());
        // The race speed: the default, or as fast as a speed buff and the server's catch-up make it.
        track->speed = track->defaultSpeed = std::get<2>(GetParam());

        RunResult result;
        result.coinsOnTrack = CoinsOn(*track);
        const float dt = std::get<1>(GetParam());
        const int maxFrames = static_cast<int>((static_cast<float>(track->totalMeters) / 10.0f + 10.0f) / dt);
        engine::StateMachine* machine = rampion::FsmUtils::FindFsmOnObject(runner, rampion::kPlayerInputControllerFsm);
        const int hitFrames = hitEvery > 0.0f ? static_cast<int>(hitEvery / dt) : 0;
        for (int frame = 0; frame < maxFrames && !track->Finished(); ++frame) {
            Tick(1);
            // As the runner's bridge passes on a hit the server confirmed.
            if (hitFrames > 0 && frame % hitFrames == hitFrames - 1) machine->SendEvent(rampion::kPlayerHitFsmEvent);
        }
        result.finished = track->Finished();
        result.meters = result.finished ? static_cast<float>(track->totalMeters) : track->currentMeters;
        result.stumbles = static_cast<int>(seen.stumbles.size());
        result.coins = seen.coins.empty() ? 0 : seen.coins.back();
        return result;
    }

    // Several tracks of the level; the stumbles per 300 m over all of them, and the coins.
    void RunTracks(float hitEvery) {
        const char* level = std::get<0>(GetParam());
        const int seeds[][2] = {{11, 22}, {5, 901}, {77, 3}, {1234, 4321}};
        float meters = 0.0f;
        int stumbles = 0;
        int coins = 0;
        int coinsOnTrack = 0;
        for (const auto& seed : seeds) {
            const RunResult r = Run(level, seed[0], seed[1], hitEvery);
            EXPECT_TRUE(r.finished) << level << " seeds " << seed[0] << "/" << seed[1];
            EXPECT_GT(r.coins, 0) << level << " seeds " << seed[0] << "/" << seed[1];
            meters += r.meters;
            stumbles += r.stumbles;
            coins += r.coins;
            coinsOnTrack += r.coinsOnTrack;
        }
        const float per300 = static_cast<float>(stumbles) * 300.0f / meters;
        std::printf("[ autoplay ] %s at %.1f m/s, 1/%.0f s%s: %d stumbles in %.0f m (%.2f per 300 m), %d of %d coins\n",
                    level, std::get<2>(GetParam()), 1.0f / std::get<1>(GetParam()), hitEvery > 0.0f ? ", hit" : "",
                    stumbles, meters, per300, coins, coinsOnTrack);
        RecordProperty("stumblesPer300m", std::to_string(per300));
        RecordProperty("coins", std::to_string(coins) + "/" + std::to_string(coinsOnTrack));
        EXPECT_LT(per300, 1.0f);
        // Far more than the third or so that lies in whatever lane a runner keeps to: it goes for them.
        EXPECT_GT(coins * 5, coinsOnTrack * 3);
    }
};

TEST_P(AutoplayRunTest, TheBotRunsWholeTracksWithFewStumblesAndCollectsCoins) { RunTracks(0.0f); }

// Punched every 7 seconds, far more often than opponents manage: the pushes lost while it reels
// are made again, and what it could not avoid while reeling stays rare.
TEST_P(AutoplayRunTest, TheBotRecoversFromHits) { RunTracks(7.0f); }

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayRunTest,
                         testing::Combine(testing::Values("Wildwest", "Wallstreet", "Planet", "Schloss", "Zone"),
                                          testing::Values(1.0f / 60.0f, 1.0f / 30.0f),
                                          testing::Values(25.0f, 37.5f)),
                         [](const testing::TestParamInfo<std::tuple<const char*, float, float>>& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(static_cast<int>(1.0f / std::get<1>(info.param) + 0.5f)) + "fps_" +
                                    std::to_string(static_cast<int>(std::get<2>(info.param))) + "mps";
                         });

}  // namespace
