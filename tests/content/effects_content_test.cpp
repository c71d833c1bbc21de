// The particle effects and the air as the scenes carry them: every runner template with its seven
// effects, started by its state machine (landing, sliding, hits, pickups); every collectible
// piece with its shine and its pickup burst; each level's light, mist and rain in a real race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/effects/LevelEffects.h"
#include "content/effects/PickupParticles.h"
#include "content/effects/RunnerParticles.h"
#include "content/runner/NpcMachine.h"
#include "content/runner/RunnerTemplates.h"
#include "content/track/LevelTrack.h"
#include "engine/fsm/StateMachine.h"
#include "engine/render/HeightFog.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/net/PlayerServerSync.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/opponents/ServerSimulator.h"
#include "game/presentation/CharacterParticleController.h"
#include "game/presentation/CollectibleParticleController.h"
#include "game/presentation/LightColorAnimation.h"
#include "game/presentation/UpdateFogHeightFromPlayer.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"
#include "shared/net/LobbyMessages.h"
#include "shared/track/TrackContent.h"
#include "support/EngineFixture.h"
#include "support/GameScenesFixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using rampion::CharacterParticleController;
using rampion::PlayerController;
namespace fx = content::effects;

// Game time of one frame in seconds. The tests turn durations into frame counts with it, so 0.8 s
// is 16 frames; a bare Frames(1) grows or shrinks with it.
constexpr float kStep = 0.05f;

// Runs runners, coins and level effects in a bare scene, with no race around them. Each test gets
// its own engine with the runner templates registered afresh.
class EffectsContentTest : public testing_support::EngineTest {
protected:
    EffectsContentTest() : EngineTest(kStep) {
        rampion::GameController::ResetForTests();
        engine().CreateScene("Wildwest");
        content::runner::RegisterRunnerTemplates(engine());
    }
    ~EffectsContentTest() override {
        // The engine goes first, so the objects in it are torn down before the game controller
        // they may refer to is reset.
        engine_.reset();
        rampion::GameController::ResetForTests();
    }

    // Builds the path with the spawner's own TemplatePath, so a template registered under another
    // name comes back as a failed lookup here. The result is the shared template: tests read it or
    // instantiate it, but do not change it.
    const GameObject* Template(const char* prefix, const std::string& character, const std::string& outfit) {
        return engine().LoadTemplate(
            PlayerController::TemplatePath(rampion::kRunnerTemplateFolder, prefix, character, outfit));
    }

    // A runner on its own: its movement machine and model, without the race its view, its driver
    // or its bridge to the match would need.
    GameObject* LoneRunner(const char* prefix) {
        // One character and outfit stands for all of them; the test over every template checks
        // that the others carry the same effects.
        GameObject* runner = engine::Instantiate(*Template(prefix, "Pinn", "Outfit 1"));
        // The two kinds of runner carry different components, so each one is switched off only if
        // present. That happens before the first frame runs.
        if (auto* view = runner->GetComponent<rampion::OtherPlayer>()) view->SetEnabled(false);
        if (auto* driver = runner->GetComponent<rampion::OtherPlayerSimulator>()) driver->SetEnabled(false);
        if (auto* player = runner->GetComponent<rampion::Player>()) player->SetEnabled(false);
        // Offline the spawner switches the race link off; alone here it would look for a match.
        if (auto* link = runner->GetComponent<rampion::PlayerServerSync>()) link->SetEnabled(false);
        Frames(2);
        return runner;
    }

    // Returns the first system whose object has the name, or nullptr if there is none, so callers
    // check before use.
    static ParticleSystem* Named(GameObject& runner, const char* name) {
        for (ParticleSystem* system : runner.GetComponentsInChildren<ParticleSystem>(true))
            if (system->gameObject()->name() == name) return system;
        return nullptr;
    }

    // The names of the runner's systems that play.
    static std::vector<std::string> Playing(GameObject& runner) {
        // The names come in the order the search finds the systems, and the caller compares whole
        // vectors. An expected list must therefore keep that order, flash before sparks for a hit,
        // and any extra system playing fails the comparison.
        std::vector<std::string> names;
        for (ParticleSystem* system : runner.GetComponentsInChildren<ParticleSystem>(true))
            if (system->IsPlaying()) names.push_back(system->gameObject()->name());
        return names;
    }

    // As a member it is constructed before the constructor's body runs, so errors logged while the
    // templates are registered count in the tests too.
    engine::LogCapture log;
};

// Reads the templates without instantiating them, for every character, outfit and both kinds of
// runner.
TEST_F(EffectsContentTest, EveryRunnerTemplateCarriesItsSevenEffectsInsideIt) {
    for (const std::string& character : rampion::PlayerType::GetClientValues()) {
        for (const std::string& outfit : content::runner::OutfitNames()) {
            for (const char* prefix : {rampion::kPlayerTemplatePrefix, rampion::kNpcTemplatePrefix}) {
                SCOPED_TRACE(character + " " + outfit + " " + prefix);
                const GameObject* runner = Template(prefix, character, outfit);
                ASSERT_NE(runner, nullptr);
                const auto* controller = runner->GetComponent<CharacterParticleController>();
                ASSERT_NE(controller, nullptr);
                // Walks the ParticleEffect values 0 to 6 by number. An eighth effect would go
                // unchecked until this bound is raised.
                for (int effect = 0; effect <= 6; ++effect) {
                    const ParticleSystem* system = controller->SystemOf(static_cast<rampion::ParticleEffect>(effect));
                    ASSERT_NE(system, nullptr) << "effect " << effect;
                    // A system outside the runner's hierarchy would not come along as part of each
                    // runner made from the template.
                    EXPECT_TRUE(runner->IsAncestorOf(system->gameObject())) << "effect " << effect;
                    EXPECT_FALSE(system->playOnAwake) << "effect " << effect << ": started by the runner only";
                }
                // One hit starts both systems, which is why the hit cases of the state machine
                // test expect two names playing.
                EXPECT_EQ(controller->particleHit->gameObject()->GetComponentsInChildren<ParticleSystem>(true).size(), 2u)
                    << "the hit's flash and its sparks";
            }
        }
    }
}

TEST_F(EffectsContentTest, TheRunnersMachinesStartTheirEffectsOnLandingSlidingHitsAndPickups) {
    // One run of a fresh runner: the events to send, how long to wait, and exactly which systems
    // must then be playing. An empty list means none at all.
    struct Case {
        const char* prefix;
        // Must not be empty, as the trace reads the last one. A frame follows each event, so a
        // wait of 0.3 s checks 7 frames, or 0.35 s, after the last event.
        std::vector<const char*> events;
        float seconds;  // run after the events
        std::vector<std::string> playing;
    };
    const char* npc = rampion::kNpcTemplatePrefix;
    const char* local = rampion::kPlayerTemplatePrefix;
    // The 0.3 s and 0.8 s jump cases bracket the landing: still in the air at the first, dust
    // playing at the second. Every local case sends the game start first; the opponents' cases
    // need no such event.
    const Case cases[] = {
        // Up and down again: dust when it lands, not when it takes off.
        {npc, {content::runner::kNpcJumpsEvent}, 0.3f, {}},
        {npc, {content::runner::kNpcJumpsEvent}, 0.8f, {fx::kLandDust}},
        {npc, {content::runner::kNpcDucksEvent}, 0.1f, {fx::kSlideSpray}},
        {npc, {content::runner::kNpcHitEvent}, 0.05f, {fx::kHitFlash, fx::kHitSparks}},
        {npc, {content::runner::kNpcStumblesEvent}, 0.05f, {fx::kHitFlash, fx::kHitSparks}},
        {npc, {content::runner::kNpcCollidedSpeedEvent}, 0.05f, {fx::kSpeedSparkle}},
        {local, {rampion::kGameStartsEvent, rampion::kJumpButtonPressedEvent}, 0.3f, {}},
        {local, {rampion::kGameStartsEvent, rampion::kJumpButtonPressedEvent}, 0.8f, {fx::kLandDust}},
        // A slide out of a jump is no landing.
        {local, {rampion::kGameStartsEvent, rampion::kJumpButtonPressedEvent, rampion::kDuckButtonPressedEvent},
         0.05f, {fx::kSlideSpray}},
        {local, {rampion::kGameStartsEvent, rampion::kPlayerHitFsmEvent}, 0.05f, {fx::kHitFlash, fx::kHitSparks}},
        {local, {rampion::kGameStartsEvent, rampion::kPlayerCollidedEvent}, 0.05f, {fx::kCoinSparkle}},
        {local, {rampion::kGameStartsEvent, rampion::kPlayerCollidedSpeedEvent}, 0.05f, {fx::kSpeedSparkle}},
        {local, {rampion::kGameStartsEvent, rampion::kPlayerCollidedMagnetEvent}, 0.05f, {fx::kMagnetSparkle}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.events.back() + " after " + std::to_string(c.seconds));
        GameObject* runner = LoneRunner(c.prefix);
        auto* machine = runner->GetComponent<engine::StateMachine>();
        ASSERT_NE(machine, nullptr);
        // The frame after each event lets the machine act on it before the next arrives, so the
        // duck in the slide case reaches a runner already jumping.
        for (const char* event : c.events) {
            machine->SendEvent(event);
            Frames(1);
        }
        // Adding a half rounds to the nearest frame; a quotient that falls just under a whole
        // number would otherwise lose one.
        Frames(static_cast<int>(c.seconds / kStep + 0.5f));
        EXPECT_EQ(Playing(*runner), c.playing);
        // The extra frame lets the removal take effect, so the next case starts without this
        // runner.
        engine::Destroy(runner);
        Frames(1);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(EffectsContentTest, ACoinShinesOnTheTrackAndBurstsWhereItIsTakenNotWhenItsTileGoes) {
    // Registers the level's collectible templates, but also puts the tile controller into the
    // scene, which is removed again before any frame runs.
    content::BuildLevelTrack("Wildwest");
    // Only the templates: the track itself would want a race around it.
    engine().DestroyImmediate(engine::Find(content::kTileControllerObject));
    const GameObject* coins = engine().LoadTemplate(content::CollectibleTemplatePath("Wildwest", "Coin Line Left"));
    ASSERT_NE(coins, nullptr);
    for (const char* name : {"Coin Line Left", "Speed Buff", "Magnet"}) {
        const GameObject* collectible = engine().LoadTemplate(content::CollectibleTemplatePath("Wildwest", name));
        ASSERT_NE(collectible, nullptr) << name;
        // Each child is a piece taken on its own, so each needs its own controller, shine and
        // burst.
        for (int i = 0; i < collectible->transform().childCount(); ++i) {
            const GameObject* piece = collectible->transform().GetChild(i)->gameObject();
            const auto* controller = piece->GetComponent<rampion::CollectibleParticleController>();
            ASSERT_NE(controller, nullptr) << piece->name();
            ASSERT_NE(controller->particleShine, nullptr);
            ASSERT_NE(controller->particlePickup, nullptr);
            EXPECT_EQ(controller->particleShine->gameObject()->parent(), piece);
            EXPECT_EQ(controller->particlePickup->gameObject()->parent(), piece);
        }
    }

    // The tile gives the coins a parent that can be switched off as a whole, to tell a coin that
    // is taken from one that leaves with its tile.
    GameObject* tile = GameObject::Create("Tile");
    GameObject* line = engine::Instantiate(*coins, tile);
    // Away from the origin on purpose: a burst that lost its place when handed over would spark
    // about 20 units off and fail the distance check below.
    line->transform().localPosition = {0.0f, 0.0f, 20.0f};
    Frames(1);
    GameObject* first = line->transform().GetChild(0)->gameObject();
    GameObject* second = line->transform().GetChild(1)->gameObject();
    auto* firstController = first->GetComponent<rampion::CollectibleParticleController>();
    ParticleSystem* burst = firstController->particlePickup;
    EXPECT_TRUE(firstController->particleShine->IsPlaying()) << "shining on the track";
    EXPECT_FALSE(burst->IsPlaying());

    const glm::vec3 takenAt = first->transform().position();
    // No frame runs before the next four checks, so the shine must stop and the burst must be
    // handed over within this call.
    first->SetActive(false);  // as the runner takes it
    EXPECT_FALSE(firstController->particleShine->IsPlaying());
    // Left under the coin, the burst would be inactive along with it and never be seen.
    EXPECT_EQ(burst->gameObject()->parent(), nullptr) << "handed over to the scene";
    EXPECT_TRUE(burst->isActiveAndEnabled());
    EXPECT_TRUE(burst->IsPlaying());
    // The sparks are counted only after a frame has run, and one step is short enough that they
    // are still within half a unit of the coin.
    Frames(1);
    EXPECT_GT(burst->particleCount(), 0u);
    for (const engine::Particle& p : burst->particles()) EXPECT_LT(glm::distance(p.position, takenAt), 0.5f);
    // Noted while the object still exists; after the wait the pointer may no longer be used, but
    // the id can still be looked up.
    const uint64_t burstId = burst->gameObject()->instanceId();
    Frames(static_cast<int>(1.0f / kStep));
    EXPECT_FALSE(engine().IsAlive(burstId)) << "gone once its sparks have died";

    // Switched on again, the piece shines but has no burst left to give.
    first->SetActive(true);
    EXPECT_TRUE(firstController->particleShine->IsPlaying());
    // Taking the coin a second time runs the same path with its burst already destroyed, which
    // must pass without an error in the log.
    first->SetActive(false);
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;

    // The tile going away takes its coins along, untaken: no burst.
    ParticleSystem* secondBurst = second->GetComponent<rampion::CollectibleParticleController>()->particlePickup;
    // Here the coin is only inactive through its parent and was never switched off itself. The
    // second coin is used because the first has already given its burst away.
    tile->SetActive(false);
    EXPECT_EQ(secondBurst->gameObject()->parent(), second);
    EXPECT_FALSE(secondBurst->IsPlaying());
}

TEST_F(EffectsContentTest, EachLevelBringsItsOwnLightMistOrRain) {
    // Each flag is checked both ways, so a level must have the effects marked true and must lack
    // the others.
    struct Case {
        const char* level;
        bool breathes;
        bool lowMist;
        bool haze;
        bool rain;
    };
    const Case cases[] = {
        {"Wildwest", false, true, false, false}, {"Wallstreet", false, false, false, true},
        {"Planet", true, true, false, false},     {"Schloss", false, false, true, false},
        {"Zone", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A minimal scene stands in for the level. The sun is created first because
        // AddLevelEffects is handed only the camera, yet has to find the light it animates. The
        // builder refers to an entry of `cases`, so it may run only while this test does.
        engine().RegisterScene(c.level, [&c](engine::Scene&) {
            GameObject::Create("Sun")->AddComponent<engine::Light>();
            fx::AddLevelEffects(c.level, GameObject::Create("Main Camera"));
        });
        ASSERT_TRUE(engine().LoadScene(c.level));
        GameObject* camera = engine::Find("Main Camera");
        EXPECT_EQ(engine::Find("Sun")->GetComponent<rampion::LightColorAnimation>() != nullptr, c.breathes);
        const auto* mist = camera->GetComponent<engine::HeightFog>();
        // Low mist and haze both use the height fog; only low mist also follows the runner.
        // Schloss therefore has the fog without the follower, and Wallstreet has neither.
        EXPECT_EQ(mist != nullptr, c.lowMist || c.haze);
        auto* follow = camera->GetComponent<rampion::UpdateFogHeightFromPlayer>();
        EXPECT_EQ(follow != nullptr, c.lowMist);
        if (follow) {
            EXPECT_EQ(follow->multiplier, 1.0f) << "the mist climbs with the runner, meter for meter";
        }
        // Searches everything loaded, so Planet, which comes right after Wallstreet, also shows
        // that the rain went away with its scene.
        EXPECT_EQ(engine::Engine::Get().FindObjectOfType<fx::RaceRain>() != nullptr, c.rain);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The rain's particle system belongs to the local runner, while RaceRain sits on an object of its
// own and reacts to the runner's position reports.
TEST_F(EffectsContentTest, TheRaceRainStartsOnTheLocalRunnersFirstReportAndOnlyOnce) {
    GameObject::Create("Rain")->AddComponent<fx::RaceRain>();
    GameObject* runner = LoneRunner(rampion::kPlayerTemplatePrefix);
    ParticleSystem* rain = Named(*runner, fx::kRain);
    ASSERT_NE(rain, nullptr);
    EXPECT_FALSE(rain->IsPlaying());
    // The check follows without a frame between, so the report must start the rain during the
    // publish itself.
    rampion::NotificationCenter::Publish(rampion::PlayerPositionEvent({0.0f, 0.0f, 0.0f}, runner, nullptr));
    EXPECT_TRUE(rain->IsPlaying());
    Frames(10);
    // No frame runs between this count and the last check, so a restart that cleared the drops
    // would show as a smaller number.
    const std::size_t falling = rain->particleCount();
    EXPECT_GT(falling, 50u);
    for (const engine::Particle& p : rain->particles()) EXPECT_LT(p.velocity.y, -12.0f) << "falling";
    rampion::NotificationCenter::Publish(rampion::PlayerPositionEvent({0.0f, 0.0f, 0.0f}, runner, nullptr));
    EXPECT_GE(rain->particleCount(), falling) << "not restarted by later reports";
}

// The shipped level scenes in a race: the mist and the particles reach the renderer.
class EffectsInRaceTest : public testing_support::GameScenesTest {
protected:
    EffectsInRaceTest() : GameScenesTest("effects-in-race") {}
    // A race with a single runner, the same character and outfit the test asks for in its match
    // request.
    static std::shared_ptr<const rampion::JoinMatchMessage> Race(const std::string& level) {
        return Assignment({.id = "effects", .level = level, .probability = 80,
                           .players = {Runner(0, "TAMAREK", "Outfit 1", "Runner")}});
    }
};

// Races all levels one after another in the same engine, so each also starts from what the one
// before left behind.
TEST_F(EffectsInRaceTest, EveryLevelDrawsItsParticlesAndAllButTheCityTheirMist) {
    engine::LogCapture capture;
    BootToMenu();
    TakeOverTheLobby();
    Frames(1);
    for (const std::string& level : content::LevelSceneNames()) {
        SCOPED_TRACE(level);
        // Cleared for each level, so an error is reported under the level that caused it.
        capture.Clear();
        // The request names the same level every time; the scene that loads is the one in the
        // assignment published next.
        rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(Race(level)));
        Frames(60);
        ASSERT_EQ(engine_->activeScene()->name(), level);
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
        ASSERT_NE(null, nullptr);
        const engine::RenderFrame& frame = null->lastFrame();
        EXPECT_TRUE(frame.screenEffects);
        // Agrees with the table in EachLevelBringsItsOwnLightMistOrRain, where only Wallstreet has
        // neither low mist nor haze.
        EXPECT_EQ(frame.heightFog.enabled, level != "Wallstreet");
        EXPECT_FALSE(frame.particles.empty()) << "the coins' shine at least";
        // The coins alone already keep the list from being empty, so the rain has to show in a
        // much higher count.
        if (level == "Wallstreet") {
            EXPECT_GT(frame.particles.size(), 100u) << "rain";
        }
        for (const auto& entry : capture.Entries())
            EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
    }
}

}  // namespace
