#pragma once
// The language the player chose in the settings, by English name ("German", "English"). The
// settings' language buttons change it at once and the confirmed settings store it; until the
// player has chosen, it is the system's language.
//
// It names the choice only: the text table of a scene (UILocalization) follows the system
// language.
#include <string>

namespace rampion {

class CurrentLanguage {
public:
    CurrentLanguage() = delete;

    static const std::string& Get();
    static void Set(std::string language);

    // Tests only: back to the system's language.
    static void ResetForTests();
};

}  // namespace rampion
