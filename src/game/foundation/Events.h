#pragma once
// Every message of the game, together with the bus that carries them.
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/InterfaceEvents.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/foundation/events/NetworkEvents.h"
#include "game/foundation/events/PersistenceEvents.h"
#include "game/foundation/events/RunnerEvents.h"
#include "game/foundation/events/SceneEvents.h"
#include "game/foundation/events/StoreEvents.h"
