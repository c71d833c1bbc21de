#pragma once
// The language the player picked in the settings, by its English name ("German", "English"). The
// menu sets it from the stored settings when it starts and the language buttons change it at
// once; confirming the settings stores it. The text table follows the system language and does
// not read it.
#include <string>

namespace rampion {

class LocalizationService {
public:
    LocalizationService() = delete;

    // Before anything set it: the system language when it is one of the game's, else English.
    static const std::string& CurrentLanguage();
    static void SetCurrentLanguage(std::string language);

    // Tests only: back to the state at the start of a run.
    static void ResetForTests();
};

}  // namespace rampion
