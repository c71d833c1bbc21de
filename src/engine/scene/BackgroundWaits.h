#pragma once
// Whether a frame that polls a background task should wait for it to end.
//
// A worker (the save file's read or write) finishes at a wall-clock moment. A poll that just looks
// sees the result in whichever frame happens to come after that moment, which differs from run to
// run and, on a fast headless loop, is thousands of frames later. Under a fixed time step a run must
// repeat exactly, so there the poll waits for the task instead and the result arrives in the frame
// of the first poll. On the wall clock the poll only looks, so that the frame never stalls.
//
// The engine's configuration decides (EngineConfig::deterministicBackgroundWaits); code that polls
// a background task reads it here and never asks whether the run is headless.
namespace engine {

// False while no engine runs.
bool BackgroundWaitsAreDeterministic();

}  // namespace engine
