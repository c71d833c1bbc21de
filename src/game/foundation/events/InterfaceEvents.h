#pragma once
// Messages of the menus and of the interface sound.
#include <string>
#include <utility>

#include "game/foundation/Notification.h"
#include "game/foundation/events/EventTypes.h"

namespace rampion {

class CharacterSelectedEvent final : public Notification {
public:
    explicit CharacterSelectedEvent(std::string characterType)
        : CharacterType(std::move(characterType)) {}
    std::string CharacterType;  // client character name
};

// The selection records are owned by the character screen, which is also the only listener.
class OutfitSelectedEvent final : public Notification {
public:
    OutfitSelectedEvent(std::string character, CharacterSelection* characterRecord,
                        OutfitSelection* outfitRecord, std::string outfit)
        : characterType(std::move(character)),
          characterSelection(characterRecord),
          outfitSelection(outfitRecord),
          outfitName(std::move(outfit)) {}
    std::string characterType;
    CharacterSelection* characterSelection;
    OutfitSelection* outfitSelection;
    std::string outfitName;  // the outfit key, "Outfit 1" to "Outfit 3"
};

class MainMenueShowAnimationEvent final : public Notification {};
class PlayerProfileHideFinishedEvent final : public Notification {};

// A control gained the focus.
class UISelectedEvent final : public Notification {
public:
    explicit UISelectedEvent(engine::GameObject* selected) : Selected(selected) {}
    engine::GameObject* Selected;
};

class PlayOneShotEvent final : public Notification {
public:
    explicit PlayOneShotEvent(engine::AudioClip* clip) : Clip(clip) {}
    engine::AudioClip* Clip;  // may be null: nothing is played
};

class ApplySettingsEvent final : public Notification {};

}  // namespace rampion
