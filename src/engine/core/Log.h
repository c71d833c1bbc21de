#pragma once
// The engine logs through the log the server and the tools share with it; engine and game code
// keep including it by this name.
#include "shared/core/Log.h"
