#pragma once
// The keyboard a gamepad player types with: a panel of keys along the bottom of the screen, on a
// canvas above every other, opened by the event system when a field begins editing from the
// gamepad. The d-pad moves between the keys and A types the one focused; OK or B ends editing and
// gives the focus back to the field. The real keyboard keeps typing into the field meanwhile.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class InputField;
class Button;

class OnScreenKeyboard final : public ComponentOf<OnScreenKeyboard> {
public:
    // Above every canvas of the game.
    static constexpr int kSortOrder = 30000;
    // The keys in reading order, after the digits and letters: space, backspace, OK.
    static constexpr const char* kKeys = "1234567890QWERTYUIOPASDFGHJKLZXCVBNM";

    // Builds the keyboard (active, in the active scene) typing into `field`; its first key is
    // firstKey().
    static GameObject* Build(InputField& field);

    InputField* field() const;
    void SetField(InputField* field);
    Button* firstKey() const { return firstKey_; }

    // What the keys do.
    void Type(const std::string& text);
    void Erase();

private:
    WeakRef field_;
    Button* firstKey_ = nullptr;
};

}  // namespace engine
