// The magnet and the coins' flight, through the real frame loop, trigger contacts and bus: the
// level's own coin templates scroll past a runner that carries a magnet reach, and a stand-in for
// the runner's component collects coins the two ways the runner does (running through a coin,
// or a pulled-in coin's arrival) and reports its position every frame.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/track/LevelTrack.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/RunnerEvents.h"
#include "game/presentation/Tween.h"
#include "game/runner/MagnetController.h"
#include "game/track/MoveCollectibleToPlayer.h"
#include "shared/track/TrackContent.h"
#include "support/EngineFixture.h"

namespace {

using rampion::MagnetController;
using rampion::MoveCollectibleToPlayer;
using rampion::NotificationCenter;

constexpr float kStep = 1.0f / 64.0f;
constexpr float kTrackSpeed = 25.0f;
constexpr float kMagnetReach = 5.0f;
// The visible model stands a little above the runner's root, so that flying to the model and
// flying to the root end in different places.
constexpr glm::vec3 kModelOffset{1.0f, 0.5f, 0.0f};
constexpr const char* kLevel = "Wildwest";

// What the runner's own component does with coins, reduced to the counting.
class RunnerStandIn : public engine::ComponentOf<RunnerStandIn> {
public:
    bool reportPosition = true;
    engine::GameObject* model = nullptr;

    int coins = 0;
    int collectedDirectly = 0;
    int reported = 0;
    std::map<uint64_t, int> collectedById;
    // How far each reported coin was from 1 m above the model when it arrived.
    std::vector<float> arrivalDistances;

    void Start() override { NotificationCenter::Subscribe<&RunnerStandIn::OnCoinMovedToPlayer>(this); }
    void OnDestroy() override { NotificationCenter::Unsubscribe<&RunnerStandIn::OnCoinMovedToPlayer>(this); }
    void Update() override {
        if (!reportPosition) return;
        NotificationCenter::Publish(rampion::PlayerPositionEvent(transform().position(), gameObject(),
                                                                 model ? &model->transform() : nullptr));
    }
    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.gameObject()->CompareTag("Collectible")) return;
        ++collectedDirectly;
        Collect(other.gameObject());
    }
    void OnCoinMovedToPlayer(const rampion::CoinMovedToPlayerEvent& message) {
        ++reported;
        const glm::vec3 target = (model ? model : gameObject())->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
        arrivalDistances.push_back(glm::distance(message.Coin->transform().position(), target));
        Collect(message.Coin);
    }

private:
    void Collect(engine::GameObject* coin) {
        coin->SetActive(false);
        ++coins;
        ++collectedById[coin->instanceId()];
    }
};

// Moves its object towards the runner as the track moves a tile.
class Scroll : public engine::ComponentOf<Scroll> {
public:
    void Update() override { transform().localPosition.z -= kTrackSpeed * engine::Time::deltaTime(); }
};

class MagnetTest : public testing_support::EngineTest {
protected:
    MagnetTest() : EngineTest(kStep) {
        level_ = std::make_shared<const rampion::TrackContent>(
            rampion::LoadTrackContentFile(rampion::LevelContentPath(RR_DEFAULT_ASSET_DIR, kLevel)));
        // Registers the level's templates; the track itself is not needed.
        content::BuildTrack(level_)->SetActive(false);

        engine::GameObject* runnerObject = engine::GameObject::Create("Runner");
        runnerObject->AddComponent<engine::Rigidbody>();
        auto* capsule = runnerObject->AddComponent<engine::CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->center = {0.0f, 1.0f, 0.0f};
        runner = runnerObject->AddComponent<RunnerStandIn>();
        runner->model = engine::GameObject::Create("Model", runnerObject);
        runner->model->transform().localPosition = kModelOffset;
        magnet = MagnetController::CreateVolume(*runnerObject, kMagnetReach);
        Frames(1);
    }

    // A tile `ahead` meters in front of the runner, scrolling towards it, carrying the level's
    // collectible `name`; returns the collectible's pieces.
    std::vector<engine::GameObject*> Place(const std::string& name, float ahead) {
        engine::GameObject* tile = engine::GameObject::Create("Tile " + name);
        tile->transform().localPosition = {0.0f, 0.0f, ahead};
        tile->AddComponent<Scroll>();
        const engine::GameObject* original =
            engine().LoadTemplate(content::CollectibleTemplatePath(kLevel, name));
        EXPECT_NE(original, nullptr) << name;
        if (original == nullptr) return {};
        engine::GameObject* collectible = engine::Instantiate(*original, tile);
        std::vector<engine::GameObject*> pieces;
        for (size_t i = 0; i < collectible->childCount(); ++i) pieces.push_back(collectible->child(i));
        return pieces;
    }

    void PickUpMagnet() { NotificationCenter::Publish(rampion::PlayerCollectedMagnetBuffEvent(0)); }

    void RunFor(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) Frames(1);
    }

    std::shared_ptr<const rampion::TrackContent> level_;
    RunnerStandIn* runner = nullptr;
    MagnetController* magnet = nullptr;
};

TEST_F(MagnetTest, AMagnetLastsItsTimeFromTheLastPickUp) {
    const struct {
        std::vector<float> pickUps;  // seconds after the start
        float duration;
        float offAt;
    } cases[] = {
        {{0.0f}, 10.0f, 10.0f},
        {{0.0f, 6.0f}, 10.0f, 16.0f},  // restarted, not added to
        {{0.0f, 2.0f, 9.0f}, 10.0f, 19.0f},
        {{0.0f}, 3.0f, 3.0f},  // the scene's own duration
    };
    for (const auto& c : cases) {
        magnet->magentBuffDuration = c.duration;
        const float start = engine::Time::time();
        size_t next = 0;
        float offAt = -1.0f;
        while (engine::Time::time() < start + 30.0f) {
            const float elapsed = engine::Time::time() - start;
            if (next < c.pickUps.size() && elapsed >= c.pickUps[next]) {
                PickUpMagnet();
                ++next;
            }
            if (next > 0 && !magnet->magnetIsActive) {
                offAt = elapsed;
                break;
            }
            Frames(1);
        }
        EXPECT_EQ(offAt, c.offAt) << "last pick-up at " << c.pickUps.back();
    }
}

// Switching the reach off ends its timer with its routines; the magnet must not stay on for good.
TEST_F(MagnetTest, ASwitchedOffMagnetIsOffAndCannotBeSwitchedOnWhileOff) {
    PickUpMagnet();
    ASSERT_TRUE(magnet->magnetIsActive);
    magnet->gameObject()->SetActive(false);
    EXPECT_FALSE(magnet->magnetIsActive);
    PickUpMagnet();
    EXPECT_FALSE(magnet->magnetIsActive);
    magnet->gameObject()->SetActive(true);
    RunFor(1.0f);
    EXPECT_FALSE(magnet->magnetIsActive);
    // Back on, a pick-up works as before.
    magnet->magentBuffDuration = 2.0f;
    PickUpMagnet();
    RunFor(1.0f);
    EXPECT_TRUE(magnet->magnetIsActive);
    RunFor(1.0f);
    EXPECT_FALSE(magnet->magnetIsActive);
}

// Coins met while the magnet is off, never picked up or already run out.
TEST_F(MagnetTest, CoinsMetWithoutAMagnetStayOnTheirTileAndAreRunThrough) {
    for (bool expired : {false, true}) {
        SCOPED_TRACE(expired ? "magnet run out" : "no magnet");
        magnet->magentBuffDuration = 1.0f;
        if (expired) PickUpMagnet();
        const int before = runner->coins;
        // Reaches the magnet after two seconds.
        const std::vector<engine::GameObject*> coins = Place("Coin Line Middle", 2.0f * kTrackSpeed + 8.0f);
        ASSERT_EQ(coins.size(), 8u);
        std::vector<engine::WeakRef> refs(coins.begin(), coins.end());
        engine::GameObject* line = coins.front()->parent();
        RunFor(4.0f);
        EXPECT_FALSE(magnet->magnetIsActive);
        EXPECT_EQ(runner->coins - before, 8);
        EXPECT_EQ(runner->reported, 0);
        for (const engine::WeakRef& coin : refs) {
            ASSERT_TRUE(coin) << "a coin that was never released is never destroyed";
            EXPECT_EQ(coin->parent(), line);
            EXPECT_TRUE(coin->GetComponent<rampion::TweenPosition>()->enabled());
        }
    }
    EXPECT_EQ(runner->collectedDirectly, 16);
}

TEST_F(MagnetTest, AReleasedCoinThatNeverArrivesIsGoneOneSecondLaterUncounted) {
    runner->reportPosition = false;
    PickUpMagnet();
    const std::vector<engine::GameObject*> coins = Place("Coin Line Middle", 10.0f);
    ASSERT_FALSE(coins.empty());
    engine::GameObject* coin = coins.front();
    const engine::WeakRef ref(coin);
    engine::GameObject* tile = coin->parent()->parent();
    auto* collider = coin->GetComponent<engine::Collider>();
    auto* bob = coin->GetComponent<rampion::TweenPosition>();
    auto* flight = coin->GetComponent<MoveCollectibleToPlayer>();
    ASSERT_TRUE(collider && bob && flight);

    while (coin->parent() != nullptr && engine::Time::time() < 2.0f) Frames(1);
    ASSERT_EQ(coin->parent(), nullptr) << "the coin was never released";
    const float released = engine::Time::time();
    EXPECT_TRUE(flight->moveToPlayer);
    EXPECT_EQ(flight->speed, released + 1.0f);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(bob->enabled());
    // Where the tile and the bobbing had put it when it was let go.
    const glm::vec3 kept = tile->transform().position() +
                           rampion::EaseEquations::ChangeVector(bob->time, bob->startPosition, bob->tweenPosition,
                                                                bob->duration, bob->easeType);
    const glm::vec3 atRelease = coin->transform().position();
    EXPECT_NEAR(glm::distance(atRelease, kept), 0.0f, 1e-4f);
    EXPECT_LT(glm::distance(atRelease, glm::vec3(0.0f, 1.0f, 0.0f)), kMagnetReach + 0.5f + 0.5f);

    while (engine::Time::time() + kStep < released + 1.0f) {
        Frames(1);
        ASSERT_TRUE(ref) << "gone at " << engine::Time::time() - released << " s after release";
        EXPECT_EQ(coin->transform().position(), atRelease);
    }
    Frames(1);
    EXPECT_FALSE(ref) << "still there one second after release";
    RunFor(2.0f);
    EXPECT_EQ(runner->coins, 0);
    EXPECT_EQ(runner->reported, 0);
}

TEST_F(MagnetTest, EveryPulledInCoinArrivesOnceAndIsCountedOnce) {
    const size_t listenersBefore = NotificationCenter::ListenerCount<rampion::PlayerPositionEvent>();
    PickUpMagnet();
    // A line in the runner's lane, which it would otherwise run through, and one in the next lane.
    std::vector<engine::GameObject*> coins = Place("Coin Line Middle", 12.0f);
    const std::vector<engine::GameObject*> left = Place("Coin Line Left", 40.0f);
    coins.insert(coins.end(), left.begin(), left.end());
    ASSERT_EQ(coins.size(), 16u);
    std::vector<engine::WeakRef> refs(coins.begin(), coins.end());

    RunFor(4.0f);
    EXPECT_EQ(runner->coins, 16);
    EXPECT_EQ(runner->reported, 16);
    EXPECT_EQ(runner->collectedDirectly, 0);
    // The first coins are gone by now; their ids remain.
    for (const engine::WeakRef& coin : refs) EXPECT_EQ(runner->collectedById[coin.instanceId()], 1);
    for (float distance : runner->arrivalDistances)
        EXPECT_LE(distance, MoveCollectibleToPlayer::kArrivalDistance);

    // Collected coins go at their second's end, and nothing listens for them any more.
    RunFor(1.5f);
    for (const engine::WeakRef& coin : refs) EXPECT_FALSE(coin);
    EXPECT_EQ(NotificationCenter::ListenerCount<rampion::PlayerPositionEvent>(), listenersBefore);
    EXPECT_EQ(runner->coins, 16);
}

// A position report without the runner's model: the coins fly to the runner itself, said once a coin.
TEST_F(MagnetTest, WithoutAModelTheCoinsFlyToTheRunner) {
    runner->model = nullptr;
    engine::LogCapture log;
    PickUpMagnet();
    const std::vector<engine::GameObject*> coins = Place("Coin Line Middle", 12.0f);
    ASSERT_EQ(coins.size(), 8u);
    RunFor(3.0f);
    EXPECT_EQ(runner->reported, 8);
    for (float distance : runner->arrivalDistances)
        EXPECT_LE(distance, MoveCollectibleToPlayer::kArrivalDistance);
    EXPECT_EQ(log.CountContaining("without the runner's model"), 8u);
}

TEST_F(MagnetTest, AFlyingCoinSwitchedOffIsNeverReported) {
    PickUpMagnet();
    const std::vector<engine::GameObject*> coins = Place("Coin Line Middle", 10.0f);
    ASSERT_FALSE(coins.empty());
    engine::GameObject* coin = coins.front();
    while (coin->parent() != nullptr && engine::Time::time() < 2.0f) Frames(1);
    ASSERT_EQ(coin->parent(), nullptr);
    const uint64_t id = coin->instanceId();
    coin->SetActive(false);  // taken some other way while on its way
    RunFor(1.5f);
    EXPECT_EQ(runner->collectedById.count(id), 0u);
}

TEST_F(MagnetTest, PowerUpsAreNeverPulledIn) {
    PickUpMagnet();
    // Even when they could fly, the magnet leaves everything but coins alone.
    std::vector<engine::GameObject*> pieces = Place("Speed Buff", 12.0f);
    const std::vector<engine::GameObject*> magnets = Place("Magnet", 12.0f);
    pieces.insert(pieces.end(), magnets.begin(), magnets.end());
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<engine::GameObject*> parents;
    for (engine::GameObject* piece : pieces) {
        piece->AddComponent<MoveCollectibleToPlayer>();
        parents.push_back(piece->parent());
    }
    const std::vector<engine::WeakRef> refs(pieces.begin(), pieces.end());
    RunFor(2.0f);
    EXPECT_TRUE(magnet->magnetIsActive);
    for (size_t i = 0; i < refs.size(); ++i) {
        ASSERT_TRUE(refs[i]) << "piece " << i << " was released and destroyed";
        EXPECT_EQ(refs[i]->parent(), parents[i]) << refs[i]->tag();
        EXPECT_FALSE(refs[i]->GetComponent<MoveCollectibleToPlayer>()->moveToPlayer) << refs[i]->tag();
    }
    EXPECT_EQ(runner->coins, 0);
}

// Every level's coins can fly; its power-ups cannot.
TEST(CoinTemplates, EveryLevelsCoinsCarryTheirFlightAndPowerUpsDoNot) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    for (const char* level : {"Wildwest", "Wallstreet", "Planet", "Schloss", "Zone"}) {
        auto content = std::make_shared<const rampion::TrackContent>(
            rampion::LoadTrackContentFile(rampion::LevelContentPath(RR_DEFAULT_ASSET_DIR, level)));
        content::BuildTrack(content)->SetActive(false);
        for (const rampion::CollectibleTemplate& collectible : content->collectibles) {
            const engine::GameObject* original =
                engine.LoadTemplate(content::CollectibleTemplatePath(level, collectible.name));
            ASSERT_NE(original, nullptr) << level << " " << collectible.name;
            ASSERT_GT(original->childCount(), 0u);
            for (size_t i = 0; i < original->childCount(); ++i) {
                const engine::GameObject* piece = original->child(i);
                const bool coin = piece->CompareTag("Collectible");
                EXPECT_EQ(piece->GetComponent<MoveCollectibleToPlayer>() != nullptr, coin)
                    << level << " " << collectible.name;
                if (coin) {
                    EXPECT_NE(piece->GetComponent<engine::Collider>(), nullptr);
                    EXPECT_NE(piece->GetComponent<rampion::TweenPosition>(), nullptr);
                }
            }
        }
    }
}

}  // namespace
