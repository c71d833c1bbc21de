#pragma once
// Messages of the save file.
#include "game/foundation/Notification.h"

namespace rampion {

// Write the save file now.
class SaveDataEvent final : public Notification {};
// Read the save file.
class RestoreDataEvent final : public Notification {};
// The player's settings were restored or changed.
class SettingsChangedNotification final : public Notification {};

}  // namespace rampion
