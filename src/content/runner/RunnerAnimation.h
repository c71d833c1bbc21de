#pragma once
// The runners' poses: the animator controller every runner model plays, with a clip per state that
// swings the figure's limbs about their pivots (see RunnerLook.h), and the call through which the
// runners' state machines pick the pose that shows what the runner is doing.
//
// States and their triggers (one trigger of the same name leads to each, from any state):
//   Idle, Run, Cheer         lasting poses (they loop)
//   Jump, Slide, Stumble, Hit  one-shots that go back to the run when played through
//   Punch                    the trigger of the two punch states, "Punch Left" and "Punch Right";
//                            the bool kPunchLeftParameter picks the side (the same name as the
//                            state machines' variable of the punch side)
// The one-shots last as long as the motions of the state machines (RunnerMotion.h), so the pose
// and the motion end together.
#include <memory>

namespace engine {
class AnimatorController;
class StateMachine;
}  // namespace engine

namespace content::runner {

inline constexpr const char* kAnimIdle = "Idle";
inline constexpr const char* kAnimRun = "Run";
inline constexpr const char* kAnimJump = "Jump";
inline constexpr const char* kAnimSlide = "Slide";
inline constexpr const char* kAnimStumble = "Stumble";
inline constexpr const char* kAnimPunch = "Punch";
inline constexpr const char* kAnimHit = "Hit";
inline constexpr const char* kAnimCheer = "Cheer";
// The two punch states.
inline constexpr const char* kAnimPunchLeft = "Punch Left";
inline constexpr const char* kAnimPunchRight = "Punch Right";
inline constexpr const char* kPunchLeftParameter = "Corvandel/Player Movement/Play Punch Left";

// The animator controller every runner model plays.
std::shared_ptr<const engine::AnimatorController> RunnerAnimatorController();

// Asks the runner's model (the animator below the machine's object) for the pose `trigger`: the
// other pose triggers are cleared, so a request that a transition has not taken yet never fires
// later in the middle of another motion, and a lasting pose already playing (or being blended to)
// is left alone. For a punch the side comes from the machine's punch side variable. A runner
// without an animator has no pose to change.
void PlayPose(engine::StateMachine& machine, const char* trigger);

}  // namespace content::runner
