#pragma once
// The rules every party to a race applies alike: the client's own runner, its offline simulator of
// the opponents, the runners' motions and the match server. Each figure has its home here and
// nowhere else; they are 32-bit floats, and the curve below is evaluated in a fixed order, so that
// every client, the simulator and the server agree to the last bit.
namespace rampion::race {

// A runner that leads or is level runs at the level speed, in meters per second.
inline constexpr float kLevelSpeed = 25.0f;
// A stumble pins the speed this low for this long.
inline constexpr float kStumbleSpeed = 10.0f;
inline constexpr float kStumbleSeconds = 1.1f;
// A speed buff adds to the speed for a while; a punch hit takes from it.
inline constexpr float kSpeedBuffModifier = 10.0f;
inline constexpr float kSpeedBuffSeconds = 5.0f;
inline constexpr float kPlayerHitModifier = 10.0f;
inline constexpr float kPlayerHitSeconds = 1.0f;
// Flattening term and divisor of the catch-up curve.
inline constexpr float kCatchUpFlatFactor = 20.0f;
inline constexpr float kCatchUpSpeedFactor = 6.0f;
// How far a punch reaches, in meters: ahead of the puncher, behind it and to the side.
inline constexpr float kPunchReachAhead = 2.0f;
inline constexpr float kPunchReachBehind = 1.0f;
inline constexpr float kPunchReachSide = 1.5f;

// The base speed of a runner `diff` meters behind the one it chases (rubber banding): just below
// kLevelSpeed near 0, kLevelSpeed at 0.75, rising towards kLevelSpeed * 1.2 far behind.
float CatchUpSpeed(float diff);

// Whether a punch from (playerX, playerZ) reaches the runner at (otherX, otherZ): at most
// kPunchReachBehind behind, kPunchReachAhead ahead and kPunchReachSide to the side.
bool PunchReaches(float playerX, float playerZ, float otherX, float otherZ);

}  // namespace rampion::race
