/*
 * Plays the runner by writing to the scripted input source. While a race runs, each update
 * measures the sideways motion, fills view_ with the lane, the track ahead and nearby opponents,
 * and passes it to autoplay::Decide. The decision then becomes axis pushes and key presses, spaced
 * over frames so that each one registers. The race flag comes from the start and finish events, or
 * from a track already scrolling.
 */
#include "game/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/runner/PlayerController.h"
#include "game/autoplay/TrackAhead.h"
#include "game/track/TileController.h"

namespace rampion {

namespace names = engine::input_names;

namespace {

// The runner stands in a lane when this close to its centre.
constexpr float kInLane = 0.05f;
// Change of x between two updates above which the runner counts as moving sideways.
constexpr float kMoving = 1e-4f;

using autoplay::LaneX;
using autoplay::NearestLane;

}  // namespace

// Between lanes, the answer is the next centre in the direction of travel, not the nearest one.
// With centres at -2, 0 and 2, a runner at 0.5 moving right is heading for lane 1, though lane 0
// is closer. At 0.04 it still counts as lane 0, being within kInLane.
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
    // The object is remembered weakly and its component fetched anew on each call, so a destroyed
    // track leads to a new search instead of a stale pointer.
    if (!track_.Get())
        if (TileController* found = engine::Engine::Get().FindObjectOfType<TileController>()) track_ = found->gameObject();
    engine::GameObject* object = track_.Get();
    return object ? object->GetComponent<TileController>() : nullptr;
}

const PlayerController* AutoplayBot::Spawner() {
    // A race without opponents has no spawner at all; looking for one every frame would cost more
    // than the rest of the bot.
    if (!spawner_.Get() && --framesToSpawnerLookup_ <= 0) {
        // The countdown runs only while no spawner is known, so after a failed search the next
        // comes on the 60th call.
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
        // The list may hold this runner itself, as well as destroyed or inactive ones; none of
        // them is a target.
        if (!other || other == gameObject() || !other->activeInHierarchy()) continue;
        const glm::vec3 at = other->transform().position();
        if (PlayerController::PlayerIsWithinRange(me.x, me.z, at.x, at.z)) return true;
    }
    return false;
}

void AutoplayBot::Steer(engine::ScriptedInput& input, int targetLane) {
    // One lane per push: a push past half deflection for one frame, then a neutral frame, which
    // the runner needs before it takes the next push.
    if (pushed_) {
        // The release comes before any new target is considered, even when steering is not
        // allowed, so a push never lasts into a second steering call.
        input.SetAxis(names::kHorizontal, 0.0f);
        pushed_ = false;
        return;
    }
    if (!view_.maySteer || targetLane == view_.lane) return;
    input.SetAxis(names::kHorizontal, targetLane > view_.lane ? 1.0f : -1.0f);
    pushed_ = true;
    // Restarts the settling count that Update checks before it allows another push.
    framesSincePush_ = 0;
}

void AutoplayBot::Start() {
    NotificationCenter::Subscribe<&AutoplayBot::OnGameStarted>(this);
    NotificationCenter::Subscribe<&AutoplayBot::OnGameFinished>(this);
    subscribed_ = true;
}

void AutoplayBot::OnDestroy() {
    // Destroyed before Start ran, the bot has no subscriptions to take back.
    if (!subscribed_) return;
    NotificationCenter::Unsubscribe<&AutoplayBot::OnGameStarted>(this);
    NotificationCenter::Unsubscribe<&AutoplayBot::OnGameFinished>(this);
    subscribed_ = false;
}

void AutoplayBot::OnGameStarted(const GameStartedEvent&) { racing_ = true; }

void AutoplayBot::OnGameFinished(const GameFinishedEvent&) {
    racing_ = false;
    // Nothing stays pushed over the line.
    if (engine::Engine* engine = engine::Engine::Current())
        if (auto* input = dynamic_cast<engine::ScriptedInput*>(&engine::InputService::Of(*engine).source()))
            input->SetAxis(names::kHorizontal, 0.0f);
    // The axis is already neutral, so the next race need not spend its first steering call on a
    // release.
    pushed_ = false;
}

void AutoplayBot::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    auto* scripted = dynamic_cast<engine::ScriptedInput*>(&engine::InputService::Of(*engine).source());
    if (!scripted) {
        if (!warnedSource_) engine::log::Warning("AutoplayBot: the input does not come from a scripted source; it waits");
        warnedSource_ = true;
        return;
    }
    engine::ScriptedInput& input = *scripted;

    TileController* track = Track();
    // Attached after the start: the scrolling track says the race runs.
    if (!racing_ && track && track->scrollTiles && !track->Finished()) racing_ = true;
    if (!racing_) return;

    const float x = transform().position().x;
    // The first update has no earlier x to compare with and counts as standing still.
    const bool moving = seenX_ && std::fabs(x - lastX_) > kMoving;
    if (moving) direction_ = x > lastX_ ? 1.0f : -1.0f;
    // The heading is dropped only at rest near a lane centre. A runner that pauses between lanes
    // keeps it, so HeadingLane still names the lane it was going to.
    if (!moving && std::fabs(x - LaneX(NearestLane(x))) < kInLane) direction_ = 0.0f;
    lastX_ = x;
    seenX_ = true;
    ++framesSincePush_;

    view_.deltaTime = engine::Time::deltaTime();
    view_.lane = HeadingLane(x);
    // A push may not show in x at once. Waiting kSettleFrames keeps that gap from being taken for
    // rest, which would allow a second push.
    view_.maySteer = !moving && framesSincePush_ >= kSettleFrames && std::fabs(x - LaneX(view_.lane)) < kInLane;
    // Without a track there is nothing to pass, but an opponent may still be punched.
    if (track) {
        autoplay::ReadTrackAhead(*track, view_);
    } else {
        // view_ is kept between updates, so entries from a track that has gone would otherwise
        // still be acted on.
        view_.hazards.clear();
        view_.pickups.clear();
    }
    view_.opponentInRange = OpponentInRange();
    decision_ = autoplay::Decide(view_);

    // Called on every racing update, even when the lane is right, because it also releases the
    // previous push.
    Steer(input, decision_.targetLane);
    // A press every other frame at most, so that each one reads as a new press.
    const bool pressedBefore = pressed_;
    // A jump wanted for three updates running is pressed on the first and third.
    pressed_ = false;
    if (!pressedBefore) {
        if (decision_.jump) input.Press(names::kJump);
        if (decision_.slide) input.Press(names::kSlide);
        pressed_ = decision_.jump || decision_.slide;
    }
    // Punches are spaced by time instead of frames, so one can go out in an update where jump and
    // slide are held back.
    if (decision_.punch && engine::Time::time() >= nextPunchTime_) {
        input.Press(names::kPunch);
        nextPunchTime_ = engine::Time::time() + kPunchPause;
    }
}

// Can be called again on the same runner: it gets no second bot, and a scripted source already in
// use is kept. Without an engine the bot is still added, but the input source stays unchanged.
void AttachAutoplayBot(engine::GameObject& runner) {
    if (!runner.GetComponent<AutoplayBot>()) runner.AddComponent<AutoplayBot>();
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        engine::log::Error("AttachAutoplayBot: no engine is running");
        return;
    }
    engine::InputService& service = engine::InputService::Of(*engine);
    if (!dynamic_cast<engine::ScriptedInput*>(&service.source())) service.UseScriptedSource();
}

}  // namespace rampion
