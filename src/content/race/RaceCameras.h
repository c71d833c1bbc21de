#pragma once
// The race cameras of a level scene: three virtual cameras under "Race Cameras", whose
// CameraBlendingController feeds them one at a time to the main camera's brain. Camera 0 ("Start")
// films the start, camera 1 ("Jump") is the jump camera, and "Idle" is where the race cuts to
// when the network fails. The runner spawner points them all at the local runner.
namespace rampion {
class CameraBlendingController;
}

namespace content::race {

inline constexpr const char* kRaceCamerasObject = "Race Cameras";
inline constexpr const char* kStartCamera = "Start";
inline constexpr const char* kJumpCamera = "Jump";
inline constexpr const char* kIdleCamera = "Idle";

// Creates the cameras in the scene being built; returns their controller.
rampion::CameraBlendingController* BuildRaceCameras();

}  // namespace content::race
