#pragma once
// The engine's random source lives with the code the server and the tools share (the computer
// opponents' commands draw from it); engine and game code keep including it by this name.
#include "shared/core/Random.h"
