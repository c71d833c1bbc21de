#include "game/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/track/Tile.h"
#include "game/track/TileController.h"
#include "game/track/TrackContent.h"

namespace rampion {

namespace names = engine::input_names;
using autoplay::Hazard;
using autoplay::HazardKind;

namespace {

// The standing runner's capsule reaches from just above the ground to 1.9 m; what lies wholly
// below or above it is no obstacle. A jump carries the feet above 1.2 m over most of its arc;
// a slide keeps the runner below 0.9 m.
constexpr float kStandingBottom = 0.1f;
constexpr float kStandingTop = 1.9f;
constexpr float kJumpableTop = 1.2f;
constexpr float kSlidableBottom = 0.9f;
// Half the runner's width: a piece closer than this to a lane's centre is in that lane.
constexpr float kHalfWidth = 0.4f;
// Nothing further ahead matters yet; nothing further behind can trip the runner any more.
constexpr float kLookAhead = 60.0f;
constexpr float kLookBehind = -3.0f;
// Power-ups are worth a detour more than a coin.
constexpr float kPowerUpValue = 3.0f;
// The runner stands in a lane when this close to its centre.
constexpr float kInLane = 0.05f;
constexpr float kMoving = 1e-4f;

float LaneX(int lane) { return kLaneCenterX[static_cast<size_t>(lane + 1)]; }

int NearestLane(float x) {
    int best = 0;
    for (int lane = -1; lane <= 1; ++lane)
        if (std::fabs(x - LaneX(lane)) < std::fabs(x - LaneX(best))) best = lane;
    return best;
}

// One obstacle's pieces in each lane, merged: the lane is jumpable only when every piece in it
// is, slidable only when every piece is.
void AddObstacle(const engine::GameObject& obstacle, autoplay::View& view) {
    struct LaneSpan {
        bool any = false;
        bool jumpable = true;
        bool slidable = true;
        float nearZ = 0.0f;
        float farZ = 0.0f;
    } spans[3];
    const float ground = obstacle.transform().position().y;
    for (auto* box : obstacle.GetComponentsInChildren<engine::BoxCollider>()) {
        // A destroyed piece has its collider switched off: it no longer trips the runner.
        if (!box->enabled() || box->isTrigger) continue;
        const engine::Bounds b = box->bounds();
        const float bottom = b.min.y - ground;
        const float top = b.max.y - ground;
        if (bottom >= kStandingTop || top <= kStandingBottom) continue;
        for (int lane = -1; lane <= 1; ++lane) {
            const float x = LaneX(lane);
            if (b.max.x <= x - kHalfWidth || b.min.x >= x + kHalfWidth) continue;
            LaneSpan& span = spans[lane + 1];
            span.nearZ = span.any ? std::min(span.nearZ, b.min.z) : b.min.z;
            span.farZ = span.any ? std::max(span.farZ, b.max.z) : b.max.z;
            span.any = true;
            span.jumpable = span.jumpable && top <= kJumpableTop;
            span.slidable = span.slidable && bottom >= kSlidableBottom;
        }
    }
    for (int lane = -1; lane <= 1; ++lane) {
        const LaneSpan& span = spans[lane + 1];
        if (!span.any || span.farZ < kLookBehind || span.nearZ > kLookAhead) continue;
        Hazard hazard;
        hazard.lane = lane;
        hazard.nearZ = span.nearZ;
        hazard.farZ = span.farZ;
        hazard.kind = span.jumpable ? HazardKind::Jump : span.slidable ? HazardKind::Slide : HazardKind::Wall;
        view.hazards.push_back(hazard);
    }
}

void AddPickups(const engine::GameObject& collectible, autoplay::View& view) {
    for (size_t i = 0; i < collectible.childCount(); ++i) {
        const engine::GameObject* piece = collectible.child(i);
        if (!piece->activeInHierarchy()) continue;  // already taken
        float value = 0.0f;
        if (piece->CompareTag(kCollectibleTag))
            value = 1.0f;
        else if (piece->CompareTag(kCollectibleSpeedTag) || piece->CompareTag(kCollectibleMagnetTag))
            value = kPowerUpValue;
        else
            continue;
        const glm::vec3 at = piece->transform().position();
        if (at.z < kLookBehind || at.z > kLookAhead) continue;
        view.pickups.push_back({NearestLane(at.x), at.z, value});
    }
}

}  // namespace

void AutoplayBot::LookAhead(const TileController& track, autoplay::View& view) {
    view.hazards.clear();
    view.pickups.clear();
    view.speed = track.speed;
    for (const engine::WeakRef& ref : track.currentTiles) {
        const engine::GameObject* tile = ref.Get();
        const Tile* component = tile ? tile->GetComponent<Tile>() : nullptr;
        if (!component) continue;
        if (const engine::GameObject* obstacle = component->obstacle.Get(); obstacle && obstacle->activeInHierarchy())
            AddObstacle(*obstacle, view);
        if (const engine::GameObject* collectible = component->collectible.Get();
            collectible && collectible->activeInHierarchy())
            AddPickups(*collectible, view);
    }
}

int AutoplayBot::HeadingLane(float x) const {
    if (direction_ > 0.0f) {
        for (int lane = -1; lane <= 1; ++lane)
            if (LaneX(lane) >= x - kInLane) return lane;
        return 1;
    }
    if (direction_ < 0.0f) {
        for (int lane = 1; lane >= -1; --lane)
            if (LaneX(lane) <= x + kInLane) return lane;
        return -1;
    }
    return NearestLane(x);
}

TileController* AutoplayBot::Track() {
    if (!track_.Get())
        if (TileController* found = engine::Engine::Get().FindObjectOfType<TileController>()) track_ = found->gameObject();
    engine::GameObject* object = track_.Get();
    return object ? object->GetComponent<TileController>() : nullptr;
}

const PlayerController* AutoplayBot::Spawner() {
    // A race without opponents has no spawner at all; looking for one every frame would cost more
    // than the rest of the bot.
    if (!spawner_.Get() && --framesToSpawnerLookup_ <= 0) {
        framesToSpawnerLookup_ = 60;
        if (PlayerController* found = engine::Engine::Get().FindObjectOfType<PlayerController>())
            spawner_ = found->gameObject();
    }
    engine::GameObject* object = spawner_.Get();
    return object ? object->GetComponent<PlayerController>() : nullptr;
}

bool AutoplayBot::OpponentInRange() {
    const PlayerController* spawner = Spawner();
    if (!spawner) return false;
    const glm::vec3 me = transform().position();
    for (const engine::WeakRef& ref : spawner->players) {
        const engine::GameObject* other = ref.Get();
        if (!other || other == gameObject() || !other->activeInHierarchy()) continue;
        const glm::vec3 at = other->transform().position();
        if (PlayerController::PlayerIsWithinRange(me.x, me.z, at.x, at.z)) return true;
    }
    return false;
}

void AutoplayBot::Steer(int targetLane) {
    // One lane per push: a push past half deflection for one frame, then a neutral frame, which
    // the runner needs before it takes the next push.
    if (pushed_) {
        input->SetAxis(names::kHorizontal, 0.0f);
        pushed_ = false;
        return;
    }
    if (!view_.maySteer || targetLane == view_.lane) return;
    input->SetAxis(names::kHorizontal, targetLane > view_.lane ? 1.0f : -1.0f);
    pushed_ = true;
    framesSincePush_ = 0;
}

void AutoplayBot::Start() {
    NotificationCenter::Subscribe<&AutoplayBot::OnGameStarted>(this);
    NotificationCenter::Subscribe<&AutoplayBot::OnGameFinished>(this);
    subscribed_ = true;
}

void AutoplayBot::OnDestroy() {
    if (!subscribed_) return;
    NotificationCenter::Unsubscribe<&AutoplayBot::OnGameStarted>(this);
    NotificationCenter::Unsubscribe<&AutoplayBot::OnGameFinished>(this);
    subscribed_ = false;
}

void AutoplayBot::OnGameStarted(const GameStartedEvent&) { racing_ = true; }

void AutoplayBot::OnGameFinished(const GameFinishedEvent&) {
    racing_ = false;
    // Nothing stays pushed over the line.
    if (input) input->SetAxis(names::kHorizontal, 0.0f);
    pushed_ = false;
}

void AutoplayBot::Update() {
    if (!input) return;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    // Someone else took over the input (a test, the window): the bot's source no longer counts.
    if (&engine::InputService::Of(*engine).source() != static_cast<engine::InputSource*>(input)) {
        if (!warnedSource_) engine::log::Warning("AutoplayBot: its scripted input source was replaced; it stops");
        warnedSource_ = true;
        return;
    }

    TileController* track = Track();
    // Attached after the start: the scrolling track says the race runs.
    if (!racing_ && track && track->scrollTiles && !track->Finished()) racing_ = true;
    if (!racing_) return;

    const float x = transform().position().x;
    const bool moving = seenX_ && std::fabs(x - lastX_) > kMoving;
    if (moving) direction_ = x > lastX_ ? 1.0f : -1.0f;
    if (!moving && std::fabs(x - LaneX(NearestLane(x))) < kInLane) direction_ = 0.0f;
    lastX_ = x;
    seenX_ = true;
    ++framesSincePush_;

    view_.deltaTime = engine::Time::deltaTime();
    view_.lane = HeadingLane(x);
    view_.maySteer = !moving && framesSincePush_ >= kSettleFrames && std::fabs(x - LaneX(view_.lane)) < kInLane;
    // Without a track there is nothing to pass, but an opponent may still be punched.
    if (track) {
        LookAhead(*track, view_);
    } else {
        view_.hazards.clear();
        view_.pickups.clear();
    }
    view_.opponentInRange = OpponentInRange();
    decision_ = autoplay::Decide(view_);

    Steer(decision_.targetLane);
    // A press every other frame at most, so that each one reads as a new press.
    const bool pressedBefore = pressed_;
    pressed_ = false;
    if (!pressedBefore) {
        if (decision_.jump) input->Press(names::kJump);
        if (decision_.slide) input->Press(names::kSlide);
        pressed_ = decision_.jump || decision_.slide;
    }
    if (decision_.punch && engine::Time::time() >= nextPunchTime_) {
        input->Press(names::kPunch);
        nextPunchTime_ = engine::Time::time() + kPunchPause;
    }
}

void AttachAutoplayBot(engine::GameObject& runner) {
    auto* bot = runner.GetComponent<AutoplayBot>();
    if (!bot) bot = runner.AddComponent<AutoplayBot>();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::log::Error("AttachAutoplayBot: no engine is running");
        return;
    }
    bot->input = &engine::InputService::Of(*engine).UseScriptedSource();
}

}  // namespace rampion
